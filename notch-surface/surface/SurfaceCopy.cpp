// Copying the assistant's words: the copy chip over the reply, with its hover
// fade and its "Copied" flash, and Command-C over a selection across thread
// rows. Both put plain text on the general pasteboard and tell the host.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/KeyedHash.h"
#include "platform/core/Text.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TimingFunction.h"

#include <unordered_map>

namespace notch {

// The host learns where the copy came from and how long it was, not the words. The length counts
// graphemes, so an accented letter made of two code points counts as one.
platform::Json Surface::copyEventPayload(const std::string& text, const std::string& source) {
    return {{"source", source}, {"chars", platform::graphemeCount(text)}};
}

// Empty parts add no blank line, and only the outer ends are trimmed: "a", "" and " b " give "a\n
// b". Blanks inside the joined text stay.
std::string Surface::multiRowCopyText(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined += '\n';
        joined += part;
    }
    return std::string(platform::trimWhitespaceAndNewlines(joined));
}

// Over the cap the last rows win: the surplus is dropped from the front, and the order of the rest
// is unchanged.
std::vector<Surface::RowSelection> Surface::copyRowsWithinCap(const std::vector<RowSelection>& rows) {
    if (rows.size() <= copyRowsMax) return rows;
    return {rows.end() - static_cast<std::ptrdiff_t>(copyRowsMax), rows.end()};
}

std::string Surface::renderedCopyText(const platform::TextView& view) {
    return std::string(platform::trimWhitespaceAndNewlines(view.string()));
}

// Success means that the pasteboard reads back exactly this text. On failure the former contents
// are already gone, since the clear comes first, and the callers then send no event.
bool Surface::putOnPasteboard(platform::Pasteboard& pasteboard, const std::string& text) {
    pasteboard.clearContents();
    pasteboard.setString(text);
    return pasteboard.string() == text;
}

// Returns true only when text was really copied. A selection within one row, or focus outside a
// thread row, returns false before the pasteboard is touched.
bool Surface::copyThreadSelection() {
    if (!thread_.threadSelection.spansRows()) return false;
    auto* focused = dynamic_cast<FirstMouseTextView*>(window_->firstResponder());
    if (!focused || !focused->inThread) return false;
    const auto kept = copyRowsWithinCap(thread_.threadSelection.rows());
    // The index of each kept key: its first row.
    std::unordered_map<std::string_view, int, platform::KeyedHash> index;
    // The map's keys are views into the strings held by the kept rows, so those must stay alive
    // and unchanged while the map is used. The value -1 means that the key has not been met in the
    // layout.
    for (const auto& selection : kept) index.emplace(selection.key, -1);
    const auto& rows = snapshot_.layout.threadRows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto found = index.find(rows[i].key);
        // Only the first layout row with a given key is recorded; a later duplicate finds the
        // value already set.
        if (found != index.end() && found->second < 0) found->second = static_cast<int>(i);
    }
    const TypoSpec typo = TypoSpec::from(effectivePayload(), tokens_);
    std::vector<std::string> parts;
    parts.reserve(kept.size());
    for (const auto& selection : kept) {
        const int row = index.at(selection.key);
        // A selected row that the current layout no longer holds is left out, and the other rows
        // are still copied.
        if (row < 0) continue;
        const std::string text = threadRowRenderedText(row, &typo);
        // Selections count UTF-16 units, while the string is cut by bytes. In "né!", with é as one
        // code point, a selection at 2 of length 1 maps to bytes 3 to 4 and yields "!"; using the
        // units directly would split the é.
        const auto range = selection.resolved(platform::utf16Length(text));
        if (range.length == 0) continue;
        const std::size_t from = platform::utf8OffsetFromUtf16(text, range.location);
        const std::size_t to = platform::utf8OffsetFromUtf16(text, range.location + range.length);
        parts.push_back(text.substr(from, to - from));
    }
    const std::string text = multiRowCopyText(parts);
    if (text.empty() || !putOnPasteboard(platform::Pasteboard::general(), text)) return false;
    emitTyped(copyEventName, copyEventPayload(text, "thread"));
    return true;
}

// Copies the text as the reply view holds it, trimmed. With no reply view, blank text or a failed
// write there is neither an event nor a flash, so "Copied" appears only after a write that was
// read back.
void Surface::copyTapped() {
    auto* reply = reader_.replyTV.get();
    if (!reply) return;
    const std::string text = renderedCopyText(*reply);
    if (text.empty() || !putOnPasteboard(platform::Pasteboard::general(), text)) return;
    emitTyped(copyEventName, copyEventPayload(text, "reply"));
    flashCopied();
}

void Surface::flashCopied() {
    auto* chip = reader_.copyChip.get();
    if (!chip) return;
    platform::TextAttributes title;
    title.font = tokens_.uiFont(10.5, platform::FontWeight::semibold);
    title.foreground = tokens_.inkColor();
    const std::string copied = tokens_.str("copied", "Copied");
    chip->setAttributedTitle(platform::AttributedString(copied, title));
    chip->setAccessibilityLabel(copied);
    // A second tap during the flash cancels the earlier reset; otherwise that one would cut the
    // new flash short.
    if (built_.copyResetWork) loop_.cancel(*built_.copyResetWork);
    // The reset can run after the surface or the chip is gone, so it holds both weakly and does
    // nothing if either has died.
    std::weak_ptr<Surface*> weak = self_;
    platform::WeakHandle<FirstMouseButton> flashed(chip);
    built_.copyResetWork = loop_.postAfter(copiedFlashSec, [weak, flashed] {
        auto self = weak.lock();
        auto* button = flashed.get();
        if (!self || !button) return;
        Surface& surface = **self;
        // The work has run, so its handle is dropped before the chip is compared. This way no
        // finished task stays recorded, even when the label is left alone.
        surface.built_.copyResetWork.reset();
        // A chip built since then keeps its own fresh label.
        if (surface.reader_.copyChip.get() != button) return;
        platform::TextAttributes rest;
        rest.font = surface.tokens_.uiFont(10.5, platform::FontWeight::semibold);
        rest.foreground = surface.tokens_.mutedColor();
        button->setAttributedTitle(platform::AttributedString(surface.tokens_.str("copy", "Copy"), rest));
        button->setAccessibilityLabel(surface.tokens_.a11y("copy", "Copy Vesk's reply"));
    });
}

std::optional<platform::Rect> Surface::copyChipHoverZone() const {
    auto* chip = reader_.copyChip.get();
    if (snapshot_.state != SurfaceState::reply || !chip) return std::nullopt;
    auto body = snapshot_.layout.controls.find("replyBody");
    if (body == snapshot_.layout.controls.end()) return std::nullopt;
    // The zone is one rectangle around both the reply body and the chip, so the pointer can cross
    // any gap between them without the chip fading away.
    return body->second.united(chip->frame());
}

void Surface::syncCopyChip(platform::Point point, bool painted) {
    auto* chip = reader_.copyChip.get();
    if (!chip) return;
    const auto zone = copyChipHoverZone();
    const bool show = painted && zone && zone->contains(point);
    // Without a change there is nothing to do, so a pointer moving inside the zone does not
    // restart the fade.
    if (show == built_.copyChipShown) return;
    built_.copyChipShown = show;
    const double alpha = show ? 1 : 0;
    // With reduced motion the chip switches at once instead of fading.
    if (tokens_.reducedMotion) {
        chip->setAlphaValue(alpha);
        return;
    }
    chip->animateAlphaValue(alpha, copyChipFadeSec, platform::TimingFunction::easeInEaseOut(), application_.animator());
}

} // namespace notch
