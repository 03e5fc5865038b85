#pragma once

#include "platform/text/AttributedString.h"

#include <cstddef>
#include <string_view>

namespace notch {

// A streamed reply is re-rendered whole on every delta; a plain one replaces
// only its tail in the shown text, so the text already shown keeps its
// attributes (and its layout) while the reply grows.

// The UTF-16 offset where a re-rendered tail starts: the last white space or
// line break after the first unit, else 0.
std::size_t replyAppendAnchor(std::string_view text);
// Makes `storage` equal `full`. True when only the tail from the anchor on was
// replaced; false when the whole text was (always for markdown).
bool applyReplyTail(platform::AttributedString& storage, const platform::AttributedString& full, bool markdown);
// A saved selection brought back inside a text of `length` units.
platform::TextRange clampSelection(long long location, long long length, std::size_t textLength);
inline platform::TextRange clampSelection(platform::TextRange range, std::size_t textLength) {
    return clampSelection(static_cast<long long>(range.location), static_cast<long long>(range.length), textLength);
}

} // namespace notch
