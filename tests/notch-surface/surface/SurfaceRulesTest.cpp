/*
 * Checks the rules a Surface decides by, in two ways. Static functions are asked directly with
 * worked values, while whole surfaces are driven by JSON messages through handle() and read back
 * through snapshot(), view(), companion(), receipts() and spring(). SurfaceLabAccess writes state
 * directly where a test needs an exact combination, and the rule under test is then run by hand.
 * Message sequence numbers rise within a test, and time moves only when the rig's clock or loop is
 * advanced. The run mode, the emit tap and the default ICU locale belong to the whole process, so
 * the tests that change them put them back before they end.
 */
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <cmath>
#include <limits>
#include <string>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;
using Controls = Surface::Controls;

// GoogleTest builds a new fixture for each test, so no surface state, clock time or sequence
// number carries over from one test to the next.
class RulesFixture : public ::testing::Test {
protected:
    // Parses the line and hands it over synchronously, so a test can read the result on the next
    // statement.
    void send(const std::string& line) { surface.handle(Json::parse(line)); }
    // The epoch is fixed at 3, which leaves the turn and the sequence number as what a test
    // varies. The pieces are spliced in unescaped, so payload must itself be a valid JSON object.
    void view(const char* state, int seq, const char* turn = "t1", const std::string& payload = "{}") {
        send(std::string(R"({"t":"view","epoch":3,"turnId":")") + turn + R"(","seq":)" + std::to_string(seq) + R"(,"state":")" +
             state + R"(","payload":)" + payload + "}");
    }

    // Declared before the reference below, which binds to this rig's surface.
    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
};

// Walks one table through applyMaterial() and compares the view's visibility, effect, appearance
// and mask.
TEST_F(RulesFixture, MaterialFollowsTheEffectiveMaterialAndTheRestRule) {
    struct Case {
        const char* material;
        const char* state; // nullptr: dormant
        bool virtualIsland;
        double surfaceAlpha;
        bool restHidden;
        bool drop;
        bool shown;
        int effect;
        platform::Appearance appearance;
    };
    using platform::Appearance;
    // In rows with shown false, the effect and appearance are fillers that the loop doesn't
    // compare. The dormant rows differ by one condition at a time: alpha 0.02 hides the material
    // and 0.05 keeps it, a virtual island or an active drop keeps it even at 0.02, and restHidden
    // hides it on the island as well.
    const Case cases[] = {
        {"pearl", "hint", false, 1, false, false, true, 6, Appearance::aqua},
        {"clear", "hint", false, 1, false, false, true, 21, Appearance::darkAqua},
        {"darkGlass", "hint", false, 1, false, false, true, 13, Appearance::darkAqua},
        {"solid", "hint", false, 1, false, false, false, 0, Appearance::aqua},
        {"paper", "hint", false, 1, false, false, false, 0, Appearance::aqua},
        // At rest on a physical notch the material goes with the paint.
        {"darkGlass", nullptr, false, 0.02, false, false, false, 0, Appearance::aqua},
        {"darkGlass", nullptr, false, 0.05, false, false, true, 13, Appearance::darkAqua},
        {"darkGlass", nullptr, true, 0.02, false, false, true, 13, Appearance::darkAqua},
        {"darkGlass", nullptr, true, 0.02, true, false, false, 0, Appearance::aqua},
        {"darkGlass", nullptr, false, 0.02, false, true, true, 13, Appearance::darkAqua},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + (c.state ? c.state : "dormant") + " alpha " +
                     std::to_string(c.surfaceAlpha));
        // Each row gets a rig of its own, so a material or state set by an earlier row can't
        // decide a later one.
        testing::SurfaceRig fresh;
        Surface& s = fresh.surface;
        // Reduced transparency is pushed as false along with the material, so the workspace's own
        // setting does not decide the effective material.
        s.handle(Json::parse(std::string(R"({"t":"config","tokens":{"reducedTransparency":false,"material":")") + c.material +
                             R"("}})"));
        // A dormant row sends no view at all and relies on the state a new surface starts in.
        if (c.state) {
            s.handle(Json::parse(std::string(R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":")") + c.state +
                                 R"(","payload":{}})"));
        }
        // These fields are written after the messages, because handling a message may set them
        // again. applyMaterial() is then called by hand to judge exactly this combination.
        auto& v = SurfaceLabAccess::view(s);
        v.virtualIsland = c.virtualIsland;
        v.surfaceAlpha = c.surfaceAlpha;
        v.restHidden = c.restHidden;
        SurfaceLabAccess::assets(s).dropActive = c.drop;
        s.applyMaterial();
        EXPECT_EQ(!s.materialView().isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(s.materialView().material, c.effect);
            EXPECT_EQ(s.materialView().appearance, c.appearance);
            // The mask outline goes with visibility: a shown material has one, and a hidden
            // material must not keep the one it had.
            EXPECT_TRUE(s.materialView().maskOutline().has_value());
        } else {
            EXPECT_FALSE(s.materialView().maskOutline().has_value());
        }
    }
}

