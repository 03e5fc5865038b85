// The pointer's hot paths. The fast poll runs 30 times a second for as long as
// the surface is shown, so a tick with the pointer far from the shape must cost
// next to nothing: goal under 2 µs. Every pointer move over the surface runs a
// cursor sync: goal under 20 µs, far inside a frame.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "platform/ui/WindowServer.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using platform::Json;
using platform::Point;

// A started surface showing a long reply, its shape at rest.
void standInReply(notch::testing::SurfaceRig& rig) {
    std::string text;
    while (text.size() < 2000) text += "The meeting moved to Thursday at ten, and the room is booked for an hour. ";
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    rig.surface.start();
    rig.surface.handle(
        {{"t", "view"}, {"epoch", 1}, {"turnId", "bench"}, {"seq", 1}, {"state", "reply"}, {"payload", {{"replyText", text}}}});
    rig.advance(3);
}

// A point of the notch view in global screen coordinates.
Point onScreen(notch::testing::SurfaceRig& rig, Point inView) {
    const auto& frame = rig.surface.window().frame();
    Point inWindow = notch::SurfaceLabAccess::view(rig.surface).convertTo(inView, nullptr);
    return {frame.x + inWindow.x, frame.y + inWindow.y};
}

// The pointer far below the shape with the window click-through: each tick reads
// the pointer, sees it moved, and stops at the reach test. The move between two
// far places is timed with it.
void BM_FastPollTickFar(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    standInReply(rig);
    const auto bounds = rig.surface.view().shapePath.bounds();
    const Point a = onScreen(rig, {bounds.minX() - 300, bounds.maxY() + 300});
    const Point b = onScreen(rig, {bounds.minX() - 301, bounds.maxY() + 300});
    rig.server.setMouseLocation(a);
    rig.surface.syncCursor();
    if (!rig.surface.window().ignoresMouseEvents()) {
        state.SkipWithError("the window should be click-through far from the shape");
        return;
    }
    const auto before = rig.surface.pointerTrack().lastPointerPos;
    bool flip = false;
    for (auto _ : state) {
        rig.server.setMouseLocation((flip = !flip) ? b : a);
        rig.surface.fastCursorTick();
    }
    if (rig.surface.pointerTrack().lastPointerPos != before) state.SkipWithError("a far tick synced the cursor");
}

// The same pointer and buttons as the last tick: only the read.
void BM_FastPollTickStill(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    standInReply(rig);
    const auto bounds = rig.surface.view().shapePath.bounds();
    rig.server.setMouseLocation(onScreen(rig, {bounds.minX() - 300, bounds.maxY() + 300}));
    rig.surface.fastCursorTick();
    for (auto _ : state) rig.surface.fastCursorTick();
}

// The pointer moving by a point over the painted reply: click-through, hover,
// pointer activity, panel hover and the copy chip each time.
void BM_SyncCursor(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    standInReply(rig);
    const auto bounds = rig.surface.view().shapePath.bounds();
    const Point a = onScreen(rig, {bounds.midX(), bounds.midY()});
    const Point b = onScreen(rig, {bounds.midX() + 1, bounds.midY()});
    rig.server.setMouseLocation(a);
    rig.surface.syncCursor();
    if (rig.surface.window().ignoresMouseEvents()) {
        state.SkipWithError("the pointer should be over the painted reply");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        rig.server.setMouseLocation((flip = !flip) ? b : a);
        rig.surface.syncCursor();
    }
}

BENCHMARK(BM_FastPollTickFar)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FastPollTickStill)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SyncCursor)->Unit(benchmark::kMicrosecond);

} // namespace
