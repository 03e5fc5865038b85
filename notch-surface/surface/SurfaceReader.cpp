// The reply reader: where it is scrolled, the hairlines at its clipped edges,
// and the views that follow its bottom when it grows in place.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/PixelSnap.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

// A non-finite difference counts as 0.
double snapOrZero(double value) { return std::isfinite(value) ? snapPx(value) : 0; }

} // namespace

bool Surface::readerAtBottom(double y, double docH, double viewH) { return y >= std::max(docH - viewH, 0.0) - 1; }

double Surface::readerOrigin(const ReaderPlace& place, double docH, double viewH) {
    const double room = std::max(docH - viewH, 0.0);
    if (place.atBottom) return room;
    return std::clamp(place.y, 0.0, room);
}

std::optional<double> Surface::replyReaderViewH() const {
    auto* reply = reader_.replyScroll.get();
    if (!reply || reply->superview() != content_.get()) return std::nullopt;
    const double viewH = reply->contentView().bounds().height;
    if (!reader_.replyRestFrame) return viewH;
    // While a ride has shrunk the reader, its place is judged at its rest height.
    return std::max(viewH, reader_.replyRestFrame->height - reply->frame().height + viewH);
}

void Surface::layoutReplyDocument() {
    auto* text = reader_.replyTV.get();
    if (!text) return;
    // Our text view does not grow with its text by itself: lay it out and let
    // the document take the height of its lines (at least the clip's height).
    const auto used = text->layout().usedRect();
    double height = used.maxY() + 2 * text->textContainerInset.height;
    if (auto* scroll = text->enclosingScrollView(); scroll && scroll->documentView() == text) {
        height = std::max(height, scroll->contentView().bounds().height);
    }
    height = std::ceil(height);
    if (text->frame().height != height) text->setFrameSize({text->frame().width, height});
}

void Surface::snapReplyClipOrigin() {
    auto* reply = reader_.replyScroll.get();
    if (!reply || !reply->documentView()) return;
    auto& clip = reply->contentView();
    const auto origin = clip.bounds();
    const auto document = reply->documentView()->frame();
    const double x = document.minX() + snapOrZero(origin.minX() - document.minX());
    const double y = document.minY() + snapOrZero(origin.minY() - document.minY());
    if (x != origin.minX() || y != origin.minY()) clip.setBoundsOrigin({x, y});
}

void Surface::syncReplyClipRules(const platform::Rect& frame, bool needed) {
    if (!needed || !reader_.replyScroll || !(frame.height > 1)) return;
    const platform::Rect bottom{frame.minX(), snapPx(frame.maxY() - 0.5), frame.width, 0.5};
    // 1.
    if (auto* rule = reader_.replyClipRule.get()) {
        if (rule->frame() != bottom) rule->setFrame(bottom);
        return;
    }
    // 2.
    const auto colour = EdgeRuleView::colourOn(tokens_.isLightSurface());
    auto weak = std::weak_ptr<Surface*>(self_);
    for (auto edge : {EdgeRuleView::Edge::top, EdgeRuleView::Edge::bottom}) {
        const bool top = edge == EdgeRuleView::Edge::top;
        auto rule =
            std::make_shared<EdgeRuleView>(top ? platform::Rect{frame.minX(), snapPx(frame.minY()), frame.width, 0.5} : bottom);
        rule->edge = edge;
        rule->rule = colour;
        rule->surface = this;
        rule->readerViewH = [weak]() -> std::optional<double> {
            auto surface = weak.lock();
            if (!surface) return std::nullopt;
            return (*surface)->replyReaderViewH();
        };
        rule->startLevel = 0;
        rule->watch(*reader_.replyScroll);
        content_->addSubview(rule);
        if (!top) reader_.replyClipRule = rule.get();
    }
}

std::vector<EdgeRuleView*> Surface::edgeRules() const {
    std::vector<EdgeRuleView*> rules;
    for (const auto& view : content_->subviews()) {
        if (auto* rule = dynamic_cast<EdgeRuleView*>(view.get())) rules.push_back(rule);
    }
    return rules;
}

bool Surface::stepEdgeRules(double dt) {
    bool moved = false;
    for (auto* rule : edgeRules()) moved = rule->stepFade(dt) || moved;
    return moved;
}

void Surface::landEdgeRules() {
    for (auto* rule : edgeRules()) rule->landFade();
}

void Surface::shiftPinnedBelowReply(double maxY) {
    const double anchor = reader_.pinnedAnchorMaxY;
    if (anchor == 0 || std::fabs(maxY - anchor) <= 0.01) return;
    reader_.pinnedAnchorMaxY = maxY;
    const double d = maxY - anchor;
    for (const auto& view : reader_.pinnedBelowReply) {
        if (view->superview() != content_.get()) continue;
        view->setFrameOrigin({view->frame().minX(), view->frame().minY() + d});
    }
}

void Surface::syncNotifContextAfterReplyDelta() {
    auto* scroll = reader_.notifContextScroll.get();
    auto target = snapshot_.layout.control("notifContextScroll");
    if (!scroll || !target) return;
    const auto old = scroll->frame();
    const double d = target->maxY() - old.maxY();
    // 1.
    for (const auto& view : reader_.pinnedBelowReply) {
        if (view.get() == scroll || view->superview() != content_.get()) continue;
        if (view->frame().minY() >= old.maxY() - 0.5) view->setFrameOrigin({view->frame().minX(), view->frame().minY() + d});
    }
    // 2.
    auto& clip = scroll->contentView();
    const auto origin = clip.bounds();
    scroll->setFrame(*target);
    // 3.
    if (auto* document = scroll->documentView()) {
        document->setFrameSize({target->width, std::max(target->height, snapshot_.layout.notifContextDocH)});
        const double room = std::max(document->frame().height - clip.bounds().height, 0.0);
        clip.scrollToPoint({origin.minX(), std::min(origin.minY(), room)});
        scroll->reflectScrolledClipView(clip);
    }
    // 4.
    for (auto* rule : edgeRules()) {
        if (rule->scroll() != scroll) continue;
        const double y = rule->edge == EdgeRuleView::Edge::bottom ? target->maxY() - 0.5 : target->minY();
        rule->setFrame({target->minX(), snapPx(y), target->width, 0.5});
        rule->syncHidden();
    }
}

} // namespace notch
