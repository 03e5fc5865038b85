/*
 * Small steps that put the compose row and the reader into a given state without real input. They
 * reach the live views through the run's surface and return quietly when a view is absent.
 * setComposeText also brings the row count up to date, which growWithinRows relies on when its
 * callback measures candidates.
 */
#include "notch-surface/lab/ComposeSteps.h"

#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <vector>

namespace notch::scenes {

namespace {

// Counts UTF-8 code points by skipping continuation bytes, so "é", two bytes long, counts as one.
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Runs of spaces and spaces at either end yield no empty words, so text joined again from the
// result has single spaces.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) found.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return found;
}

} // namespace

void setComposeText(SnapshotRun& run, const std::string& text) {
    Surface& surface = run.surface();
    ComposeTextView* field = surface.composeField();
    if (!field) return;
    field->setString(text);
    field->syncPlaceholderVisibility();
    surface.composeTextChanged(*field);
    // Done at once, so that a caller can read composeRows right after this returns.
    surface.performComposeRowSync();
}

void selectInCompose(SnapshotRun& run, platform::TextRange range) {
    if (ComposeTextView* field = run.surface().composeField()) field->setSelectedRange(range);
}

void selectTranscriptStart(SnapshotRun& run, std::size_t count) {
    if (auto* bubble = run.surface().selectableView("transcript"))
        bubble->setSelectedRange({0, std::min(bubble->length(), count)});
}

void selectInReply(SnapshotRun& run, platform::TextRange range) {
    if (const auto& reply = run.surface().reader().replyTV) reply->setSelectedRange(range);
}

void showComposeRange(SnapshotRun& run, platform::TextRange range) {
    ComposeTextView* field = run.surface().composeField();
    if (!field) return;
    field->setSelectedRange(range);
    platform::ScrollView* scroll = field->enclosingScrollView();
    if (!scroll) return;
    auto& clip = scroll->contentView();
    const platform::Rect caret = field->caretRect(range.location);
    const platform::Rect visible = clip.bounds();
    // Only the line at the range's start is tested. With 20 to 60 visible, a caret at 30 to 48
    // leaves the scroll alone, while one at 0 to 18 is brought to the top edge.
    if (caret.minY() >= visible.minY() && caret.maxY() <= visible.maxY()) return;
    clip.scrollToPoint({visible.minX(), caret.minY()});
    scroll->reflectScrolledClipView(clip);
}

void withComposeStash(SnapshotRun& run, const std::function<void()>& scene) {
    Surface& surface = run.surface();
    auto& compose = SurfaceLabAccess::compose(surface);
    auto& editing = SurfaceLabAccess::composeEditing(surface);
    // Copied by value, since the records may be replaced while the scene runs.
    const std::string draft = compose.composeDraft;
    const platform::TextRange selection = editing.composeSel;
    if (ComposeTextView* field = surface.composeField()) field->setString("");
    compose.composeDraft.clear();
    scene();
    // The scene may have rebuilt the views: the records are looked up again.
    SurfaceLabAccess::compose(surface).composeDraft = draft;
    SurfaceLabAccess::composeEditing(surface).composeSel = selection;
}

std::string growWithinRows(const std::string& text, const std::function<int(const std::string&)>& rowsWith) {
    const std::vector<std::string> pieces = words(text);
    std::string kept;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string candidate = i == 0 ? pieces[i] : kept + " " + pieces[i];
        const int rows = rowsWith(candidate);
        if (rows > grownRowsMax) {
            // The field still holds the overflowing candidate, so the shorter text is set again to
            // keep field and result equal. If the very first word overflows, both end up empty.
            rowsWith(kept);
            return kept;
        }
        // Three rows with 151 characters stop here; with 150 the next word is still tried.
        if (rows == grownRowsMax && characters(candidate) > grownStopCharacters) return candidate;
        if (i + 1 == pieces.size()) return candidate;
        kept = std::move(candidate);
    }
    return kept;
}

} // namespace notch::scenes
