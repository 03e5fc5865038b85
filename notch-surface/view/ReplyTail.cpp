/*
 * Grows the shown text by swapping its end for the new rendering's, with offsets counted in UTF-16
 * units.
 */
#include "notch-surface/view/ReplyTail.h"

#include "platform/core/Text.h"

#include <algorithm>

namespace notch {

namespace {

// The part of `text` over `range`, with its attributes.
platform::AttributedString slice(const platform::AttributedString& text, platform::TextRange range) {
    platform::AttributedString out;
    text.forEachRun(range,
                    [&](const platform::AttributedString::Run& run) { out.append(text.substring(run.range), run.attributes); });
    return out;
}

} // namespace

std::size_t replyAppendAnchor(std::string_view text) {
    // A code point beyond the basic plane is a surrogate pair, never white space.
    std::size_t anchor = 0;
    std::size_t unit = 0;
    for (char32_t c : platform::utf32(text)) {
        // The anchor is the white space itself, so that character is replaced too: "Hello wor"
        // gives 5, and only "Hello" is kept.
        if (unit >= 1 && platform::isWhitespaceOrNewline(c)) anchor = unit;
        unit += c > 0xFFFF ? 2 : 1;
    }
    return anchor;
}

bool applyReplyTail(platform::AttributedString& storage, const platform::AttributedString& full, bool markdown) {
    if (markdown) {
        storage = full;
        return false;
    }
    const std::size_t anchor = replyAppendAnchor(storage.string());
    // The lengths are tested first so that both prefixes exist and full.length() - anchor can't
    // wrap below 0. A changed prefix means the reply was rewritten, not extended.
    if (full.length() < anchor || storage.length() < anchor || storage.substring({0, anchor}) != full.substring({0, anchor})) {
        storage = full;
        return false;
    }
    platform::AttributedString updated = slice(storage, {0, anchor});
    updated.append(slice(full, {anchor, full.length() - anchor}));
    storage = std::move(updated);
    return true;
}

platform::TextRange clampSelection(long long location, long long length, std::size_t textLength) {
    const long long total = static_cast<long long>(textLength);
    const long long start = std::clamp(location, 0LL, total);
    // The length is cut to what is left after the start: location 8 and length 5 in 10 units give
    // 8 and 2.
    return {static_cast<std::size_t>(start), static_cast<std::size_t>(std::clamp(length, 0LL, total - start))};
}

} // namespace notch
