// The compose field's line count: measured after an edit, written into the
// payload and laid out again when it changes.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/ComposeFieldView.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/view/KeyGrabField.h"
#include "notch-surface/wire/Typography.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace notch {

// The negated comparisons also catch NaN, which falls back to one row. Half a point is forgiven
// before rounding up: 40.3 used at 20 per line gives 2, where a plain ceiling would give 3. The
// result stays within 1 to 4, so longer text still reports 4.
int Surface::composeRowsFor(double usedHeight, double lineHeight) {
    if (!(lineHeight > 0.5) || !(usedHeight > 0) || !std::isfinite(usedHeight)) return 1;
    const double n = std::ceil((usedHeight - 0.5) / lineHeight);
    return static_cast<int>(std::clamp(n, 1.0, 4.0));
}

// Measuring waits for the next run loop turn, and without one nothing is scheduled. The weak
// wrapper covers a surface that is gone by then.
void Surface::syncComposeRows() {
    if (!hasNextRunLoopTurn()) return;
    onNextRunLoopTurn(weakly([](Surface& s) { s.performComposeRowSync(); }));
}

// Returns true only when the row count changed and the row was laid out again.
bool Surface::performComposeRowSync() {
    auto* view = composeField();
    if (!view) return false;
    const int rows = composeRowsFor(view->usedTextHeight(), view->lineBoxHeight());
    if (rows == compose_.composeRows) return false;
    compose_.composeRows = rows;
    // Must come before the resize, because the row geometry reads its row count from the payload
    // and not from composeRows.
    syncComposePayload();
    resizeComposeRow();
    return true;
}

// With reduced motion the controls are simply rebuilt. Otherwise the existing views are moved if
// nothing but the compose cluster changed, with a rebuild as the fallback.
void Surface::resizeComposeRow() {
    if (tokens_.reducedMotion) {
        relayout(false, false, std::nullopt, false, false);
        rebuildControls();
    } else {
        // A copy, not a reference: relayout replaces the layout that the comparison needs as its
        // starting point.
        const Layout before = snapshot_.layout;
        relayout(true, false, std::nullopt, false, true);
        if (!reframeComposeCluster(before)) rebuildControls();
    }
    // Runs after either path, since both can leave the text at the wrong scroll offset.
    revealComposeCaret();
}

namespace {

// The controls allowed to move without forcing a rebuild.
constexpr std::array<const char*, 3> clusterKeys{"typeField", "typeSubmit", "typeMic"};

bool isClusterKey(const std::string& key) { return std::find(clusterKeys.begin(), clusterKeys.end(), key) != clusterKeys.end(); }

bool sameThreadRows(const ThreadRows& a, const ThreadRows& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].rect != b[i].rect) return false;
    }
    return true;
}

// Compares frames and count, not the rows' other content.
bool sameContextFrames(const std::vector<NotifContextRow>& a, const std::vector<NotifContextRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const NotifContextRow& x, const NotifContextRow& y) { return x.rect == y.rect; });
}

} // namespace

// Equal counts plus every old key found in the new layout mean the same set of controls; a mic
// that appears makes the counts differ and returns false. The bar's height is left out so it may
// grow with the text. A new layout field that other views depend on has to be compared here, or
// they would keep stale frames.
bool Surface::onlyTheComposeClusterMoved(const Layout& from, const Layout& to) {
    if (!from.has("typeField") || !to.has("typeField") || from.controls.size() != to.controls.size()) return false;
    for (const auto& [key, rect] : from.controls) {
        auto other = to.controls.find(key);
        if (other == to.controls.end()) return false;
        if (!isClusterKey(key) && other->second != rect) return false;
    }
    return from.windowSize == to.windowSize && from.windowRelX == to.windowRelX && from.notch == to.notch &&
           from.bar.x == to.bar.x && from.bar.width == to.bar.width && from.replyNeedsScroll == to.replyNeedsScroll &&
           from.queuedOverflow == to.queuedOverflow && from.draftPreviewNeedsScroll == to.draftPreviewNeedsScroll &&
           from.threadDocH == to.threadDocH && from.threadLift == to.threadLift &&
           sameThreadRows(from.threadRows, to.threadRows) && from.notifRows == to.notifRows && from.notifDocH == to.notifDocH &&
           from.notifNeedsScroll == to.notifNeedsScroll && sameContextFrames(from.notifContextRows, to.notifContextRows) &&
           from.notifContextDocH == to.notifContextDocH && from.notifContextNeedsScroll == to.notifContextNeedsScroll;
}

