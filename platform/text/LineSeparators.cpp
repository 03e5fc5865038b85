#include "platform/text/LineSeparators.h"

namespace platform {
namespace {

// The length of the separator that starts at byte `i`, or 0.
std::size_t separatorAt(std::string_view text, std::size_t i) {
    switch (text[i]) {
    case '\n': return 1;
    case '\r': return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    case '\xE2':
        // U+2028 and U+2029: E2 80 A8 and E2 80 A9.
        if (i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) return 3;
        return 0;
    default: return 0;
    }
}

} // namespace

std::vector<LineSeparator> lineSeparators(std::string_view text) {
    std::vector<LineSeparator> separators;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = separatorAt(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        separators.push_back({i, i + length});
        i += length;
    }
    return separators;
}

} // namespace platform
