/*
 * Paints up to three companion cards into a bitmap and compares pixel strengths with values worked
 * out from the translucent layers that lie there. One helper builds a view with its model and
 * control frames, another paints it, and a third combines the layers' alphas. Tests change the
 * view between building and painting. Single pixels are read as 0 to 1, but the strongest alpha of
 * an area is read as 0 to 255, hence the factor 255 in some expectations.
 */
#include "CompanionTestSupport.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;
using test::Canvas;

// Cards are 52 high and 60 apart, so the third ends at y = 182, inside the 200-point canvas.
Rect card(int j) { return {10, 10 + 60.0 * j, 360, 52}; }
Rect tile(int j) { return {card(j).minX() + 8, card(j).minY() + 8, 36, 36}; }
Rect act(int j) { return {card(j).maxX() - 80, card(j).minY() + 12, 70, 28}; }

// Only the first `framed` cards get a frame of their own. The frames for icon, title, sub and
// action are set for all three, so a missing card frame is the sole difference.
std::shared_ptr<NotchView> cardsView(int framed) {
    auto view = test::companionView(400, 200);
    CompanionView model;
    for (int j = 0; j < 3; ++j) {
        CompanionView::LiveCard c;
        c.id = std::to_string(j);
        c.title = "Table for two";
        c.sub = "Friday 8 pm";
        c.icon = "cal";
        // The last card has no action text, which the capsule test relies on.
        c.action = j == 2 ? "" : "Open";
        model.liveCards.push_back(c);
        std::string key = "cmp.card.";
        key += std::to_string(j);
        if (j < framed) view->controls[key] = card(j);
        view->controls[key + ".icon"] = tile(j);
        view->controls[key + ".title"] = {card(j).minX() + 52, card(j).minY() + 6, 200, 20};
        view->controls[key + ".sub"] = {card(j).minX() + 52, card(j).minY() + 28, 200, 18};
        view->controls[key + ".act"] = act(j);
    }
    view->companionView = model;
    return view;
}

platform::Bitmap paint(NotchView& view) {
    Canvas canvas(400, 200);
    // Dereferences the model, so the view must have one.
    view.drawCompanionCards(canvas.context, *view.companionView);
    return canvas.bitmap;
}

double stacked(std::initializer_list<double> alphas) {
    double clear = 1;
    for (double a : alphas) clear *= 1 - a;
    return 1 - clear;
}

TEST(CompanionCards, WorkingDotBreathes) {
    // These values fit 0.725 + 0.175 · sin(2πt / 1.4): the peak 0.9 comes at 0.35 s and the trough
    // 0.55 at 1.05 s. Reduced motion holds 0.7.
    EXPECT_NEAR(NotchView::cmpWorkingDotAlpha(0, false), 0.725, 1e-9);
    EXPECT_NEAR(NotchView::cmpWorkingDotAlpha(0.35, false), 0.9, 1e-9);
    EXPECT_NEAR(NotchView::cmpWorkingDotAlpha(1.05, false), 0.55, 1e-9);
    EXPECT_NEAR(NotchView::cmpWorkingDotAlpha(0.35, true), 0.7, 1e-9);

    struct Case {
        double time;
        bool reduced;
        double dot;
    } cases[] = {{0, false, 0.725}, {0.35, false, 0.9}, {0.35, true, 0.7}};
    for (const Case& c : cases) {
        auto view = cardsView(1);
        view->companionView->liveCards[0].working = true;
        view->cmpTime = c.time;
        view->tokens.reducedMotion = c.reduced;
        platform::Bitmap bitmap = paint(*view);
        // Card, tile and dot lie over each other at the tile's centre. At time 0 that is 1 - 0.92
        // × 0.9 × 0.275, about 0.77.
        EXPECT_NEAR(test::pixelAt(bitmap, tile(0).midX(), tile(0).midY()).alpha, stacked({0.08, 0.1, c.dot}), 6 / 255.0)
            << c.time;
        // Five points from the centre is just beyond the dot's radius of 4, so only card and tile
        // remain.
        EXPECT_NEAR(test::pixelAt(bitmap, tile(0).midX() + 5, tile(0).midY()).alpha, stacked({0.08, 0.1}), 6 / 255.0)
            << "an 8-point dot";
        Rect title{card(0).minX() + 52, card(0).minY() + 6, 200, 20};
        EXPECT_NEAR(test::maxAlpha(bitmap, title), stacked({0.08, 0.78}) * 255, 8) << "the working title at 78 per cent";
    }
}

TEST(CompanionCards, IdleCardShowsItsIconAndLightTitle) {
    auto view = cardsView(1);
    platform::Bitmap bitmap = paint(*view);
    EXPECT_GT(test::maxAlpha(bitmap, tile(0)), 240) << "the calendar symbol";
    EXPECT_GT(test::maxAlpha(bitmap, {card(0).minX() + 52, card(0).minY() + 6, 200, 20}), 250);
    // The sub line's ink is 55 per cent over the card's 8 per cent: 1 - 0.92 × 0.45, about 0.59.
    EXPECT_NEAR(test::maxAlpha(bitmap, {card(0).minX() + 52, card(0).minY() + 28, 200, 18}), stacked({0.08, 0.55}) * 255, 8);

    view->companionView->liveCards[0].icon = "no-such-icon";
    EXPECT_NEAR(test::maxAlpha(paint(*view), tile(0)), stacked({0.08, 0.1}) * 255, 2) << "an unknown icon leaves the tile empty";
}

TEST(CompanionCards, ThirdCardWithoutItsFrameIsNotDrawn) {
    auto view = cardsView(2);
    platform::Bitmap bitmap = paint(*view);
    EXPECT_GT(test::maxAlpha(bitmap, card(1)), 0);
    EXPECT_EQ(test::maxAlpha(bitmap, card(2)), 0);
}

TEST(CompanionCards, ActionCapsuleAndItsWash) {
    auto view = cardsView(3);
    view->cmpPressed = "cmp.card.1.act";
    platform::Bitmap bitmap = paint(*view);
    // Sampled 8 points in from the capsule's left end, clear of the centred label.
    auto edge = [&](int j) { return test::pixelAt(bitmap, act(j).minX() + 8, act(j).midY()).alpha; };
    EXPECT_NEAR(edge(0), stacked({0.08, 0.14}), 6 / 255.0);
    // The pressed wash adds a third layer: 1 - 0.92 × 0.86 × 0.88 is about 0.30, against 0.21 for
    // the others.
    EXPECT_NEAR(edge(1), stacked({0.08, 0.14, 0.12}), 6 / 255.0) << "only the pressed card";
    EXPECT_NEAR(edge(2), stacked({0.08, 0.14}), 6 / 255.0) << "an empty action keeps its capsule";
    // The maximum over the whole capsule equals its plain fill, so no label was drawn.
    EXPECT_NEAR(test::maxAlpha(bitmap, act(2)), stacked({0.08, 0.14}) * 255, 2);
}

} // namespace
} // namespace notch
