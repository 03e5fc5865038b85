#include "notch-surface/view/EdgeRuleView.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>

namespace notch {

namespace {

// A rule stays silent while the content is within a point of its edge.
constexpr double edgeSlack = 1;

} // namespace

EdgeRuleView::EdgeRuleView(const platform::Rect& frame) : platform::View(frame) {}

EdgeRuleView::~EdgeRuleView() { unwatch(); }

void EdgeRuleView::unwatch() {
    if (auto* clip = watchedClipHandle_.get()) clip->boundsDidChange.remove(clipToken_);
    watchedClipHandle_ = {};
    clipToken_ = 0;
}

void EdgeRuleView::watch(platform::ScrollView& scroll) {
    unwatch();
    scroll_ = &scroll;
    platform::ClipView& clip = scroll.contentView();
    clip.postsBoundsChangedNotifications = true;
    watchedClipHandle_ = &clip;
    platform::WeakHandle<EdgeRuleView> self(this);
    clipToken_ = clip.boundsDidChange.add([self] {
        if (auto* rule = self.get()) rule->clipMoved();
    });
    syncHidden();
}

bool EdgeRuleView::verdict(Edge edge, std::optional<double> offset, double documentH, double visibleH) {
    if (!offset) return edge == Edge::bottom;
    double greatest = std::max(0.0, documentH - visibleH);
    return edge == Edge::top ? *offset > edgeSlack : *offset < greatest - edgeSlack;
}

void EdgeRuleView::syncHidden() {
    std::optional<double> offset;
    double documentH = 0, visibleH = 0;
    if (auto* scroll = scroll_.get(); scroll && scroll->documentView()) {
        const platform::ClipView& clip = scroll->contentView();
        const platform::View& document = *scroll->documentView();
        offset = clip.bounds().y - document.frame().minY();
        documentH = document.frame().height;
        std::optional<double> reader = readerViewH ? readerViewH() : std::nullopt;
        visibleH = reader ? *reader : clip.bounds().height;
    }
    bool now = verdict(edge, offset, documentH, visibleH);
    if (answered && now == speaks) return;
    bool first = !answered;
    answered = true;
    speaks = now;
    if (!surface || surface->fadeReducedMotion()) {
        landFade();
        return;
    }
    if (first) {
        if (!startLevel) {
            landFade();
            return;
        }
        level = std::clamp(*startLevel, 0.0, 1.0);
        setHidden(level <= 0);
        setNeedsDisplay(true);
        if ((speaks && level >= 1) || (!speaks && level <= 0)) {
            landFade();
            return;
        }
    }
    if (speaks && isHidden()) setHidden(false);
    surface->runFadeClock();
}

void EdgeRuleView::landFade() {
    double target = speaks ? 1 : 0;
    if (level != target) {
        level = target;
        setNeedsDisplay(true);
    }
    setHidden(!speaks);
}

bool EdgeRuleView::stepFade(double dt) {
    double target = speaks ? 1 : 0;
    if (level == target) return false;
    double step = dt / fadeSec;
    level = std::clamp(speaks ? level + step : level - step, 0.0, 1.0);
    setNeedsDisplay(true);
    if (level == target) landFade();
    return true;
}

void EdgeRuleView::draw(platform::GraphicsContext& context, const platform::Rect&) {
    const auto b = bounds();
    if (b.height <= 0.01 || b.width <= 0.5 || level <= 0) return;
    auto color = level >= 1 ? rule : rule.withAlpha(rule.alpha * level);
    context.fillRect({b.minX(), b.minY(), b.width, 0.5}, color);
}

} // namespace notch
