/*
 * Times whole-tree paints of a 520 by 140 pt view whose state, text and control rects are set by
 * hand, with no layout run. Each case starts from the same prepared surface, adds what its state
 * shows and hands the view to one shared paint loop. That loop moves orbTime on after each pass,
 * so animated parts are drawn at a new phase every time. The bare surface at the end is the floor
 * to set the others against.
 */
#include "notch-surface/view/NotchView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/ViewRendering.h"

#include <benchmark/benchmark.h>

#include <memory>

// Full paint passes of the notch view at scale 2, as a spring frame or an
// animation tick repaints the whole surface. One 120 fps frame is 8.3 ms.
namespace {

using notch::NotchView;
using notch::SurfaceState;
using notch::WorkingGlyph;

std::shared_ptr<NotchView> surface(SurfaceState state) {
    auto view = std::make_shared<NotchView>(platform::Rect{0, 0, 520, 140});
    view->shapePath.addRoundedRect(view->bounds(), 18);
    view->surfaceAlpha = 1;
    view->drawState = state;
    // Centred in the view: 160 + 200 / 2 is 260, half of 520.
    view->currentBar = {160, 0, 200, 32};
    return view;
}

void paint(benchmark::State& state, NotchView& view, double step) {
    // Sized for the 520 by 140 pt surface at scale 2; a change to that size must be made here too.
    platform::Bitmap bitmap(1040, 280);
    platform::GraphicsContext context(bitmap, 2);
    for (auto _ : state) {
        context.clearAll();
        platform::drawViewTree(view, context);
        // With the step of 1/30 that the cases pass, 30 iterations cover one second of animation,
        // however long the painting takes.
        view.orbTime += step;
        benchmark::ClobberMemory();
    }
}

// The glyph cases share the same rects and text, so a difference between their times comes from
// the glyph.
void PaintThinking(benchmark::State& state, WorkingGlyph glyph) {
    auto view = surface(SurfaceState::thinking);
    view->tokens.workingGlyph = glyph;
    view->animMode = 5;
    view->controls["logo"] = {24, 50, 28, 28};
    view->controls["thinkingText"] = {62, 54, 340, 20};
    view->workingLine = "Looking through the calendar for a quiet afternoon next week";
    paint(state, *view, 1.0 / 30);
}

void BM_PaintThinkingGlassWaveOrb(benchmark::State& state) { PaintThinking(state, WorkingGlyph::siriWave); }
void BM_PaintThinkingOrb(benchmark::State& state) { PaintThinking(state, WorkingGlyph::orb); }
void BM_PaintThinkingWeb(benchmark::State& state) { PaintThinking(state, WorkingGlyph::web); }

void BM_PaintReplyPendingAndDrop(benchmark::State& state) {
    auto view = surface(SurfaceState::reply);
    view->tokens.workingGlyph = WorkingGlyph::orb;
    // The pending orb and the drop state are both on, so one pass pays for the two together.
    view->pendingAnimated = true;
    view->controls["pendingOrb"] = {24, 60, 18, 18};
    view->controls["workingLine"] = {52, 61, 300, 16};
    view->workingLine = "Drafting the reply to Maren";
    view->dropActive = true;
    paint(state, *view, 1.0 / 30);
}

void BM_PaintListeningStrings(benchmark::State& state) {
    auto view = surface(SurfaceState::listening);
    view->tokens.listeningStyle = "strings";
    view->controls["wave"] = {40, 50, 300, 40};
    view->controls["listenText"] = {360, 50, 120, 40};
    // Levels run from 0.3 to 0.6, uneven but the same on every run: i = 1 gives 0.42.
    for (int i = 0; i < 64; ++i) view->waveLevels.push_back(0.3 + 0.3 * ((i * 37) % 11) / 10.0);
    paint(state, *view, 1.0 / 30);
}

} // namespace

BENCHMARK(BM_PaintThinkingGlassWaveOrb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintThinkingOrb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintThinkingWeb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintReplyPendingAndDrop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintListeningStrings)->Unit(benchmark::kMillisecond);
namespace {
// No control rects, text or wave levels are added to the prepared surface.
void BM_PaintBareSurface(benchmark::State& state) {
    auto view = surface(SurfaceState::thinking);
    paint(state, *view, 1.0 / 30);
}
} // namespace
BENCHMARK(BM_PaintBareSurface)->Unit(benchmark::kMillisecond);
