// A streamed reply laid out again in place: the layout is computed afresh,
// the reply restyled and the existing views moved; nothing is rebuilt.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/view/ReplyTail.h"
#include "notch-surface/wire/PixelSnap.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

// The UTF-16 offset at or before `location` where a grapheme starts, so a kept
// selection never splits a surrogate pair or a cluster.
std::size_t graphemeFloor(const std::string& text, std::size_t length, std::size_t location) {
    if (location == 0 || location >= length) return std::min(location, length);
    std::size_t units = 0;
    std::size_t byte = 0;
    std::size_t floor = 0;
    for (std::size_t end : platform::graphemeEnds(text)) {
        units += platform::utf16Length(std::string_view(text).substr(byte, end - byte));
        byte = end;
        if (units > location) break;
        floor = units;
    }
    return floor;
}

// The whole reply replaces the text view's text, its styles run by run.
void refill(platform::TextView& view, const platform::AttributedString& styled) {
    view.setString(styled.string());
    for (const auto& run : styled.runs()) view.setAttributes(run.range, run.attributes);
}

} // namespace

void Surface::layOutReplyInPlace() {
    // 4.
    const Controls shown = snapshot_.layout.controls;
    snapshot_.layout =
        LayoutEngine::compute(geo_, snapshot_.state, effectivePayload(), snapshot_.replyText, snapshot_.editingDraft, tokens_,
                              companion_.companionMenuReach, companion_.companionMenuReachUnknown, effectiveHistoryStamp());
    const Layout& layout = snapshot_.layout;
    // 5.
    const bool pendingShown = view_->controls.count("pendingOrb") != 0;
    view_->controls = layout.controls;
    view_->setNeedsDisplay(true);
    if (pendingShown) {
        syncPulseTimer();
        landWorkingLineSwap();
    }
    // 6.
    if (auto* row = reader_.pendingRowView.get()) {
        row->removeFromSuperview();
        reader_.pendingRowView = {};
        syncPulseTimer();
    }
    if (auto* a11y = reader_.pendingA11yView.get()) {
        a11y->removeFromSuperview();
        reader_.pendingA11yView = {};
    }
    // 7.
    const auto typo = TypoSpec::from(snapshot_.payload, tokens_);
    const auto place = replyReaderPlace();
    // 8.
    if (auto* text = reader_.replyTV.get()) {
        const auto selected = text->selectedRange();
        platform::AttributedString shownText = text->textStorage();
        applyReplyTail(shownText, *typo.replyAttributed(snapshot_.replyText, tokens_, true), typo.markdown);
        refill(*text, shownText);
        const std::size_t length = text->length();
        const auto kept = clampSelection(selected, length);
        std::size_t start = graphemeFloor(text->string(), length, kept.location);
        std::size_t end = graphemeFloor(text->string(), length, kept.end());
        text->setSelectedRange({start, std::max(end, start) - start});
    }
    // 9.
    const auto down = setRideDown();
    auto* reply = reader_.replyScroll.get();
    if (reply) {
        // 10.
        platform::Rect frame = reply->frame();
        if (auto body = layout.control("replyBody")) {
            frame = snapPx(*body);
            reply->setFrame(frame);
            reader_.replyRestFrame = reply->frame();
            shiftPinnedBelowReply(frame.maxY());
        }
        reply->hasVerticalScroller = layout.replyNeedsScroll;
        if (layout.replyNeedsScroll) placeReplyReader(place.value_or(ReaderPlace::following()));
        snapReplyClipOrigin();
        syncReplyClipRules(frame, layout.replyNeedsScroll);
        for (auto* rule : edgeRules()) {
            if (rule->scroll() == reply) rule->syncHidden();
        }
    } else if (auto* thread = reader_.threadScroll.get(); thread && thread->documentView() && layout.has("threadScroll")) {
        // 11.
        auto& clip = thread->contentView();
        auto* document = thread->documentView();
        const bool atBottom = threadAtBottom();
        for (const auto& rest : rides_.docRest) {
            if (rest.view && rest.view->superview() && rest.view->frame().minY() != rest.restY) {
                rest.view->setFrameOrigin({rest.view->frame().minX(), rest.restY});
            }
        }
        const double lift = layout.threadLift - reader_.threadBuiltLift;
        if (std::fabs(lift) > 0.01) {
            for (const auto& view : document->subviews()) {
                view->setFrameOrigin({view->frame().minX(), view->frame().minY() + lift});
            }
        }
        reader_.threadBuiltLift = layout.threadLift;
        std::optional<platform::Rect> live = layout.threadRow("live.user");
        if (!live) {
            if (const auto* taken = layout.takenLiveRow()) live = taken->rect;
        }
        if (!live) live = layout.threadRow("live.vesk");
        if (live) reader_.threadBuiltLiveTop = live->minY();
        const auto threadFrame = *layout.control("threadScroll");
        thread->setFrame(threadFrame);
        shiftPinnedBelowReply(snapPx(threadFrame.maxY()));
        document->setFrameSize({document->frame().width, std::max(clip.bounds().height, layout.threadDocH)});
        if (auto vesk = layout.threadRow("live.vesk"); vesk && reader_.replyTV) {
            reader_.replyTV->setFrame({vesk->x, vesk->y - 6, vesk->width, vesk->height + 12});
        }
        if (atBottom) scrollThreadToBottom();
        for (auto& rest : rides_.docRest) {
            if (rest.view) rest.restY = rest.view->frame().minY();
        }
    }
    // 12.
    syncNotifContextAfterReplyDelta();
    pickRideUp(down, shown);
    // 13.
    spring_.target = shapeOf(layout);
    spring_.settledEmitted = false;
    if (tokens_.reducedMotion) {
        jumpToTarget();
    } else {
        startSpring();
    }
}

} // namespace notch