TEST(MaterialRules, HiddenAtRestAndJunctionScope) {
    // The bound is exclusive: 0.049 counts as hidden and 0.05 does not. Either flag alone keeps
    // the material even at alpha 0, and so does any state tried here other than dormant.
    EXPECT_TRUE(Surface::materialHiddenAtRest(SurfaceState::dormant, false, false, 0.049));
    EXPECT_FALSE(Surface::materialHiddenAtRest(SurfaceState::dormant, false, false, 0.05));
    EXPECT_FALSE(Surface::materialHiddenAtRest(SurfaceState::dormant, true, false, 0));
    EXPECT_FALSE(Surface::materialHiddenAtRest(SurfaceState::dormant, false, true, 0));
    EXPECT_FALSE(Surface::materialHiddenAtRest(SurfaceState::hint, false, false, 0));
    Rect notch{656, 0, 200, 32};
    // The notch rectangle comes back unchanged only with the first flag false and the second true;
    // the other two combinations tried give no scope.
    EXPECT_EQ(Surface::notchJunctionScope(false, true, notch), notch);
    EXPECT_EQ(Surface::notchJunctionScope(true, true, notch), std::nullopt);
    EXPECT_EQ(Surface::notchJunctionScope(false, false, notch), std::nullopt);
}

TEST_F(RulesFixture, MenuBarReadsStoreTheReachAndChangeOnlyBeyondHalfAPoint) {
    send(R"({"t":"geometry","displayId":1,"notchX":656,"notchWidth":200,"notchHeight":37})");
    EXPECT_FALSE(surface.companion().companionMenuReachUnknown); // until start()
    // A read that gave nothing is told apart from one that found no items: here the reach is
    // absent and also marked unknown.
    surface.menuBarRead(std::nullopt);
    EXPECT_TRUE(surface.companion().companionMenuReachUnknown);
    EXPECT_EQ(surface.companion().companionMenuReach, std::nullopt);

    // The reach is the right edge of the item furthest right, so 110 + 80 = 190, and a successful
    // read clears the unknown mark.
    surface.menuBarRead(std::vector<Rect>{{10, 0, 100, 24}, {110, 0, 80, 24}});
    EXPECT_FALSE(surface.companion().companionMenuReachUnknown);
    EXPECT_EQ(surface.companion().companionMenuReach, 190);

    // In the classic design a read only stores its value, changed or not.
    auto relayouts = surface.rides().relayoutCount;
    // The edge moves by 0.4, from 190 to 190.4. The new value is stored all the same, and the
    // relayout count must stay where it was.
    surface.menuBarRead(std::vector<Rect>{{10, 0, 100, 24}, {110, 0, 80.4, 24}});
    EXPECT_NEAR(*surface.companion().companionMenuReach, 190.4, 1e-9);
    EXPECT_EQ(surface.rides().relayoutCount, relayouts);

    // An empty list is a successful read: there is no reach, yet it is known that there is none.
    surface.menuBarRead(std::vector<Rect>{});
    EXPECT_EQ(surface.companion().companionMenuReach, std::nullopt);
    EXPECT_FALSE(surface.companion().companionMenuReachUnknown);

    // With a menu bar that hides itself, even a read that returned items counts as unknown, so the
    // edge at 110 is not stored.
    rig.menuBar.autoHides = true;
    surface.menuBarRead(std::vector<Rect>{{10, 0, 100, 24}});
    EXPECT_TRUE(surface.companion().companionMenuReachUnknown);
    EXPECT_EQ(surface.companion().companionMenuReach, std::nullopt);
}

