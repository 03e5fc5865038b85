/*
 * Reads a hex colour by gathering its digits into one 32-bit number, red in the top byte and alpha
 * in the lowest, then scaling each byte to 0…1.
 */
#include "notch-surface/wire/HexColor.h"

#include "platform/core/Text.h"

#include <cstdint>

namespace notch {

std::optional<platform::Color> hexColor(std::string_view text) {
    std::string_view t = platform::trimBlanks(text);
    if (!t.empty() && t.front() == '#') t.remove_prefix(1);
    if (t.size() != 6 && t.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : t) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    // Six digits get an opaque alpha: "FF8000" becomes 0xFF8000FF, so green is 128 / 255, about
    // 0.5.
    if (t.size() == 6) value = value << 8 | 0xff;
    auto byte = [&](int shift) { return ((value >> shift) & 0xff) / 255.0; };
    return platform::Color{byte(24), byte(16), byte(8), byte(0)};
}

} // namespace notch
