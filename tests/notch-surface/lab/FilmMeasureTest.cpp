// The film measurement's two statics: the send disc search and the row resolve.
#include "notch-surface/lab/FilmLab.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace notch {
namespace {

using platform::Rect;
using Ride = Surface::RideChannel;

std::shared_ptr<platform::Button> button(const char* action) {
    auto b = std::make_shared<platform::Button>(Rect{0, 0, 10, 10});
    b->setAction(action);
    return b;
}

// The wanted button sits four levels down, and one of its ancestors is itself a button, so the
// search must neither stop at direct children nor treat a button as a leaf.
TEST(FilmSendDisc, FindsTheSubmitButtonNestedDeepAndPassesOverOthers) {
    platform::View root(Rect{0, 0, 100, 100});
    auto level1 = std::make_shared<platform::View>(Rect{0, 0, 50, 50});
    auto other = button("micTapped");
    auto level3 = std::make_shared<platform::View>(Rect{0, 0, 20, 20});
    auto disc = button("typeFieldSubmitted");
    level3->addSubview(disc);
    other->addSubview(level3); // a button with another action is searched inside
    level1->addSubview(other);
    root.addSubview(level1);
    EXPECT_EQ(FilmLab::sendDisc(root), disc.get());
}

// The layout tells the orders apart: first is a grandchild of the root inside deep, second a
// direct child added later. Pre-order reaches first, while a level-by-level search would return
// second.
TEST(FilmSendDisc, TheFirstInPreOrderWinsAndTheViewItselfIsNotTested) {
    platform::View root(Rect{0, 0, 100, 100});
    auto deep = std::make_shared<platform::View>(Rect{0, 0, 50, 50});
    auto first = button("typeFieldSubmitted");
    auto second = button("typeFieldSubmitted");
    deep->addSubview(first);
    root.addSubview(deep);
    root.addSubview(second);
    EXPECT_EQ(FilmLab::sendDisc(root), first.get());
    // This button carries the wanted action but has no subviews, so null shows that only
    // descendants are matched.
    EXPECT_EQ(FilmLab::sendDisc(*first), nullptr);
    platform::View empty(Rect{0, 0, 1, 1});
    EXPECT_EQ(FilmLab::sendDisc(empty), nullptr);
}

TEST(FilmRowResolve, ARowWithinOneFrameOfItsRideResolvesAndABiggerJumpSnaps) {
    const Ride before{21, -300, 0};
    const Ride after{18.5, -298.5, 0};
    const Rect a{0, 100, 300, 42};
    struct Case {
        std::optional<Rect> from, to;
        std::optional<Ride> rideBefore, rideAfter;
        double edge;
        double expected;
    };
    // In the first case the ride falls from 21 to 18.5, a step of 2.5, and the row's top moves
    // 2.4989 down while its bottom stays at 142, so that move is returned. A jump of 21 against
    // the same step gives 0. With the ride at rest, 0.9 of growth still resolves but 1.5 does not.
    // A missing rect or ride gives 0.
    const Case cases[] = {
        {a, Rect{0, 102.49888516557674, 300, 39.50111483442326}, before, after, 0, 2.4988851655767377},
        {a, Rect{0, 121, 300, 21}, before, after, 0, 0},
        {a, Rect{0, 121, 300, 21}, before, after, 40, 0},
        {a, Rect{0, 100, 300, 42.9}, Ride{0, 0, 0}, Ride{0, 0, 0}, 0, 0.9}, // a point of slack
        {a, Rect{0, 100, 300, 43.5}, Ride{0, 0, 0}, Ride{0, 0, 0}, 0, 0},
        {std::nullopt, a, before, after, 0, 0},
        {a, std::nullopt, before, after, 0, 0},
        {a, a, std::nullopt, after, 0, 0},
        {a, a, before, std::nullopt, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(FilmLab::rowResolve(c.from, c.to, c.edge, c.rideBefore, c.rideAfter), c.expected, 1e-6);
}

} // namespace
} // namespace notch
