// Ten seconds of the small clocks at rest: the thinking animation (the 30 Hz
// pulse and the 60 Hz logo frames) and the companion's live shape (its 30 Hz
// clock), each tick with its marks and repaint regions, run through the loop's
// own timers. Goal: under 1 ms of main-thread time per animated second outside
// the paint pass ("per_animated_s").
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using platform::Json;

constexpr double animatedSeconds = 10;

class StillLogo final : public notch::VeskMotionAsset {
public:
    void draw(platform::GraphicsContext&, const platform::Rect&, double, std::optional<double>, bool) const override {}
};

Json viewMessage(const char* state, const Json& payload) {
    return {{"t", "view"}, {"epoch", 1}, {"turnId", "bench"}, {"seq", 1}, {"state", state}, {"payload", payload}};
}

void report(benchmark::State& state, double ticks, const char* name) {
    // Printed as a time: the loop's time for each second of animation.
    state.counters["per_animated_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * animatedSeconds,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters[name] = ticks / static_cast<double>(state.iterations());
}

void BM_ThinkingAnimation(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    notch::SurfaceLabAccess::view(rig.surface).logo = std::make_shared<StillLogo>();
    rig.surface.handle(viewMessage("thinking", {{"workingLine", "Reading your calendar"}}));
    rig.advance(3); // the shape comes to rest first
    if (!rig.surface.pulseRunning() || !rig.surface.logoRunning() || rig.surface.springRunning()) {
        state.SkipWithError("the thinking clocks are not the only ones running");
        return;
    }
    double pulses = 0;
    double frames = 0;
    for (auto _ : state) {
        double phase = rig.surface.clocks().pulsePhase;
        double logo = notch::Surface::logoElapsed;
        rig.advance(animatedSeconds);
        pulses += (rig.surface.clocks().pulsePhase - phase) * 30;
        frames += (notch::Surface::logoElapsed - logo) * 60;
    }
    report(state, pulses, "pulse_ticks");
    state.counters["logo_frames"] = frames / static_cast<double>(state.iterations());
}

void BM_CompanionLiveShape(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"config","tokens":{"design":"companion"}})"));
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    Json companion = {{"mode", "live"},
                      {"livePhase", "talking"},
                      {"liveCaption", "Booking the table for four"},
                      {"liveCards", {{{"id", "a"}, {"working", true}, {"title", "Booking"}, {"icon", "calendar"}}}}};
    rig.surface.handle(viewMessage("dormant", {{"companion", companion}}));
    rig.advance(3);
    if (rig.surface.snapshot().layout.companion != notch::CompanionDrawn::live || !rig.surface.companionClockRunning() ||
        rig.surface.pulseRunning() || rig.surface.springRunning()) {
        state.SkipWithError("the live shape's clock is not the only one running");
        return;
    }
    auto& levels = notch::SurfaceLabAccess::view(rig.surface).waveLevels;
    double ticks = 0;
    for (auto _ : state) {
        levels.push_back(0.6); // a level for the halo to follow
        double before = rig.surface.view().cmpTime;
        rig.advance(animatedSeconds);
        ticks += (rig.surface.view().cmpTime - before) * 30;
    }
    report(state, ticks, "clock_ticks");
}

BENCHMARK(BM_ThinkingAnimation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompanionLiveShape)->Unit(benchmark::kMillisecond);

} // namespace
