// The probes of the live-panel checks: colour readings, the pixel range of a
// drawn picture, the radius ladder walk, the notification collapse, and the
// shape surface's outline.
#include "notch-surface/layout/NotchShape.h"
#include "notch-surface/selfcheck/ColourProbes.h"
#include "notch-surface/selfcheck/InkProbes.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/ShapeProbes.h"
#include "notch-surface/selfcheck/ThreadProbes.h"
#include "notch-surface/selfcheck/WithLabKeysDisabled.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace notch::selfcheck {
namespace {

using platform::Color;

// A light neutral must be bright, nearly colourless and not fully transparent. With saturation as
// the channel spread over the largest channel, cream gives (0.957 - 0.918) / 0.957, about 0.04,
// and passes, while the green gives 0.6 and does not.
TEST(LivePanelProbes, ColourReadings) {
    struct Case {
        const char* name;
        std::optional<Color> colour;
        bool lightNeutral;
    } cases[] = {
        {"cream ink", Color::rgb(0.957, 0.945, 0.918, 1), true},
        {"white at 0.3", Color::grey(1, 0.3), true},
        {"fully transparent white", Color::grey(1, 0), false},
        {"saturated light green", Color::rgb(0.4, 1, 0.4, 1), false},
        {"dark ink", Color::grey(0.04, 1), false},
        {"unreadable", std::nullopt, false},
    };
    for (const auto& c : cases) EXPECT_EQ(lightNeutral(c.colour), c.lightNeutral) << c.name;
    // An unreadable colour reads as -1, outside the 0 to 1 range, so it cannot be mistaken for
    // black.
    EXPECT_EQ(lum(std::nullopt), -1);
    EXPECT_EQ(saturation(std::nullopt), -1);
    EXPECT_DOUBLE_EQ(lum(Color::rgb(0.2, 0.7, 0.1)), 0.7);
    EXPECT_NEAR(saturation(Color::rgb(1, 0.5, 0.5)), 0.5, 1e-12);
    // Black has a largest channel of 0, which would be the divisor; its saturation is defined as
    // 0.
    EXPECT_EQ(saturation(Color::black()), 0);
    // Differences of 0.005 in grey and alpha still count as the same ink, but an alpha of 0.92
    // against 1 does not.
    EXPECT_TRUE(sameInk(Color::grey(1, 0.92), Color::grey(0.995, 0.925)));
    EXPECT_FALSE(sameInk(Color::grey(1, 0.92), Color::white()));
}

TEST(LivePanelProbes, InkRangeReadsOnlyInkedPixels) {
    platform::Bitmap bitmap(40, 20); // 20 by 10 points at scale 2
    const platform::Size points{20, 10};
    EXPECT_FALSE(inkRange(bitmap, points, {0, 0, 20, 10})) << "all transparent";
    {
        // No scale is given, so these fills are in pixels, while the ranges asked for below are in
        // points. The left 20 pixel columns are dark and the right 20 light. The inner scope ends
        // the drawing before the bitmap is read.
        platform::GraphicsContext context(bitmap);
        context.fillRect({0, 0, 20, 20}, Color::grey(0.2, 1));
        context.fillRect({20, 0, 20, 20}, Color::grey(0.9, 1));
    }
    auto range = inkRange(bitmap, points, {0, 0, 20, 10});
    ASSERT_TRUE(range);
    EXPECT_NEAR(range->first, 0.2, 0.01);
    EXPECT_NEAR(range->second, 0.9, 0.01);
    // Ten points are 20 pixels, just the dark half, so the light half must not show up in the
    // maximum.
    auto left = inkRange(bitmap, points, {0, 0, 10, 10});
    ASSERT_TRUE(left);
    EXPECT_NEAR(left->second, 0.2, 0.01);
    EXPECT_FALSE(inkRange(bitmap, points, {0, 0, 20, 0.5})) << "no row fits";
    EXPECT_FALSE(inkRange(bitmap, points, {30, 30, 5, 5})) << "outside the picture";
}

// A corner is accepted when it is square, when it is half the view's height, or when it is a rung
// of the ladder. Radius 10 on a height of 20 is a capsule, but 7 on a height of 40 is neither half
// of it nor a rung. The offender is reported by its type name and radius.
TEST(LivePanelProbes, RadiusWalkListsOnlyOffLadderCorners) {
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, 200, 100});
    auto add = [&](platform::Rect frame, double radius) {
        auto child = std::make_shared<platform::View>(frame);
        child->setWantsLayer(true);
        child->layer()->setCornerRadius(radius);
        root->addSubview(child);
    };
    add({0, 0, 40, 20}, 10);  // a capsule follows its height
    add({0, 30, 40, 40}, 12); // a rung
    add({0, 80, 40, 40}, 7);  // off the ladder
    add({50, 0, 40, 40}, 0);  // square
    std::vector<std::string> offenders;
    walkRadii(*root, "root", offenders);
    EXPECT_EQ(offenders, std::vector<std::string>{"View=7.0"});
}

