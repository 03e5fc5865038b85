#include "notch-surface/layout/ReactionExtent.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace notch {
namespace {

bool nonEmptyString(const platform::Json& mark, const char* key, std::size_t maxChars = 0) {
    auto it = mark.find(key);
    if (it == mark.end() || !it->is_string()) return false;
    const auto& text = it->get_ref<const std::string&>();
    if (text.empty()) return false;
    return maxChars == 0 || platform::graphemeCount(text) <= maxChars;
}

// A revision travels as the decimal text of an integer of at least 1.
bool validRevision(const platform::Json& mark) {
    auto it = mark.find("revision");
    if (it == mark.end() || !it->is_string()) return false;
    const auto& text = it->get_ref<const std::string&>();
    if (text.empty() || text.size() > 19) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return std::stoll(text) >= 1;
}

bool isMark(const platform::Json& mark) {
    return mark.is_object() && nonEmptyString(mark, "messageId", 128) && nonEmptyString(mark, "emoji") && validRevision(mark) &&
           nonEmptyString(mark, "occurredAt");
}

} // namespace

int reactionMarkCount(const platform::Json& value) {
    if (!value.is_array()) return 0;
    return static_cast<int>(std::count_if(value.begin(), value.end(), isMark));
}

double reactionExtraHeight(const platform::Json& value, double bubbleWidth) {
    int count = reactionMarkCount(value);
    if (count == 0) return 0;
    int perRow = std::max(static_cast<int>((std::max(bubbleWidth, 36.0) - 2) / 40), 1);
    int rows = (count + perRow - 1) / perRow;
    return rows * 32.0 - 10;
}

} // namespace notch
