/*
 * Follows the compose row while the shape spring moves the bar's height and keeps the worst error
 * of each kind. `glide` leaves the stepping, the frame count, the crop and the alpha to `run`,
 * which calls `measure` back with the surface as it then stands. `measure` folds what it reads
 * into one GlideRun, so a single bad frame stays visible in the result. The GlideTrail lives as
 * long as the run, because the disc comparison needs the previous measured frame.
 */
#include "notch-surface/selfcheck/Glide.h"

#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/ComposeFieldView.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace notch::selfcheck {
namespace {

constexpr double liveEdgeInset = 18;

double channelOffset(const Surface& surface, const char* key) {
    const auto ride = rideMark(surface, key);
    return ride ? ride->offset : 0;
}

// The frame-to-frame part: the previous disc centre and bar height.
struct GlideTrail {
    std::optional<double> discMid;
    std::optional<double> barH;
};

void measure(const Surface& surface, GlideRun& result, GlideTrail& trail) {
    const auto row = surface.snapshot().layout.control("typeField");
    const platform::ScrollView* scroll = composeRow(surface);
    const double x = channelOffset(surface, "typeField");
    const double hr = channelOffset(surface, "typeField.height");
    if (std::fabs(hr) > 0.01) result.rode = true;
    const double barH = surface.spring().cur[2];
    // With a bar 200 high the row's bottom belongs at 182; a row resting at 180, ridden by -3 and
    // 4 points taller, ends at 181 and scores 1.
    result.edgeErrPt = std::max(result.edgeErrPt, std::fabs(x + row->maxY() + hr - (barH - liveEdgeInset)));
    const double ride = surface.rideOffset("typeField");
    for (const auto& pinned : surface.rides().pinnedRest)
        if (pinned.view.get() == scroll) {
            // The pinned entry is matched by view identity; without a match this error keeps its
            // earlier value.
            result.lineOneErrPt = std::max(result.lineOneErrPt, std::fabs(scroll->frame().minY() - (ride + pinned.restY)));
            break;
        }
    result.textScrollPt = std::max(result.textScrollPt, std::fabs(scroll->contentView().bounds().y));
    const auto field = surface.compose().composeFieldView.lock();
    if (const auto& rest = surface.rides().composeFieldRest; field && rest) {
        const platform::Rect f = field->frame();
        // Clamped because a height ride below minus the rest height would ask for a negative fill.
        const double height = std::max(0.0, surface.rideOffset("typeField.height") + rest->height);
        result.fillErrPt =
            std::max({result.fillErrPt, std::fabs(f.height - height), std::fabs(f.minY() - (ride + rest->minY()))});
    }
    if (const auto* disc = FilmLab::sendDisc(surface.content())) {
        // A disc that moves 5 points while the bar grows 3 scores 2; one that moves less than the
        // bar gives a negative value, which the maximum drops.
        const double mid = disc->frame().midY();
        if (trail.discMid && trail.barH)
            result.discSnapPt = std::max(result.discSnapPt, std::fabs(mid - *trail.discMid) - std::fabs(barH - *trail.barH));
        trail.discMid = mid;
    } else {
        // Forgetting the centre keeps a disc that vanishes and returns elsewhere from counting as
        // a jump.
        trail.discMid.reset();
    }
    trail.barH = barH;
}

} // namespace

GlideRun glide(Surface& surface, int frames) {
    GlideRun result;
    GlideTrail trail;
    // The ride stepper measures the crop and the alpha, and calls back only on
    // frames with the row's rest and its scroll view, as a glide measures.
    const RideRun ride = run(surface, std::nullopt, frames, [&](Surface& s) { measure(s, result, trail); });
    result.frames = ride.frames;
    result.cropPt = ride.cropPt;
    result.minAlpha = ride.minAlpha;
    return result;
}

} // namespace notch::selfcheck