TEST_F(RulesFixture, GeometryCapsTheIslandAndHangsTheWindowFromTheScreenTop) {
    // The cap holds for a virtual island only: 40 becomes 34 here, while the same height in the
    // next message, sent without the virtual flag, stays 40.
    send(R"({"t":"geometry","displayId":1,"notchHeight":40,"virtual":true})");
    EXPECT_EQ(surface.geo().notchHeight, 34);
    EXPECT_TRUE(surface.view().virtualIsland);
    send(R"({"t":"geometry","displayId":1,"notchHeight":40})");
    EXPECT_EQ(surface.geo().notchHeight, 40);
    const auto& layout = surface.snapshot().layout;
    const auto& frame = surface.window().frame();
    // On this screen, whose origin is 0, the window's x is the layout's relative x. Only its top
    // edge is tied to the screen's height.
    EXPECT_EQ(frame.x, layout.windowRelX);
    EXPECT_EQ(frame.maxY(), 982); // the screen's top edge, y up
    EXPECT_EQ(frame.width, layout.windowSize.width);
    // The spring already stands at the layout's shape, so a geometry message takes effect at once
    // and is not animated.
    EXPECT_EQ(surface.spring().cur, Surface::shapeOf(layout));
}

// With no screen to place it on, the window keeps a 640 by 500 frame at the origin. Layout must
// still give a usable width, and the spring must still start from that layout's shape.
TEST(SurfaceWithoutScreens, KeepsItsWindowFrameAndStillLaysOut) {
    testing::SurfaceRig rig(std::vector<platform::desktop::Screen>{});
    EXPECT_EQ(rig.surface.window().frame(), (Rect{0, 0, 640, 500}));
    EXPECT_GT(rig.surface.snapshot().layout.windowSize.width, 0);
    EXPECT_EQ(rig.surface.spring().cur, Surface::shapeOf(rig.surface.snapshot().layout));
}

TEST(MorphRules, KeepCarryAndCrossfade) {
    using S = SurfaceState;
    // With the optional arguments left out, thinking keeps its content across a repeat of the same
    // state and reply does not.
    EXPECT_TRUE(Surface::morphKeepsContent(S::thinking, S::thinking));
    EXPECT_FALSE(Surface::morphKeepsContent(S::reply, S::reply));

    // A reply is kept only when both flags hold and both offsets are under half a point in size.
    // 0.4 and -0.4 pass, while exactly 0.5 already fails.
    EXPECT_TRUE(Surface::morphKeepsContent(S::reply, S::reply, true, 0.4, -0.4, true));
    EXPECT_FALSE(Surface::morphKeepsContent(S::reply, S::reply, false, 0, 0, true));
    EXPECT_FALSE(Surface::morphKeepsContent(S::reply, S::reply, true, 0.5, 0, true));
    EXPECT_FALSE(Surface::morphKeepsContent(S::reply, S::reply, true, 0, 0, false));
    EXPECT_FALSE(Surface::morphKeepsContent(S::reply, S::error, true, 0, 0, true));

    // A row is carried between reply and error, in either direction, but not from a state to
    // itself or on to a notice. One false flag is enough to refuse it, and so is an offset of
    // -0.5, since the sign does not matter.
    EXPECT_TRUE(Surface::morphCarriesRow(S::reply, S::error, 0, 0, true, true, true, true));
    EXPECT_TRUE(Surface::morphCarriesRow(S::error, S::reply, 0.4, 0.4, true, true, true, true));
    EXPECT_FALSE(Surface::morphCarriesRow(S::reply, S::reply, 0, 0, true, true, true, true));
    EXPECT_FALSE(Surface::morphCarriesRow(S::error, S::notice, 0, 0, true, true, true, true));
    EXPECT_FALSE(Surface::morphCarriesRow(S::reply, S::error, 0, 0, true, true, false, true));
    EXPECT_FALSE(Surface::morphCarriesRow(S::reply, S::error, 0, -0.5, true, true, true, true));

    // The two maps differ by one kind of change per name: queued0 shifts by 0.4, queuedX by 20,
    // workingLine grows by one point, pendingOrb moves by 5 and transcript stays put.
    Controls from{{"queued0", {0, 10, 100, 20}},
                  {"queuedX", {0, 10, 100, 20}},
                  {"workingLine", {0, 40, 100, 20}},
                  {"pendingOrb", {0, 70, 10, 10}},
                  {"transcript", {0, 0, 100, 10}}};
    Controls to{{"queued0", {0, 10.4, 100, 20}}, {"queuedX", {0, 30, 100, 20}},   {"workingLine", {0, 40, 100, 21}},
                {"pendingOrb", {0, 75, 10, 10}}, {"transcript", {0, 0, 100, 10}}, {"queued1", {0, 90, 100, 20}}};
    // Growth counts as well as movement, which brings in workingLine. queuedX stays out although
    // it moved 20 points, and queued1 stays out because it has no earlier frame to fade from. The
    // expected names are in alphabetical order.
    EXPECT_EQ(Surface::crossfadesUnderReducedMotion(from, to, false), (std::vector<std::string>{"pendingOrb", "workingLine"}));
    // The flag adds transcript although its frame is the same in both maps.
    EXPECT_EQ(Surface::crossfadesUnderReducedMotion(from, to, true),
              (std::vector<std::string>{"pendingOrb", "transcript", "workingLine"}));

    // The last argument, 160, is the line above which changes matter. typeField starts at 200,
    // below it, so its move to 240 is ignored, and replyBody only grows downward from an unchanged
    // top.
    Controls before{{"replyBody", {10, 20, 200, 100}}, {"typeField", {10, 200, 200, 30}}};
    Controls grown{{"replyBody", {10, 20, 200, 140}}, {"typeField", {10, 240, 200, 30}}};
    EXPECT_FALSE(Surface::aboveTheStackMoved(before, grown, 160));
    Controls added = grown;
    // A control that appears above the line counts as a move, even though nothing that was there
    // before has shifted.
    added["copy"] = {10, 5, 20, 10};
    EXPECT_TRUE(Surface::aboveTheStackMoved(before, added, 160));
    // The top goes from 20 to 21 while the bottom edge stays at 160 as in the grown case, so it is
    // the top edge that decides.
    Controls topMoved{{"replyBody", {10, 21, 200, 139}}, {"typeField", {10, 240, 200, 30}}};
    EXPECT_TRUE(Surface::aboveTheStackMoved(before, topMoved, 160));
}

