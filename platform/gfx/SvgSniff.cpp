/*
 * Guesses from the first bytes alone, leaning towards yes: any markup passes, not only SVG.
 */
#include "platform/gfx/SvgSniff.h"

#include <cctype>

namespace platform {

bool startsLikeSvg(std::string_view head) {
    if (head.starts_with("\x1f\x8b")) return true;
    if (head.find("<svg") != std::string_view::npos || head.find("<!DOCTYPE svg") != std::string_view::npos) return true;
    // isspace does not skip a byte order mark, so it goes first.
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    while (!head.empty() && std::isspace(static_cast<unsigned char>(head.front()))) head.remove_prefix(1);
    return head.starts_with("<");
}

} // namespace platform
