// Whether the reader stepped back into the history thread, and where it stands
// there, told to the host as "scrollState" so it can page in older history.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"

#include <algorithm>

namespace notch {

// The flag reaches the payload before the relayout, because the layout is computed from that
// payload. The message goes last, after the rebuild, since threadAtTop reads the scroll view as it
// stands at that moment, and it is forced so that a repeated open or close still reaches the host.
void Surface::setThreadOpen(bool open) {
    pointer_.scrolledBack = open;
    pointer_.scrollRun = 0;
    syncScrolledPayload();
    relayout(true, true, std::nullopt, false, false);
    rebuildControls();
    emitScrollState(true);
}

void Surface::syncScrolledPayload() {
    if (runMode != RunMode::normal) return;
    snapshot_.payload = withScrolled(std::move(snapshot_.payload), pointer_.scrolledBack);
    invalidateEffectivePayload();
}

void Surface::emitScrollState(bool force) {
    if (runMode != RunMode::normal) return;
    const bool back = pointer_.scrolledBack;
    const bool atTop = back && threadAtTop();
    const double now = loop_.clock().mediaTime();
    const bool same = back == pointer_.lastScrollBack && atTop == pointer_.lastScrollAtTop;
    // Only an unchanged pair is throttled; a change of either flag goes out at once.
    if (same && !force && now - pointer_.lastScrollEmit < scrollEmitThrottle) return;
    pointer_.lastScrollBack = back;
    pointer_.lastScrollAtTop = atTop;
    pointer_.lastScrollEmit = now;
    emitTyped("scrollState", {{"back", back}, {"atTop", atTop}});
}

void Surface::resetScrollAdvisory() {
    if (runMode != RunMode::normal) return;
    pointer_.lastScrollBack = false;
    pointer_.lastScrollAtTop = false;
    // The memo is set to the pair being sent, so an unforced emitScrollState right after this
    // stays quiet.
    pointer_.lastScrollEmit = loop_.clock().mediaTime();
    emitTyped("scrollState", {{"back", false}, {"atTop", false}});
}

void Surface::noteThreadScrolled() { emitScrollState(false); }

std::optional<double> Surface::threadDistanceFromBottom() const {
    const auto* thread = reader_.threadScroll.get();
    if (!thread || !thread->documentView()) return std::nullopt;
    const auto clip = thread->contentView().bounds();
    // With a document 900 high and a clip 300 high the end is 600, so a clip top of 450 leaves 150
    // to the bottom. A document shorter than the clip gives 0.
    const double end = std::max(thread->documentView()->frame().height - clip.height, 0.0);
    return std::max(end - clip.minY(), 0.0);
}

bool Surface::threadAtTop() const {
    const auto* thread = reader_.threadScroll.get();
    return thread && thread->contentView().bounds().minY() <= threadTopSlack;
}

} // namespace notch
