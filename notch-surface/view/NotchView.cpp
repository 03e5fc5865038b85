/*
 * Sets up the view's clocks and face, answers small questions about its current state, and
 * provides the opacity and logo helpers for painting. The queries read fields without changing
 * them. Both opacity helpers paint through a transparency group, so overlapping shapes in a body
 * fade as one picture.
 */
#include "notch-surface/view/NotchView.h"

#include <chrono>
#include <cmath>

namespace notch {
namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Media time comes from the steady clock, so changes to the system time cannot make the animation
// jump; cmpNowMs follows the wall clock. The wave origin is read through mediaNow, so replacing
// that clock later calls for a matching wavePhaseBase.
NotchView::NotchView(const platform::Rect& frame)
    : platform::View(frame), mediaNow(steadySeconds), cmpNowMs([] {
          using namespace std::chrono;
          return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
      }) {
    wavePhaseBase = mediaNow();
    faceView->setHidden(true);
    faceView->asset = faceAsset;
}

std::vector<std::string> NotchView::queuedTexts() const {
    std::vector<std::string> texts;
    texts.reserve(queuedLines.size());
    for (const auto& line : queuedLines) texts.push_back(line.text);
    return texts;
}

// Speed counts as well as distance, so a thumb passing through its target at speed is still
// moving.
bool NotchView::cmpThumbMoving() const {
    if (!cmpThumbKey) return false;
    return std::abs(cmpThumbX - cmpThumbToX) > 0.05 || std::abs(cmpThumbW - cmpThumbToW) > 0.05 || std::abs(cmpThumbVX) > 0.5 ||
           std::abs(cmpThumbVW) > 0.5;
}

bool NotchView::islandRestVisible() const {
    bool restShape = companionDrawn == CompanionDrawn::rest || companionDrawn == CompanionDrawn::hover ||
                     companionDrawn == CompanionDrawn::status;
    return (virtualIsland || restShape) && !restHidden;
}

// Works on a copy, leaving the stored layout untouched. The type field can also change height: 30
// with a growth of -40 ends at 0, not below.
std::optional<platform::Rect> NotchView::riding(const std::string& key) const {
    auto found = controls.find(key);
    if (found == controls.end()) return std::nullopt;
    platform::Rect r = found->second;
    if (key == "typeField") {
        auto growth = rideOffsets.find(rowGrowthKey);
        if (growth != rideOffsets.end() && growth->second != 0) r.height = std::max(0.0, r.height + growth->second);
    }
    auto offset = rideOffsets.find(key);
    if (offset != rideOffsets.end() && offset->second != 0) r.y += offset->second;
    return r;
}

void NotchView::arriving(platform::GraphicsContext& context, const std::string& key, const std::function<void()>& body) const {
    auto found = arrivalAlpha.find(key);
    if (found == arrivalAlpha.end()) {
        body();
        return;
    }
    double alpha = found->second;
    // Written as a negation so that a NaN alpha skips the body too.
    if (!(alpha > 0.001)) return;
    context.save();
    context.beginTransparencyGroup();
    body();
    context.endTransparencyGroup(alpha);
    context.restore();
}

void NotchView::fade(platform::GraphicsContext& context, double alpha, const std::function<void()>& body) {
    alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
    if (alpha <= 0.001) return;
    // Near full opacity the body is drawn directly, which spares the group.
    if (alpha >= 0.999) {
        body();
        return;
    }
    context.save();
    context.beginTransparencyGroup();
    body();
    context.endTransparencyGroup(alpha);
    context.restore();
}

// Recording comes in addition to the real invalidation, which is forwarded either way.
void NotchView::setNeedsDisplayInRect(const platform::Rect& rect) {
    if (dirtyProbe) dirtyProbe->push_back(rect);
    platform::View::setNeedsDisplayInRect(rect);
}

// A failed load replaces any earlier logo with null, and drawLogo then paints nothing.
void NotchView::loadLogo(const std::string& path) { logo = VeskMotionAsset::load(path); }

void NotchView::drawLogo(platform::GraphicsContext& context, const platform::Rect& rect, double alpha) const {
    if (!(alpha > 0.01) || !(rect.width > 2) || !(rect.height > 2) || !logo) return;
    // Left empty under reduced motion, which asks the asset for its still pose.
    std::optional<double> time;
    if (!tokens.reducedMotion) time = logoTime;
    logo->draw(context, rect, alpha, time, tokens.isLightSurface());
}

} // namespace notch
