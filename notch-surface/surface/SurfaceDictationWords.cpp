// Dictated words: the host's "composeInsert" lands once per capture, at the
// place the caret stood when the capture began, with the seams spaced, into the
// field on screen or, without one, into the stored draft.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <array>

namespace notch {

namespace {

// Puts a capture's dictated words where its anchor points. applyComposeInsert filters the insert,
// then takes one of three ways: into the on-screen field through landDictated, into
// pendingDictationInsert while an input method composes, or straight into the stored draft.
// applyPendingDictationInsert later lands or drops a held insert. The field and the draft share
// spliceIn for the offsets and joinDictated for the spacing. The anchor, the capture ids and the
// send-on-land flag live in composeEditing_, and the anchor must stay set until the words are in.
bool holds(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A range of UTF-16 units clamped to `text`, with its byte offsets. An end
// that falls inside a character moves back to that character's start, so no
// splice ever splits a surrogate pair.
struct Splice {
    platform::TextRange range;
    std::size_t fromByte = 0;
    std::size_t toByte = 0;
};

Splice spliceIn(std::string_view text, platform::TextRange wanted) {
    const std::size_t length = platform::utf16Length(text);
    const std::size_t location = std::min(wanted.location, length);
    // The wanted length is capped by what is left after the location instead of being added first,
    // so a huge length cannot overflow. In a text of 10 units, {8, 5} ends at 10.
    const std::size_t end = location + std::min(length - location, wanted.length);
    Splice splice;
    splice.fromByte = platform::utf8OffsetFromUtf16(text, location);
    splice.toByte = platform::utf8OffsetFromUtf16(text, end);
    // The range is measured back from the byte offsets, so both describe the same span after
    // rounding. A caret at unit 1 inside a lone emoji becomes {0, 0}.
    const std::size_t from = platform::utf16OffsetFromUtf8(text, splice.fromByte);
    splice.range = {from, platform::utf16OffsetFromUtf8(text, splice.toByte) - from};
    return splice;
}

std::string joinedAt(std::string_view text, const Splice& splice, const std::string& words) {
    return Surface::joinDictated(text.substr(0, splice.fromByte), words, text.substr(splice.toByte));
}

char32_t firstCodePoint(std::string_view text) {
    std::size_t i = 0;
    std::int32_t c = platform::nextCodePoint(text, i);
    // Undecodable bytes become U+FFFD, which is not among the closers, so a seam beside them is
    // spaced like one beside a letter.
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

char32_t lastCodePoint(std::string_view text) {
    std::size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    // The loop stops just after the lead byte, and this steps onto it. For the two bytes of "é",
    // start goes 2, 1, 0.
    if (start > 0) --start;
    return firstCodePoint(text.substr(start));
}

// Punctuation that closes onto the word before it, so dictated words get no space before it.
bool closesOnWord(char32_t c) {
    static constexpr std::array<char32_t, 15> closers{U'.', U',', U';',  U':',      U'!',      U'?',      U')',     U']',
                                                      U'}', U'"', U'\'', U'\u2019', U'\u201D', U'\u00BB', U'\u2026'};
    return std::find(closers.begin(), closers.end(), c) != closers.end();
}

} // namespace

// Returns only the text to insert, not the whole result, and an empty string when the words are
// blank. Between "Hi" and "." the words " there " give " there"; between "Hi" and "you" they give
// " there " with both spaces.
std::string Surface::joinDictated(std::string_view before, std::string_view words, std::string_view after) {
    const std::string_view w = platform::trimWhitespaceAndNewlines(words);
    if (w.empty()) return "";
    std::string joined;
    joined.reserve(w.size() + 2);
    if (!before.empty() && !platform::isWhitespaceOrNewline(lastCodePoint(before))) joined.push_back(' ');
    joined.append(w);
    if (!after.empty()) {
        const char32_t next = firstCodePoint(after);
        if (!platform::isWhitespaceOrNewline(next) && !closesOnWord(next)) joined.push_back(' ');
    }
    return joined;
}

platform::TextRange Surface::shiftDictationAnchor(platform::TextRange anchor, platform::TextRange edit, std::size_t inserted) {
    const std::size_t a = anchor.location, alen = anchor.length, e = edit.location, elen = edit.length;
    // An insertion exactly at the anchor counts as before it, so the anchor moves past the new
    // text.
    const bool wholeBefore = elen == 0 ? e <= a : e + elen <= a;
    // Adding before subtracting keeps the unsigned sum from wrapping, as elen is at most a here.
    // Anchor {10, 0} after 3 units at 2 become 5 is {12, 0}.
    if (wholeBefore) return {a + inserted - elen, alen};
    // An edit that reaches into the anchored range collapses it to a caret after the new text:
    // anchor {5, 4} with 1 unit at 7 replaced by 3 gives {10, 0}.
    if (e < a + alen) return {e + inserted, 0};
    return anchor;
}

bool Surface::applyComposeInsert(const std::string& text, const std::string& captureId, const std::string& sessionId) {
    auto& edit = composeEditing_;
    if (text.empty() || captureId.empty() || holds(edit.landedCaptureIds, captureId) ||
        holds(edit.retiredCaptureIds, captureId)) {
        return false;
    }
    if (!edit.dictationCaptureId.empty() && edit.dictationCaptureId != captureId) return false;
    const auto& session = compose_.composeDraftSessionId;
    // Sessions are compared only when both are known; a missing one on either side lets the words
    // through.
    if (!sessionId.empty() && session && *session != sessionId) return false;

    if (ComposeTextView* field = composeField()) {
        if (field->hasMarkedText()) {
            // An input method is composing: the words wait for it to finish.
            edit.pendingDictationInsert = PendingDictation{text, captureId, sessionId.empty() ? session.value_or("") : sessionId};
            return true;
        }
        landDictated(*field, text, captureId);
        return true;
    }

    noteLanded(captureId);
    std::string& draft = compose_.composeDraft;
    const platform::TextRange wanted = edit.dictationAnchor.value_or(platform::TextRange{platform::utf16Length(draft), 0});
    const Splice splice = spliceIn(draft, wanted);
    const std::string joined = joinedAt(draft, splice, text);
    if (!joined.empty()) {
        const auto draftUnits = static_cast<std::int64_t>(platform::utf16Length(draft));
        // Units about to be replaced do not count against the cap: a draft of 100 with 10 replaced
        // uses 90 of it. Signed arithmetic lets a draft already over the cap give a negative room,
        // which takes nothing.
        const std::int64_t room = static_cast<std::int64_t>(composeCharCap) -
                                  std::max<std::int64_t>(draftUnits - static_cast<std::int64_t>(splice.range.length), 0);
        const std::string taken = room < 1 ? std::string() : capCut(joined, static_cast<std::size_t>(room));
        if (!taken.empty()) {
            std::string next = draft.substr(0, splice.fromByte) + taken + draft.substr(splice.toByte);
            if (next != draft) draft = std::move(next);
            compose_.composeDraftLocallyChanged = true;
            publishComposeDraftIfChanged(false);
        }
        // Words that fit are kept; the refusal is reported only when something was cut off.
        if (taken.size() < joined.size()) composeCapRefused();
    }
    // Nothing is sent from a row that is not on screen.
    edit.dictationSendOnLand = false;
    edit.dictationAnchor.reset();
    setRowDictation("idle");
    return true;
}

void Surface::landDictated(ComposeTextView& field, const std::string& text, const std::string& captureId) {
    auto& edit = composeEditing_;
    noteLanded(captureId);
    // The anchor is read inside insertDictated, so it may be reset only after this call.
    insertDictated(field, text);
    edit.dictationAnchor.reset();
    setRowDictation("idle");
    if (!edit.dictationSendOnLand) return;
    // Cleared before submitting, so one request to send cannot fire again on a later landing.
    edit.dictationSendOnLand = false;
    typeFieldSubmitted();
}

bool Surface::insertDictated(ComposeTextView& view, const std::string& text) {
    auto& edit = composeEditing_;
    const std::string current = view.string();
    const Splice splice = spliceIn(current, edit.dictationAnchor.value_or(view.selectedRange()));
    const std::string joined = joinedAt(current, splice, text);
    if (joined.empty()) return false;
    const std::size_t loc = splice.range.location, len = splice.range.length;
    const platform::TextRange sel = view.selectedRange();
    // True when the user's selection is still at the spot being filled: a caret at either end of
    // the range, or exactly the range selected. The selection is then left as insertText leaves
    // it.
    const bool caretFollows =
        (sel.location == loc && (sel.length == 0 || sel.length == len)) || (sel.length == 0 && sel.location == loc + len);
    const std::size_t oldLength = view.length();

    // Breaking the coalescing on both sides makes the words one undo step of their own.
    edit.applyingDictation = true;
    view.breakUndoCoalescing();
    view.insertText(joined, splice.range);
    view.breakUndoCoalescing();
    edit.applyingDictation = false;

    if (!caretFollows) {
        const std::size_t newLength = view.length();
        std::size_t location = sel.location;
        // A selection behind the splice shifts by the change in the view's length. With 6 units
        // landing at 5, a caret at 12 goes to 18 and one at 2 stays.
        if (location >= loc + len) location = location + newLength - oldLength;
        location = std::min(location, newLength);
        view.setSelectedRange({location, std::min(sel.length, newLength - location)});
    }
    return true;
}

void Surface::applyPendingDictationInsert() {
    auto& edit = composeEditing_;
    ComposeTextView* field = composeField();
    if (!edit.pendingDictationInsert || !field || field->hasMarkedText()) return;
    // The held words are taken out before landing, so a call made again during the landing finds
    // nothing to insert.
    const PendingDictation held = std::move(*edit.pendingDictationInsert);
    edit.pendingDictationInsert.reset();
    const auto& session = compose_.composeDraftSessionId;
    if (!held.sessionId.empty() && session && *session != held.sessionId) {
        edit.dictationAnchor.reset();
        edit.dictationSendOnLand = false;
        return;
    }
    landDictated(*field, held.text, held.captureId);
}

} // namespace notch
