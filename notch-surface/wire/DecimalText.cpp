/*
 * Formats a double as text, handling NaN and infinities first so they gain no ".0".
 */
#include "notch-surface/wire/DecimalText.h"

#include <charconv>
#include <cmath>

namespace notch {

std::string decimalText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // An exponent form such as "1e+20" is left alone.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

} // namespace notch