TEST(LivePanelProbes, EmptyNotificationsCollapseAndListsGetRows) {
    Frame frame;
    // The bar of the dormant rest layout is the yardstick: a payload collapses when it leaves the
    // notch at that size.
    const auto dormantBar = dormantRestLayout(frame).bar;
    for (const auto& payload : {platform::Json{{"count", 0}}, platform::Json{{"draftSliver", false}}, platform::Json::object()})
        EXPECT_TRUE(collapses(frame, dormantBar, payload)) << payload.dump();
    EXPECT_FALSE(collapses(frame, dormantBar, {{"count", 3}}));
    // An empty list gets no scroll area at all, not one with zero rows, so code that reads the
    // layout must ask for it first.
    const Layout none = listLayout(frame, 0);
    EXPECT_FALSE(none.has("notifScroll"));
    EXPECT_TRUE(none.notifRows.empty());
    EXPECT_EQ(listLayout(frame, 3).notifRows.size(), 3u);
}

// The bare outline is computed from the surface's own bar and radii, so the two paths can differ
// only by what was added to it. The six further elements appear when the material is light and the
// notch is real; a solid material or a virtual notch has none.
TEST(LivePanelProbes, TheShapeSurfaceCarriesJunctionCornersOnLightHardwareOnly) {
    Frame frame;
    LiveFixtures& live = liveFixtures(frame);
    struct Case {
        bool isVirtual;
        const char* material;
        std::size_t extra;
    } cases[] = {{false, "pearl", 6}, {false, "paper", 6}, {false, "solid", 0}, {true, "pearl", 0}};
    for (const auto& c : cases) {
        auto surface = shapeSurface(live, c.isVirtual, c.material);
        const Layout& layout = surface->snapshot().layout;
        const auto bare = notchShapePath(layout.bar, layout.flareR, layout.bottomR);
        EXPECT_EQ(surface->view().shapePath.elements().size(), bare.elements().size() + c.extra)
            << c.material << (c.isVirtual ? " island" : " notch");
    }
}

// In selftest mode the keys are off during the call and on afterwards, even if they were off
// before, as the second case shows: the old value is not restored. In snapshot mode the helper
// leaves the flag alone.
TEST(LivePanelProbes, LabKeysAreOffOnlyInsideTheSelfChecksProbe) {
    struct Case {
        RunMode mode;
        bool before;
        bool inside;
        bool after;
    } cases[] = {
        {RunMode::selftest, true, false, true}, {RunMode::selftest, false, false, true}, {RunMode::snapshot, true, true, true}};
    for (const auto& c : cases) {
        runMode = c.mode;
        labEnabled = c.before;
        EXPECT_EQ(withLabKeysDisabled([] { return labEnabled; }), c.inside);
        EXPECT_EQ(labEnabled, c.after);
    }
    // Both globals were changed by the loop and are put back by hand, for the tests that follow.
    runMode = RunMode::normal;
    labEnabled = false;
}

// The walk lists a matching view and still goes on into its children, so the nested rule is found
// right after its parent. The 90 wide view fails on width and the 1 point one on thickness.
TEST(LivePanelProbes, RulesAreHalfPointHairlinesOverAHundredWide) {
    platform::View root(platform::Rect{0, 0, 300, 300});
    auto outer = std::make_shared<platform::View>(platform::Rect{0, 0, 200, 0.5});
    auto inner = std::make_shared<platform::View>(platform::Rect{0, 0, 150, 0.5});
    auto narrow = std::make_shared<platform::View>(platform::Rect{0, 10, 90, 0.5});
    auto thick = std::make_shared<platform::View>(platform::Rect{0, 20, 200, 1});
    outer->addSubview(inner);
    root.addSubview(outer);
    root.addSubview(narrow);
    root.addSubview(thick);
    std::vector<const platform::View*> found;
    rules(root, found);
    // Pointers are compared, so the test pins which views were found and in what order, not just
    // how many.
    EXPECT_EQ(found, (std::vector<const platform::View*>{outer.get(), inner.get()}));
}

TEST(LivePanelProbes, APushedThreadBuildsTheLiveReplyIntoTheDocument) {
    // Only the offline modes take "scrolled" from the payload as it stands.
    runMode = RunMode::selftest;
    Frame frame;
    LiveFixtures& live = liveFixtures(frame);
    Surface& surface = pearlSurface(live);
    platform::Json history = platform::Json::array();
    // Speakers alternate, starting with the user at i = 0, so the thread ends on a "vesk" message
    // at i = 5.
    for (int i = 0; i < 6; ++i) history.push_back({{"who", i % 2 ? "vesk" : "user"}, {"text", "message " + std::to_string(i)}});
    pushThread(surface, live.pearlSeq, "t1", std::string("Sent"), history);
    // The push advances the counter kept in the fixtures, from 0 to 1, so later pushes to this
    // surface go on from there.
    EXPECT_EQ(live.pearlSeq, 1);
    EXPECT_EQ(surface.effectivePayload().value("actionReceipt", ""), "Sent");
    // The thread's live reply is looked up by its key among the built pieces, which shows it was
    // laid into the document and not just stored in the payload.
    EXPECT_TRUE(builtKeys(surface).count("replyBody"));
    runMode = RunMode::normal;
}

} // namespace
} // namespace notch::selfcheck
