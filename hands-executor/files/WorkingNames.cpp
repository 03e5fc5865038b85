#include "hands-executor/files/WorkingNames.h"

#include "platform/core/Uuid.h"

namespace hands {

namespace {

// 36 characters: upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12.
bool isUpperCaseUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

} // namespace

std::string handsWorkingName(std::string_view prefix) { return std::string(prefix) + platform::makeUuid(); }

bool handsIsWorkingName(std::string_view prefix, std::string_view name) {
    return name.starts_with(prefix) && isUpperCaseUuid(name.substr(prefix.size()));
}

bool handsIsIntentName(std::string_view name) { return handsIsWorkingName(handsIntentPrefix, name); }

bool handsIsStagingName(std::string_view name) { return handsIsWorkingName(handsStagingPrefix, name); }

} // namespace hands
