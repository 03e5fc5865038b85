/*
 * Makes the run's shared surfaces on first use and keeps them with the frame, so that later
 * sections meet the state earlier ones left. `liveFixtures` comes first in any section, since the
 * surface makers need the machine it holds. The two config builders return a new JSON message on
 * each call, which a caller may change freely.
 */
#include "notch-surface/selfcheck/LiveFixtures.h"

#include "notch-surface/selfcheck/HostSurface.h"
#include "notch-surface/surface/Surface.h"

namespace notch::selfcheck {

LiveFixtures& liveFixtures(Frame& frame) {
    // Owned by the frame through a shared pointer, so the returned reference lasts as long as the
    // frame keeps it.
    if (!frame.live) frame.live = std::make_shared<LiveFixtures>();
    return *frame.live;
}

Surface& pearlSurface(LiveFixtures& live) {
    if (!live.pearl) live.pearl = live.machine.makeSurface();
    return *live.pearl;
}

std::unique_ptr<Surface> freshSurface(LiveFixtures& live, bool still) {
    auto surface = live.machine.makeSurface();
    surface->handle(surfaceGeometryMessage(982));
    // With `still` false no config is sent at all, and the surface keeps its own defaults.
    if (still) surface->handle({{"t", "config"}, {"tokens", {{"reducedMotion", true}}}});
    return surface;
}

platform::Json composeSurfaceConfig() {
    return {
        {"t", "config"},
        {"tokens",
         {{"colors",
           {{"surface", "#000000"}, {"ink", "#f4f1ea"}, {"serifInk", "#ffffff"}, {"accent", "#16a394"}, {"muted", "#9ba3ae"}}},
          {"fonts", {{"ui", "Geist"}, {"serif", "Newsreader"}}},
          {"reducedMotion", true}}},
        {"strings", {{"typePlaceholder", "Ask Vesk"}, {"escKey", "esc"}, {"escTail", "to close"}}}};
}

platform::Json fixtureConfig(bool motion) {
    return {
        {"t", "config"},
        {"tokens",
         {{"colors",
           {{"surface", "#000000"}, {"ink", "#f4f1ea"}, {"serifInk", "#ffffff"}, {"accent", "#16a394"}, {"muted", "#9ba3ae"}}},
          {"fonts", {{"ui", "Geist"}, {"serif", "Newsreader"}}},
          {"reducedMotion", !motion},
          {"reducedTransparency", false}}},
        {"strings",
         {{"send", "Send"},
          {"sending", "Sending…"},
          {"clearAll", "Clear all"},
          {"retry", "Try again"},
          {"openSettings", "Open Settings"},
          {"join", "Join"}}}};
}

} // namespace notch::selfcheck
