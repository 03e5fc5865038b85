/*
 * Finds option values among the arguments and turns them into usable numbers, falling back or
 * saturating rather than reporting errors.
 */
#include "speech/frame/Options.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace speech {

std::optional<std::string> optionValue(const std::vector<std::string>& args, std::string_view name) {
    auto it = std::find(args.begin(), args.end(), name);
    // The next argument is taken as it stands, even when it looks like another option.
    if (it == args.end() || it + 1 == args.end()) return std::nullopt;
    return *(it + 1);
}

int leadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping at each digit prevents overflow however long the text is. The cap is one above
        // INT_MAX so that -2147483648 still reads exactly.
        value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) return static_cast<int>(std::max<long long>(-value, INT_MIN));
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

int threadCount(const std::optional<std::string>& value, int fallback, unsigned hardwareThreads) {
    int threads = value ? leadingInt(*value) : 0;
    if (threads < 1) threads = fallback;
    // The cap applies to the fallback too: a fallback of 4 on 2 hardware threads gives 2. Zero
    // means the hardware count is unknown.
    if (hardwareThreads != 0) threads = std::min(threads, static_cast<int>(std::min<unsigned>(hardwareThreads, INT_MAX)));
    return threads;
}

std::string lastPathComponent(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace speech
