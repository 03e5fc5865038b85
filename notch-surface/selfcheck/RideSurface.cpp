#include "notch-surface/selfcheck/RideSurface.h"

#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace notch::selfcheck {

using platform::Json;

std::unique_ptr<Surface> rideSurface(Frame& frame, bool reducedMotion) {
    auto surface = liveFixtures(frame).machine.makeSurface();
    surface->handle({{"t", "geometry"},
                     {"displayId", 0},
                     {"notchX", 663.0},
                     {"notchWidth", 185.0},
                     {"notchHeight", 32.0},
                     {"screen", {{"x", 0}, {"y", 0}, {"w", 1512}, {"h", 982}}}});
    surface->handle(
        {{"t", "config"},
         {"tokens",
          {{"colors",
            {{"surface", "#000000"}, {"ink", "#f4f1ea"}, {"serifInk", "#ffffff"}, {"accent", "#16a394"}, {"muted", "#9ba3ae"}}},
           {"fonts", {{"ui", "Geist"}, {"serif", "Newsreader"}}},
           {"material", "solid"},
           {"reducedMotion", reducedMotion},
           {"reducedTransparency", false}}},
         {"strings", {{"typePlaceholder", "Tell Vesk…"}, {"escKey", "esc"}, {"escTail", "to close"}}}});
    return surface;
}

void push(Surface& surface, int& seq, const std::string& turn, const Json& payload, const std::string& state) {
    surface.handle({{"t", "view"}, {"epoch", 1}, {"turnId", turn}, {"seq", ++seq}, {"state", state}, {"payload", payload}});
}

namespace {

void measure(Surface& surface, const platform::Rect& rest, const platform::ScrollView& row, RideRun& result) {
    const auto& rides = surface.rides().rides;
    const auto ride = rides.find("typeField");
    const double offset = ride == rides.end() ? 0 : ride->second.x;
    if (std::fabs(offset) > 0.01) result.rode = true;
    const double liveH = surface.spring().cur[2];
    result.edgeErrPt = std::max(result.edgeErrPt, std::fabs(offset + rest.maxY() - (liveH - 18)));
    for (const auto& pinned : surface.rides().pinnedRest)
        if (pinned.view.get() == &row) {
            result.viewErrPt = std::max(result.viewErrPt,
                                        std::fabs(row.frame().minY() - (pinned.restY + surface.rideOffset("typeField"))));
            break;
        }
    const auto& content = surface.content();
    const double h = content.frame().height;
    const auto* disc = FilmLab::sendDisc(content);
    const auto field = SurfaceLabAccess::compose(surface).composeFieldView.lock();
    result.cropPt = std::max({result.cropPt, row.frame().maxY() - h, disc ? disc->frame().maxY() - h : 0.0 - h,
                              field ? field->frame().maxY() - h : 0.0 - h});
    result.minAlpha = std::min({result.minAlpha, content.alphaValue(), surface.view().inlineAlpha});
}

} // namespace

RideRun run(Surface& surface, const std::optional<platform::Rect>& rowRest, int frames,
            const std::function<void(Surface&)>& each) {
    RideRun result;
    int steps = 0;
    for (;;) {
        const auto rest = rowRest ? rowRest : surface.snapshot().layout.control("typeField");
        auto* composeView = surface.composeView();
        auto* row = composeView ? composeView->enclosingScrollView() : nullptr;
        if (rest && row) {
            measure(surface, *rest, *row, result);
            if (each) each(surface);
        }
        if (!surface.springLive() || steps >= frames) break;
        surface.stepSpring(1.0 / 120);
        ++steps;
    }
    result.frames = steps;
    return result;
}

Json notifRows(int count) {
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back({{"message", "Row " + std::to_string(i) + ": Maya replied about the Q3 deck too"}, {"at", "2m"}});
    return {{"items", items}};
}

Json streamingPayload() {
    return {{"transcript", "pay the Acme invoice now"},
            {"replyText", "One moment. Paying Acme from your Visa ending 4242, it clears Thursday!"},
            {"streaming", true},
            {"typeRow", true}};
}

Json queuedStreamingPayload() {
    Json payload = streamingPayload();
    payload["queued"] = Json::array({{{"id", "q1"}, {"text", "did the Hollis shop order ship out yet?"}}});
    return payload;
}

bool blanked(const Surface& surface) {
    return surface.content().alphaValue() < 0.001 && surface.view().inlineAlpha < 0.001 && surface.rides().rides.empty();
}

bool inContent(const Surface& surface, const platform::View* view) {
    for (const platform::View* up = view; up; up = up->superview())
        if (up == &surface.content()) return true;
    return false;
}

} // namespace notch::selfcheck