// Every check that can return false comes before the first change, so a refusal leaves the views
// untouched for the rebuild. Keep new checks above setRideDown.
bool Surface::reframeComposeCluster(const Layout& before) {
    const Layout& now = snapshot_.layout;
    const platform::Json& payload = effectivePayload();
    auto* view = composeField();
    auto* scroll = view ? view->enclosingScrollView() : nullptr;
    auto* disc = composeSendDisc();
    const auto field = now.control("typeField");
    const auto submit = now.control("typeSubmit");
    if (!onlyTheComposeClusterMoved(before, now) || !field || !submit || !scroll || scroll->superview() != content_.get() ||
        !disc) {
        return false;
    }
    const auto g = composeRowGeometry(*field, payload, TypoSpec::from(payload, tokens_).user);
    // The lab looks add plates and rules to content_ that nothing here keeps a pointer to, so they
    // can't be moved along and need a rebuild.
    if (g.typeStyle != 20 && g.typeStyle != 21) return false;
    const auto mic = now.control("typeMic");
    auto* micButton = composeMicButton();
    // A missing mic button matters only when the new layout has a place for it.
    if (mic && !micButton) return false;
    setRideDown();
    releaseArrivalFades();
    reframeComposeScroll(*view, *scroll, g.box);
    if (g.typeStyle == 21) {
        if (auto host = compose_.composeFieldView.lock()) host->setFrame(*field);
    } else {
        scroll->setFrame({field->x, scroll->frame().y, std::max(field->width, 20.0), scroll->frame().height});
    }
    if (auto* placeholder = view->placeholderView.get()) {
        const auto box = scroll->frame();
        // The label keeps its single-line height as the box grows, as in addComposePlaceholder.
        placeholder->setFrame({box.x, box.y, box.width, g.ownLine});
    }
    disc->setFrame(sendDotFrame(*submit));
    if (mic) micButton->setFrame(*mic);
    // view_ holds its own copy of the control frames, which would otherwise still describe the old
    // row.
    view_->controls = now.controls;
    view_->setNeedsDisplay(true);
    capturePinnedRest();
    return true;
}

void Surface::revealComposeCaret() {
    auto* view = composeField();
    auto* scroll = view ? view->enclosingScrollView() : nullptr;
    if (!scroll || scroll->superview() != content_.get()) return;
    const platform::Size resting = scroll->frame().size();
    const auto rest = rides_.composeRestSize;
    // The frame may differ from its resting size at this moment. The scroll offset is worked out
    // at the resting size, so it fits once the row settles, and the last line puts the current
    // size back.
    if (rest && *rest != resting) scroll->setFrameSize(*rest);
    // The count is capped at 4, so 4 stands for four lines or more.
    if (compose_.composeRows > 3) {
        // Past four lines the text outgrows the row and scrolls inside it.
        view->fitHeightToText(scroll->contentView().bounds().height);
        scrollComposeCaretIntoView(*view);
    } else if (const auto clip = scroll->contentView().bounds(); clip.y != 0) {
        // With fewer rows the text fits, so an offset left from a longer text goes back to the
        // top; the horizontal position stays.
        scroll->scrollTo({clip.x, 0});
    }
    if (scroll->frame().size() != resting) scroll->setFrameSize(resting);
}

} // namespace notch
