/*
 * Paints a hand-filled companion view into an offscreen bitmap over and over and times the passes.
 * No layout runs here: the model, the control rects and the wave levels are written straight into
 * the view before the loop. The live case draws the whole view tree, while the ear case calls the
 * ear's drawing alone. The clocks are frozen and cmpTime moves by one 120 fps frame per pass, so
 * the animation advances over content that stays the same.
 */
#include "notch-surface/view/NotchView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/ViewRendering.h"

#include <benchmark/benchmark.h>

#include <memory>

// The companion design's heaviest repaints at scale 2: the live call with its
// caption, switch and three cards, and the shimmering ear words. One 120 fps
// frame is 8.3 ms.
namespace {

using notch::CompanionDrawn;
using notch::CompanionView;
using notch::NotchView;

std::shared_ptr<NotchView> companionSurface(double width, double height, CompanionDrawn drawn) {
    auto view = std::make_shared<NotchView>(platform::Rect{0, 0, width, height});
    view->shapePath.addRoundedRect(view->bounds(), 22);
    view->surfaceAlpha = 1;
    view->companionDrawn = drawn;
    // Fixed clocks keep runs comparable: the live call starts 95,000 ms before 1.0e12, so its age
    // stays at 95 seconds.
    view->cmpNowMs = [] { return 1.0e12; };
    view->mediaNow = [] { return 0.0; };
    return view;
}

void paint(benchmark::State& state, NotchView& view) {
    // The pixel size is the bounds times the context's scale of 2, so 404 by 320 pt gives 808 by
    // 640 pixels; the factor here and the scale below must change together.
    platform::Bitmap bitmap(static_cast<int>(view.bounds().width * 2), static_cast<int>(view.bounds().height * 2));
    platform::GraphicsContext context(bitmap, 2);
    for (auto _ : state) {
        // Each pass starts from an empty bitmap; otherwise translucent drawing would build up over
        // the frame before.
        context.clearAll();
        platform::drawViewTree(view, context);
        view.cmpTime += 1.0 / 120;
        benchmark::ClobberMemory();
    }
}

void BM_PaintCompanionLiveWithCards(benchmark::State& state) {
    auto view = companionSurface(404, 320, CompanionDrawn::live);
    CompanionView model;
    model.liveLabel = "Calling Trattoria Lucca";
    model.liveStartedAt = 1.0e12 - 95'000;
    model.liveCaption = "They have a table at eight on Friday, by the window, and they can hold it until tomorrow noon if you "
                        "want me to confirm";
    for (int j = 0; j < 3; ++j) {
        CompanionView::LiveCard card;
        // Only the middle card is working, so one pass draws cards in both conditions.
        card.working = j == 1;
        card.title = "Table for two at eight";
        card.sub = "Friday, by the window";
        card.icon = "cal";
        card.action = "Open";
        model.liveCards.push_back(card);
    }
    view->companionView = model;
    // An uneven but repeatable wave between 0.3 and 0.8: for i = 1, 37 % 11 is 4 and the level is
    // 0.5.
    for (int i = 0; i < 64; ++i) view->waveLevels.push_back(0.3 + 0.5 * ((i * 37) % 11) / 10.0);
    auto& c = view->controls;
    c["cmp.earText"] = {20, 6, 120, 20};
    c["cmp.earR"] = {300, 6, 60, 20};
    c["cmp.live.cap"] = {12, 36, 380, 48};
    c["cmp.live.label"] = {26, 42, 170, 36};
    c["cmp.live.bars"] = {200, 48, 60, 24};
    c["cmp.live.type"] = {268, 44, 32, 32};
    c["cmp.live.mute"] = {304, 44, 32, 32};
    c["cmp.live.end"] = {340, 44, 32, 32};
    c["cmp.live.row"] = {12, 90, 380, 36};
    c["cmp.live.field"] = {26, 90, 320, 36};
    c["cmp.live.send"] = {358, 94, 28, 28};
    c["cmp.lswitch"] = {12, 132, 380, 34};
    c["cmp.lsw.seg"] = {12, 132, 330, 34};
    c["cmp.lsw.type"] = {15, 135, 100, 28};
    c["cmp.lsw.dict"] = {115, 135, 110, 28};
    c["cmp.lsw.talk"] = {225, 135, 100, 28};
    c["cmp.expand"] = {358, 135, 28, 28};
    c["cmp.live.caption"] = {18, 172, 368, 36};
    for (int j = 0; j < 3; ++j) {
        std::string key = "cmp.card.";
        key += std::to_string(j);
        // The cards start at 212, 248 and 284, and the last one ends at 318, just inside the 320
        // pt view.
        double y = 212 + 36.0 * j;
        c[key] = {12, y, 380, 34};
        c[key + ".icon"] = {18, y + 4, 26, 26};
        c[key + ".title"] = {52, y + 2, 220, 16};
        c[key + ".sub"] = {52, y + 18, 220, 14};
        c[key + ".act"] = {316, y + 5, 68, 24};
    }
    view->cmpEarText = "Vesk";
    paint(state, *view);
}

void BM_PaintCompanionShimmeringEar(benchmark::State& state) {
    auto view = companionSurface(240, 32, CompanionDrawn::status);
    CompanionView model;
    model.statusKind = CompanionView::StatusKind::working;
    model.statusText = "Booking a table";
    view->companionView = model;
    view->controls["cmp.earText"] = {10, 6, 150, 20};
    view->cmpEarText = "Booking a table for two";
    view->cmpEarIsLine = true;
    // Twice the 240 by 32 pt view, to match the scale of 2.
    platform::Bitmap bitmap(480, 64);
    platform::GraphicsContext context(bitmap, 2);
    for (auto _ : state) {
        context.clearAll();
        view->drawCompanionEar(context);
        view->cmpTime += 1.0 / 120;
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_PaintCompanionLiveWithCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintCompanionShimmeringEar)->Unit(benchmark::kMillisecond);