TEST(ShapeRules, ProbesAndShapes) {
    Controls reply{{"replyBody", {0, 10, 100, 50}}};
    // Both probes give the lower edge of replyBody, 10 + 50 = 60. Once a threadScroll is present
    // there is no pinned top, and the stack starts at the scroll's lower edge, 80.
    EXPECT_EQ(Surface::pinnedTop(reply), 60);
    EXPECT_EQ(Surface::stackTop(reply), 60);
    Controls thread{{"replyBody", {0, 10, 100, 50}}, {"threadScroll", {0, 0, 100, 80}}};
    EXPECT_EQ(Surface::pinnedTop(thread), std::nullopt);
    EXPECT_EQ(Surface::stackTop(thread), 80);
    Controls error{{"message", {0, 0, 100, 20}}, {"typeField", {0, 30, 100, 20}}};
    // The error row begins at typeField's y, but only when a message control stands beside it;
    // typeField alone gives no row.
    EXPECT_EQ(Surface::errorRowTop(error), 30);
    EXPECT_EQ(Surface::stackTop(error), 30);
    EXPECT_EQ(Surface::errorRowTop(Controls{{"typeField", {0, 30, 100, 20}}}), std::nullopt);

    // The slot is read only if everything after the prefix is digits: no digits, a trailing letter
    // or a minus sign gives no slot rather than a partial number.
    EXPECT_EQ(Surface::queuedSlot("queued12"), 12);
    EXPECT_EQ(Surface::queuedSlot("queued"), std::nullopt);
    EXPECT_EQ(Surface::queuedSlot("queued1a"), std::nullopt);
    EXPECT_EQ(Surface::queuedSlot("queued-1"), std::nullopt);
    EXPECT_TRUE(Surface::ridesInTheQuestion("pendingOrb"));
    EXPECT_FALSE(Surface::ridesInTheQuestion("queuedX"));

    // A difference of exactly 0.25 in a component is still the same target, and 0.26 is a new one.
    EXPECT_FALSE(Surface::targetChanged({0, 100, 30, 6, 10}, {0.25, 100, 29.75, 6, 10}));
    EXPECT_TRUE(Surface::targetChanged({0, 100, 30, 6, 10}, {0, 100, 30.26, 6, 10}));
    Rect notch{656, 0, 200, 32};
    // The magnet widens the notch by 18 on each side, 656 - 18 = 638 and 200 + 36 = 236, and
    // deepens it by 10. The nub is 24 wide and centred on the notch: 744 + 12 = 656 + 100.
    EXPECT_EQ(Surface::magnetShape(notch), (Surface::Shape{638, 236, 42, 8, 14}));
    EXPECT_EQ(Surface::bodyOutNub(notch), (Surface::Shape{744, 24, 4, 0, 2}));
    // Content is blanked only above 8, not at 8, and the flag prevents it at any distance tried.
    EXPECT_TRUE(Surface::morphBlanksContent(8.1, false));
    EXPECT_FALSE(Surface::morphBlanksContent(8, false));
    EXPECT_FALSE(Surface::morphBlanksContent(20, true));

    // A who that is not a string counts as absent, so the 5 does not make the notification full.
    // Each payload in the list below has just one field, and that one is enough.
    EXPECT_TRUE(Surface::isEmptyNotif(Json::parse(R"({"count":0,"items":[],"message":"","who":5})")));
    for (const char* full :
         {R"({"draftSliver":true})", R"({"count":1})", R"({"items":[{}]})", R"({"message":"x"})", R"({"who":"y"})"}) {
        EXPECT_FALSE(Surface::isEmptyNotif(Json::parse(full))) << full;
    }
}

