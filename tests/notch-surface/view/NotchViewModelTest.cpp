/*
 * Covers the view's state and the small rules derived from it, mostly without painting. Tests set
 * public fields such as controls, rideOffsets or companionDrawn and then read the method that
 * combines them. The audit test instead follows a sequence of invalidations, which are kept in
 * dirtyProbe once it holds a value.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;

TEST(NotchViewModel, RidingMovesAndGrowsTheControlFrame) {
    struct Case {
        const char* name;
        std::string key;
        // An entry under the control's own key shifts y; one under "typeField.height" changes that
        // field's height. In the second case y goes from 20 to 25 and height from 30 to 42; in the
        // first, 30 - 40 is held at 0.
        std::map<std::string, double> offsets;
        std::optional<Rect> expected;
    };
    const Rect field{10, 20, 200, 30};
    const Case cases[] = {
        {"growth below zero", "typeField", {{"typeField.height", -40}}, Rect{10, 20, 200, 0}},
        {"growth and ride", "typeField", {{"typeField.height", 12}, {"typeField", 5}}, Rect{10, 25, 200, 42}},
        {"zero offset", "typeField", {{"typeField", 0}}, field},
        {"growth only for the field", "logo", {{"typeField.height", 12}, {"logo", 3}}, Rect{10, 23, 200, 30}},
        {"absent key", "missing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        NotchView view;
        view.controls = {{"typeField", field}, {"logo", field}};
        view.rideOffsets = c.offsets;
        EXPECT_EQ(view.riding(c.key), c.expected) << c.name;
    }
}

TEST(NotchViewModel, ArrivingDrawsAtTheArrivalAlpha) {
    auto run = [](std::optional<double> alpha) {
        test::Canvas canvas(10, 10);
        NotchView view;
        if (alpha) view.arrivalAlpha["orb"] = *alpha;
        // Tells a skipped body apart from one that ran but left nothing visible.
        bool ran = false;
        view.arriving(canvas.context, "orb", [&] {
            ran = true;
            canvas.context.fillRect({0, 0, 10, 10}, platform::Color::white());
        });
        return std::make_pair(ran, canvas.bitmap.pixel(5, 5).alpha);
    };
    // A key without an arrival entry draws at full alpha. At 0.001 the body is not called at all,
    // and at 0.5 its opaque white comes out half transparent.
    EXPECT_EQ(run(std::nullopt), std::make_pair(true, 1.0));
    EXPECT_FALSE(run(0.001).first);
    auto half = run(0.5);
    EXPECT_TRUE(half.first);
    EXPECT_NEAR(half.second, 0.5, 2.0 / 255);
}

TEST(NotchViewModel, TheAuditRecordsEveryInvalidationInOrder) {
    NotchView view(Rect{0, 0, 300, 40});
    view.setNeedsDisplayInRect({1, 1, 5, 5});
    view.setNeedsDisplay(true);
    EXPECT_FALSE(view.dirtyProbe) << "nothing is recorded without a probe";

    // Giving the optional a value starts the recording. A full invalidation is stored as the
    // view's bounds, and repeats are kept rather than merged.
    view.dirtyProbe.emplace();
    view.setNeedsDisplay(true);
    view.setNeedsDisplayInRect({1, 2, 3, 4});
    view.setNeedsDisplayInRect({5, 6, 7, 8});
    view.setNeedsDisplay(true);
    std::vector<Rect> expected{view.bounds(), {1, 2, 3, 4}, {5, 6, 7, 8}, view.bounds()};
    EXPECT_EQ(*view.dirtyProbe, expected);
    view.setNeedsDisplay(false);
    EXPECT_EQ(view.dirtyProbe->size(), 4u) << "clearing the flag records nothing";
}

TEST(NotchViewModel, ComputedProperties) {
    NotchView view;
    view.cmpThumbX = 0;
    view.cmpThumbToX = 100;
    EXPECT_FALSE(view.cmpThumbMoving()) << "no key, no thumb animation";
    view.cmpThumbKey = "cmp.sw";
    EXPECT_TRUE(view.cmpThumbMoving());
    // A remaining distance of 0.04 counts as arrived, yet a cmpThumbVW of 0.6 alone is enough to
    // report movement again.
    view.cmpThumbToX = 0.04;
    EXPECT_FALSE(view.cmpThumbMoving());
    view.cmpThumbVW = 0.6;
    EXPECT_TRUE(view.cmpThumbMoving());

    struct Case {
        std::optional<CompanionDrawn> drawn;
        bool island, hidden, visible;
    };
    // With nothing drawn by the companion, the virtual island decides. Rest, hover and status are
    // visible even without it, panel is not, and restHidden wins over an otherwise visible state.
    const Case cases[] = {
        {std::nullopt, false, false, false},          {std::nullopt, true, false, true},
        {CompanionDrawn::rest, false, false, true},   {CompanionDrawn::hover, false, false, true},
        {CompanionDrawn::status, false, false, true}, {CompanionDrawn::panel, false, false, false},
        {CompanionDrawn::live, true, false, true},    {CompanionDrawn::rest, true, true, false},
    };
    for (const Case& c : cases) {
        // The view is shared by all cases, so each turn sets all three inputs.
        view.companionDrawn = c.drawn;
        view.virtualIsland = c.island;
        view.restHidden = c.hidden;
        EXPECT_EQ(view.islandRestVisible(), c.visible);
    }

    view.queuedLines = {{"a", "first"}, {"b", "second"}};
    EXPECT_EQ(view.queuedTexts(), (std::vector<std::string>{"first", "second"}));
}

TEST(NotchViewModel, DefaultsAndLogo) {
    NotchView view;
    EXPECT_EQ(view.drawState, SurfaceState::dormant);
    // The surface starts fully transparent, while the swaps below start at 1, their finished
    // value, so a new view has no line change in progress.
    EXPECT_EQ(view.surfaceAlpha, 0);
    EXPECT_EQ(view.inlineAlpha, 1);
    EXPECT_EQ(view.workingLineSwap, 1);
    EXPECT_EQ(view.cmpEarSwap, 1);
    EXPECT_EQ(view.queuedPresence, 2);
    EXPECT_EQ(view.material, NotchMaterial::solid);
    // The clock is in milliseconds and runs from a fixed epoch; a value in seconds or one counted
    // from start-up would be far too small.
    EXPECT_GT(view.cmpNowMs(), 1.6e12);
    view.loadLogo("/nonexistent/folder/logo.json");
    EXPECT_FALSE(view.logo) << "a failed load leaves no logo";
}

} // namespace
} // namespace notch
