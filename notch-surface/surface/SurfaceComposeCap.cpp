// The one cap routine of the compose field and the draft editor.
#include "notch-surface/surface/Surface.h"

#include "platform/core/Text.h"

#include <algorithm>

namespace notch {

std::size_t Surface::capRoom(std::size_t current, std::size_t replacing, std::size_t inserting, std::size_t cap) {
    std::size_t kept = current > replacing ? current - replacing : 0;
    std::size_t free = cap > kept ? cap - kept : 0;
    return std::min(inserting, free);
}

std::size_t Surface::composeCapRoom(std::size_t current, std::size_t replacing, std::size_t inserting) {
    return capRoom(current, replacing, inserting, composeCharCap);
}

std::string Surface::capCut(std::string_view replacement, std::size_t room) {
    // A character of several units (a surrogate pair, an emoji with its
    // modifiers, a letter with combining marks) goes in whole or not at all.
    // Units are counted a character at a time, so a long paste costs one pass.
    std::size_t cutBytes = 0;
    std::size_t units = 0;
    for (std::size_t end : platform::graphemeEnds(replacement)) {
        units += platform::utf16Length(replacement.substr(cutBytes, end - cutBytes));
        if (units > room) break;
        cutBytes = end;
    }
    return std::string(replacement.substr(0, cutBytes));
}

} // namespace notch