TEST_F(RulesFixture, AnEmptyNotificationRestsAsDormant) {
    // The view message names notif, yet the snapshot must hold dormant, so later rules treat the
    // surface as being at rest.
    view("notif", 1, "t1", R"({"count":0})");
    EXPECT_EQ(surface.snapshot().state, SurfaceState::dormant);
}

TEST(Receipts, InstantAndStamp) {
    // receiptAt is in milliseconds and the instant in seconds: 1500 gives 1.5. Zero, negative,
    // string and missing values all give no instant.
    EXPECT_EQ(Surface::receiptInstant(Json::parse(R"({"receiptAt":1500})")), 1.5);
    for (const char* none : {R"({"receiptAt":0})", R"({"receiptAt":-5})", R"({"receiptAt":"1500"})", "{}"}) {
        EXPECT_EQ(Surface::receiptInstant(Json::parse(none)), std::nullopt) << none;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The ICU default locale is shared by the whole process, so the earlier one is kept here and
    // restored in the last line for the tests that follow.
    auto before = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    // One fixed instant is formatted twice, so only the locale can account for the change from a
    // 12-hour to a 24-hour stamp.
    EXPECT_EQ(Surface::clockStamp(Surface::fixtureClock()), "2:47pm");
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    EXPECT_EQ(Surface::clockStamp(Surface::fixtureClock()), "14:47");
    icu::Locale::setDefault(before, status);
}

TEST_F(RulesFixture, AReceiptKeepsItsFirstStampWithinTheTurn) {
    const std::string receipt = R"({"actionReceipt":"Sent"})";
    view("reply", 1, "t1", receipt);
    auto first = surface.receipts().receiptStamp;
    EXPECT_FALSE(first.empty());
    for (int seq = 2; seq <= 3; ++seq) {
        // An hour passes before each repeat, so a stamp taken anew would read differently from the
        // first.
        rig.clock.advance(3600);
        view("reply", seq, "t1", receipt);
        EXPECT_EQ(surface.receipts().receiptStamp, first);
    }
    // A new turn takes a new stamp, by now two hours after the first. A view without a receipt
    // then clears both the stamp and the key that recognises a repeat.
    view("reply", 4, "t2", receipt);
    EXPECT_NE(surface.receipts().receiptStamp, first);
    view("reply", 5, "t2");
    EXPECT_TRUE(surface.receipts().receiptStamp.empty());
    EXPECT_TRUE(surface.receipts().lastReceiptKey.empty());
}

TEST_F(RulesFixture, SnapshotsKeepOnlyWhatCrossesThem) {
    view("reply", 1, "t1", R"({"replyText":"the answer"})");
    // The error arrives with an empty payload, so the reply text found under it can only come from
    // the snapshot before it. Going dormant drops it.
    view("error", 2);
    ASSERT_TRUE(surface.snapshot().threadUnderError.has_value());
    EXPECT_EQ((*surface.snapshot().threadUnderError)["replyText"], "the answer");
    view("dormant", 3);
    EXPECT_FALSE(surface.snapshot().threadUnderError.has_value());

    // The stored copy of a reply is cut at 20,000 characters, so 5,000 of these are dropped.
    std::string longReply(25'000, 'a');
    view("reply", 4, "t1", Json{{"replyText", longReply}}.dump());
    EXPECT_EQ(surface.snapshot().replyText.size(), 20'000u);

    // The wave message uses the same rising sequence as the views. Its level survives another
    // listening view in turn t1 and is cleared when t2 begins.
    send(R"({"t":"view","epoch":3,"turnId":"t1","seq":5,"state":"listening","payload":{}})");
    send(R"({"t":"wave","epoch":3,"turnId":"t1","seq":6,"level":0.5})");
    send(R"({"t":"view","epoch":3,"turnId":"t1","seq":7,"state":"listening","payload":{}})");
    EXPECT_EQ(surface.view().waveLevels.size(), 1u);
    send(R"({"t":"view","epoch":3,"turnId":"t2","seq":8,"state":"listening","payload":{}})");
    EXPECT_TRUE(surface.view().waveLevels.empty());
}

TEST(ScrolledPayload, SetOrRemoved) {
    EXPECT_EQ(Surface::withScrolled(Json::parse(R"({"a":1})"), true), Json::parse(R"({"a":1,"scrolled":true})"));
    // False removes the key instead of storing false, so the result equals a payload that never
    // had it.
    EXPECT_EQ(Surface::withScrolled(Json::parse(R"({"a":1,"scrolled":true})"), false), Json::parse(R"({"a":1})"));
}

} // namespace
} // namespace notch

namespace notch {
namespace {

TEST(SurfaceStart, ConnectsTheSurfaceToItsEnvironmentUntilItGoes) {
    testing::SurfaceRig rig;
    // Set before the surface under test exists, so start() must pick up the dark appearance
    // without a change notice.
    rig.workspace.setDarkAppearance(true);
    rig.workspace.setReduceTransparency(false);
    // The rig holds a surface of its own that is not started here, so the count is taken relative
    // to what is already there.
    auto monitorsBefore = rig.app.eventMonitors().count();
    {
        // A second surface on the same rig, in a block of its own, so that it is destroyed while
        // the workspace, application and loop live on.
        Surface surface(rig.loop, rig.app, rig.menuBar);
        EXPECT_FALSE(surface.window().isVisible());
        surface.start();
        EXPECT_TRUE(surface.window().isVisible());
        EXPECT_TRUE(surface.companion().companionMenuReachUnknown);
        EXPECT_EQ(rig.app.eventMonitors().count(), monitorsBefore + 4);
        EXPECT_FALSE(surface.tokens().systemPrefersLight);

        // Each system change is measured against this count, which tells a setting that is merely
        // stored from one that also lays out again.
        auto relayouts = surface.rides().relayoutCount;
        rig.workspace.setDarkAppearance(false);
        EXPECT_TRUE(surface.tokens().systemPrefersLight);
        EXPECT_TRUE(surface.view().tokens.systemPrefersLight);
        EXPECT_EQ(surface.rides().relayoutCount, relayouts + 1);

        // Reduce motion alone lays nothing out again; reduce transparency does.
        rig.workspace.setReduceMotion(true);
        EXPECT_TRUE(surface.tokens().reducedMotion);
        EXPECT_EQ(surface.rides().relayoutCount, relayouts + 1);
        rig.workspace.setReduceTransparency(true);
        EXPECT_TRUE(surface.tokens().reducedTransparency);
        EXPECT_EQ(surface.rides().relayoutCount, relayouts + 2);

        // A value the host pushed is never overridden by the system.
        surface.handle(Json::parse(R"({"t":"config","tokens":{"reducedTransparency":true}})"));
        rig.workspace.setReduceTransparency(false);
        EXPECT_TRUE(surface.tokens().reducedTransparency);
        rig.advance(1);
    }
    // Destruction must take back all four event monitors that start() added.
    EXPECT_EQ(rig.app.eventMonitors().count(), monitorsBefore);
    rig.workspace.setDarkAppearance(true); // no surface left to tell
    // Runs the loop on with the surface gone, so that any timer still due fires here and not in
    // another test.
    rig.advance(6);
}

} // namespace
} // namespace notch

namespace notch {
namespace {

// The offline modes build surfaces of their own: a fixed companion clock, no
// material, no reports.
TEST(OfflineSurface, RunsOnTheLabClockWithoutMaterialOrReports) {
    std::vector<Json> sent;
    // The tap holds a reference to this local vector, so it has to be cleared before the test
    // returns.
    emitTap = [&sent](const Json& object) { sent.push_back(object); };
    // Set before the rig is built, because the surface's clock already depends on the mode.
    runMode = RunMode::snapshot;
    {
        testing::SurfaceRig rig;
        EXPECT_EQ(rig.surface.view().cmpNowMs(), 1'790'000'000'000.0);
        // In the normal mode darkGlass with a hint shows a material, as the table in the material
        // test has it; here it must stay hidden.
        rig.surface.handle(Json::parse(R"({"t":"config","tokens":{"material":"darkGlass","reducedTransparency":false}})"));
        rig.surface.handle(Json::parse(R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"hint","payload":{}})"));
        EXPECT_TRUE(rig.surface.materialView().isHidden());
        rig.surface.settleSpring(1000);
        EXPECT_FALSE(rig.surface.springRunning());
        // The move is marked as reported although nothing was sent, which the check on the empty
        // vector confirms.
        EXPECT_TRUE(rig.surface.spring().settledEmitted);
    }
    runMode = RunMode::normal;
    emitTap = nullptr;
    EXPECT_TRUE(sent.empty());
    // Built after the mode is back to normal, which shows that the fixed clock value belongs to
    // the offline mode.
    testing::SurfaceRig normal;
    EXPECT_NE(normal.surface.view().cmpNowMs(), 1'790'000'000'000.0);
}

} // namespace
} // namespace notch

namespace notch {
namespace {

TEST(Departures, ANotANumberInkEqualsNothing) {
    Surface::Departure a{{0, 0, 10, 10}, "line", 0.5, 0.2};
    EXPECT_EQ(a, a);
    auto b = a;
    // NaN compares unequal to itself, so a departure carrying one is unequal even to itself, and a
    // comparison will treat it as changed.
    b.ink = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(b == b);
    EXPECT_FALSE(a == b);
}

} // namespace
} // namespace notch

namespace notch {
namespace {

TEST(ScreenChanges, MoveTheWindowOnlyWhileTheGeometrysDisplayExists) {
    testing::SurfaceRig rig;
    rig.surface.start();
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    // The screen keeps its id and grows from 982 to 1117 points, so the window's top edge has to
    // follow.
    rig.server.setScreens({{1, {0, 0, 1728, 1117}, 2, 37, {}, {}}});
    EXPECT_EQ(rig.surface.window().frame().maxY(), 1117);

    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":9,"notchHeight":37})"));
    auto placed = rig.surface.window().frame(); // on the main screen, the display being unknown
    EXPECT_EQ(placed.maxY(), 1117);
    // Display 9 is still not among the screens, so the window keeps its top at 1117 even though
    // the main screen is now only 982 high.
    rig.server.setScreens({{1, {0, 0, 1512, 982}, 2, 37, {}, {}}});
    EXPECT_EQ(rig.surface.window().frame(), placed);
}

} // namespace
} // namespace notch

namespace notch {
namespace {

TEST(ComposeFocus, RepaintsTheFieldFillOnlyOnAChangeAndOnlyInsideTheContent) {
    testing::SurfaceRig rig;
    auto field = std::make_shared<ComposeFieldView>(Rect{0, 0, 200, 30});
    // The fill is painted on the field's layer, so the field is given one before it is handed to
    // the surface.
    field->setWantsLayer(true);
    SurfaceLabAccess::compose(rig.surface).composeFieldView = field;

    rig.surface.setComposeFocused(true); // not inside the content yet: only the flag
    EXPECT_TRUE(rig.surface.compose().composeFocused);
    EXPECT_FALSE(field->layer()->backgroundColor().has_value());

    SurfaceLabAccess::content(rig.surface).addSubview(field);
    // The flag is already true from the first call, so it must go to false first; setting true
    // again would be no change and would paint nothing.
    rig.surface.setComposeFocused(false);
    EXPECT_EQ(field->layer()->backgroundColor(), rig.surface.tokens().chrome(0.07));
    rig.surface.setComposeFocused(true);
    EXPECT_EQ(field->layer()->backgroundColor(), rig.surface.tokens().chrome(0.11));
    // Clear serves as a marker: a repaint would replace it with the focused fill, so finding it
    // intact shows that the call returned without painting.
    field->layer()->setBackgroundColor(platform::Color::clear());
    rig.surface.setComposeFocused(true); // the same value again does nothing
    EXPECT_EQ(field->layer()->backgroundColor(), platform::Color::clear());
}

} // namespace
} // namespace notch
