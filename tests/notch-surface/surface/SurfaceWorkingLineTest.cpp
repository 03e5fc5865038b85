// The working-line patch and its cross-fade.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;
using Patch = Surface::WorkingLinePatch;

// Checks how the surface decides that a view changed nothing but its working line, and how it then
// swaps the line without a full rebuild. The first tests call the static helpers: the strict JSON
// comparison, the payload test built on that strictness, the island's keys and the plan that
// compares two layouts. The fixture tests then send whole views and use the relayout and rebuild
// counters to tell a patch from a rebuild. The cross-fade is followed through the ink of its
// lines, on the rig's clock, so the times in a test have to be read against the driver's ticks.
TEST(WireEqual, JsonValuesCompareAsTheHostMeantThem) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"true", "1", false},
        {"false", "0", false},
        {"true", "true", true},
        {"[1,2]", "[1,2.0]", true},
        {"[1,2]", "[1,2.5]", false},
        {"[1,2]", "[1,2,3]", false},
        {"null", "null", true},
        {"null", "0", false},
        {R"({"a":true})", R"({"a":1})", false},
        {R"({"a":1,"b":"x"})", R"({"b":"x","a":1.0})", true},
        {R"({"a":1})", R"({"a":1,"b":2})", false},
        {R"("1")", "1", false},
        {"9007199254740993", "9007199254740992.0", false}, // exact, not through a double
        {"18446744073709551615", "-1", false},
        {"3", "3", true},
    };
    for (const auto& c : cases) {
        auto a = Json::parse(c.a);
        auto b = Json::parse(c.b);
        EXPECT_EQ(Surface::wireEqual(&a, &b), c.equal) << c.a << " vs " << c.b;
        // The comparison is tried both ways round, because a rule that looks at just one side's
        // type or keys would pass in one direction alone.
        EXPECT_EQ(Surface::wireEqual(&b, &a), c.equal) << c.b << " vs " << c.a;
    }
    auto one = Json(1);
    // A null pointer stands for a value that isn't there: two missing values are equal, a missing
    // one differs from a present one.
    EXPECT_TRUE(Surface::wireEqual(nullptr, nullptr));
    EXPECT_FALSE(Surface::wireEqual(&one, nullptr));
    EXPECT_FALSE(Surface::wireEqual(nullptr, &one));
}

TEST(WorkingLineOnlyChange, OnlyTheLineMayDiffer) {
    struct Case {
        const char* from;
        const char* to;
        bool only;
    };
    // A line that appears where there was none counts as a change, but the same line on both sides
    // gives false, since nothing is left to patch. In the last case true against 1 is a second
    // difference, so the answer is false although the line changed.
    const Case cases[] = {
        {R"({"workingLine":"a","x":1})", R"({"workingLine":"b","x":1})", true},
        {R"({"x":1})", R"({"workingLine":"b","x":1})", true},
        {R"({"workingLine":"a","x":1})", R"({"workingLine":"a","x":1})", false},
        {R"({"workingLine":"a","replyText":"p"})", R"({"workingLine":"b","replyText":"q"})", false},
        {R"({"workingLine":"a","x":true})", R"({"workingLine":"b","x":1})", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::workingLineOnlyChange(Json::parse(c.from), Json::parse(c.to)), c.only) << c.from << " → " << c.to;
    }
}

TEST(PaintedOnTheIsland, TheIslandsOwnKeys) {
    // A queued key needs digits right after the word, so queued0 and queued17 belong to the island
    // while the bare word and queuedX do not.
    for (const char* key : {"logo", "thinkingText", "queuedOverflow", "queued0", "queued17"}) {
        EXPECT_TRUE(Surface::paintedOnTheIsland(key)) << key;
    }
    for (const char* key : {"queued", "queuedX", "typeField", "workingLine"})
        EXPECT_FALSE(Surface::paintedOnTheIsland(key)) << key;
}

// The common starting point of the plan cases: a bar from 200 to 400, two keys painted on the
// island, one field that isn't, and a pending row. A case edits a copy, so the edit is the whole
// difference between the two layouts.
Layout thinkingLayout() {
    Layout layout;
    layout.windowSize = {600, 300};
    layout.bar = {200, 0, 200, 71};
    layout.notch = {250, 0, 100, 37};
    layout.controls = {{"logo", {250, 41, 26, 26}}, {"thinkingText", {284, 44, 80, 19}}, {"typeField", {210, 80, 180, 30}}};
    layout.threadRows = ThreadRows{{"live.pending", {0, 0, 100, 20}, "vesk", "Reading", {}}};
    return layout;
}

TEST(WorkingLinePatchPlan, ComparesTheTwoLayouts) {
    struct Case {
        const char* name;
        SurfaceState state;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(Layout&);
        Patch plan;
    };
    const Case cases[] = {
        {"nothing moved", SurfaceState::thinking, [](Layout&) {}, Patch::inPlace},
        {"the pending row's text", SurfaceState::reply,
         [](Layout& l) {
             // The key and the rectangle stay as they were and just the pending row's text
             // differs, which can be relabelled in place.
             l.threadRows = ThreadRows{{"live.pending", {0, 0, 100, 20}, "vesk", "Writing", {}}};
         },
         Patch::inPlace},
        {"island keys, same shape", SurfaceState::thinking, [](Layout& l) { l.controls["thinkingText"].width = 120; },
         Patch::inPlace},
        {"island keys, wider shape", SurfaceState::thinking,
         [](Layout& l) {
             l.controls["thinkingText"].width = 160;
             // The bar grows from 200 to 240 around the same centre, 300. With the bar unchanged
             // the same kind of text change is patched in place; the new shape raises the plan to
             // island.
             l.bar = {180, 0, 240, 71};
         },
         Patch::island},
        {"island keys in a reply", SurfaceState::reply, [](Layout& l) { l.controls["thinkingText"].width = 120; },
         Patch::rebuild},
        {"the compose field moved", SurfaceState::thinking, [](Layout& l) { l.controls["typeField"].y = 90; }, Patch::rebuild},
        {"a new queued bubble", SurfaceState::thinking,
         [](Layout& l) {
             // A bubble that wasn't in the first layout is still an island key, so with the bar
             // unchanged it needs no rebuild.
             l.controls["queued0"] = {210, 70, 100, 20};
         },
         Patch::inPlace},
        {"the window", SurfaceState::thinking,
         [](Layout& l) {
             // A window that grows from 300 to 320 forces a rebuild even though no control moved.
             l.windowSize = {600, 320};
         },
         Patch::rebuild},
        {"another row's text", SurfaceState::reply,
         [](Layout& l) {
             // The text is the same as before but the row's key is not, so this isn't the pending
             // row any longer and the plan falls back to a rebuild.
             l.threadRows = ThreadRows{{"live.vesk", {0, 0, 100, 20}, "vesk", "Reading", {}}};
         },
         Patch::rebuild},
        {"scrolling", SurfaceState::reply, [](Layout& l) { l.replyNeedsScroll = true; }, Patch::rebuild},
    };
    for (const auto& c : cases) {
        auto to = thinkingLayout();
        c.change(to);
        EXPECT_EQ(Surface::workingLinePatchPlan(thinkingLayout(), to, c.state), c.plan) << c.name;
    }
}

class SwapFixture : public ::testing::Test {
protected:
    SwapFixture() {
        send(R"({"t":"geometry","displayId":1,"notchHeight":37})");
        // Presence is set directly, so the surface counts as shown without a show message and the
        // jump that goes with it.
        SurfaceLabAccess::presence(surface).hidden = false;
    }

    void send(const std::string& line) { surface.handle(Json::parse(line)); }
    // The line goes into the JSON unescaped, so it mustn't contain quotes or backslashes. Passing
    // another turn makes the view belong to a new turn of the same epoch.
    void thinking(const std::string& line, const char* turn = "t1") {
        send(std::string(R"({"t":"view","epoch":3,"turnId":")") + turn + R"(","seq":)" + std::to_string(++seq) +
             R"(,"state":"thinking","payload":{"workingLine":")" + line + R"("}})");
    }
    double ink(const std::string& text) {
        // The map is kept in a local so that the iterator stays valid until its value is read. A
        // line that isn't being painted counts as 0 ink.
        auto all = surface.workingLineInk();
        auto found = all.find(text);
        return found == all.end() ? 0 : found->second;
    }

    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
    int seq = 0;
};

TEST_F(SwapFixture, AWorkingLineOnlyViewPatchesInPlaceAndCrossFades) {
    thinking("Reading every file in the project folder");
    surface.settleSpring(2000);
    // The counters are read once the first line is at rest, so a later difference can come only
    // from the second view.
    const auto relayouts = surface.rides().relayoutCount;
    const auto rebuilds = surface.rides().rebuildCount;
    thinking("Searching");
    EXPECT_EQ(surface.rides().relayoutCount, relayouts);
    EXPECT_EQ(surface.rides().rebuildCount, rebuilds);
    EXPECT_EQ(surface.snapshot().payload["workingLine"], "Searching");
    EXPECT_TRUE(surface.workingSwapLive());
    // Before the first tick the swap has made no progress, so the old line still has its full ink.
    EXPECT_EQ(ink("Reading every file in the project folder"), 1);
    // The driver ticks at 60 Hz: the line crosses over on the tick that reaches 0.12 s.
    rig.advance(0.07);
    // After 0.07 s four ticks have run, the fifth being due at 0.083 s. The progress is 4/60 over
    // 0.12, about 0.56, and not 0.07 over 0.12.
    EXPECT_NEAR(ink("Searching"), 4 / 60.0 / 0.12, 1e-9);
    rig.advance(0.04);
    // At 0.11 s six ticks have run, which makes 0.1 over 0.12, about 0.83.
    EXPECT_LT(ink("Searching"), 1);
    rig.advance(0.025);
    // At 0.135 s eight ticks have run. The seventh stood at 0.117 s, just short of the end, and
    // the eighth passes 0.12 s, so the ink stops at exactly 1.
    EXPECT_EQ(ink("Searching"), 1);
    EXPECT_FALSE(surface.workingSwapLive());
    EXPECT_EQ(surface.view().workingLineSwap, 1);
    EXPECT_FALSE(surface.view().workingLineWasRect.has_value());

    // An identical view is not patched: the full snapshot finds the same line.
    thinking("Searching");
    // One more rebuild is the expected price of a repeated view, since an unchanged line doesn't
    // qualify for the patch.
    EXPECT_EQ(surface.rides().rebuildCount, rebuilds + 1);
    EXPECT_FALSE(surface.workingSwapLive());
}

TEST_F(SwapFixture, AThirdLineWaitsBehindTheIntermediateOne) {
    thinking("Reading every file in the project folder");
    surface.settleSpring(2000);
    thinking("Searching");
    rig.advance(0.05);
    thinking("Writing");
    // The running swap keeps its incoming line and isn't restarted for the newest one, which would
    // make the text jump in the middle of the fade.
    EXPECT_EQ(surface.view().workingLineIn, std::optional<std::string>("Searching"));
    EXPECT_LT(surface.view().workingLineSwap, 1);
    // The first half-swap ends on the intermediate line...
    rig.advance(0.09);
    EXPECT_FALSE(surface.view().workingLineIn.has_value());
    EXPECT_EQ(surface.view().workingLineWas, "Searching");
    // About 0.14 s after the first swap began it is over and the second is on its way. The two
    // inks are complementary, so their sum is 1 wherever the second stands.
    EXPECT_NEAR(ink("Searching") + ink("Writing"), 1, 1e-9);
    // ...and the second runs to the newest.
    rig.advance(0.13);
    EXPECT_EQ(ink("Writing"), 1);
    EXPECT_FALSE(surface.workingSwapLive());
}

TEST_F(SwapFixture, ALineEqualToTheIntermediateOneDropsIt) {
    thinking("Reading every file in the project folder");
    surface.settleSpring(2000);
    thinking("Searching");
    rig.advance(0.05);
    thinking("Writing");
    // The newest line is again the one already fading in, so no second swap is needed and the
    // waiting step is dropped.
    thinking("Searching");
    EXPECT_FALSE(surface.view().workingLineIn.has_value());
    rig.advance(0.09);
    EXPECT_EQ(ink("Searching"), 1);
    // One swap length after the first change everything is at rest; with a second swap still
    // waiting, the driver would be live here.
    EXPECT_FALSE(surface.workingSwapLive());
}

TEST_F(SwapFixture, ReducedMotionOrANewTurnReplacesTheLineAtOnce) {
    thinking("Reading every file in the project folder");
    surface.settleSpring(2000);
    // The turn changes along with the line, and a line from another turn is not faded from.
    thinking("Searching", "t2");
    EXPECT_FALSE(surface.workingSwapLive());
    EXPECT_EQ(ink("Searching"), 1);
    send(R"({"t":"config","tokens":{"reducedMotion":true}})");
    // The turn stays t2 this time, so reduced motion alone explains the missing fade.
    thinking("Writing", "t2");
    EXPECT_FALSE(surface.workingSwapLive());
    EXPECT_EQ(ink("Writing"), 1);
}

TEST_F(SwapFixture, LandingCoversTheOldRectanglesAndStopsTheDriver) {
    thinking("Reading every file in the project folder");
    surface.settleSpring(2000);
    auto& view = SurfaceLabAccess::view(surface);
    // Giving the probe an empty vector turns the recording of dirty rectangles on; without a value
    // there would be nothing to read.
    view.dirtyProbe = std::vector<Rect>{};
    thinking("Searching");
    ASSERT_TRUE(view.workingLineWasRect.has_value());
    // Copied rather than referenced, because the view drops this rectangle when a swap ends.
    const Rect old = *view.workingLineWasRect;
    // Starting the swap marks areas too. They are thrown away so that the first entry comes from
    // the landing.
    view.dirtyProbe->clear();
    surface.landWorkingLineSwap();
    ASSERT_FALSE(view.dirtyProbe->empty());
    const Rect& covered = view.dirtyProbe->front();
    EXPECT_LE(covered.minX(), old.minX() - 2);
    // The covered area reaches at least 2 points past the old rectangle's left edge and 7 past its
    // bottom, so ink outside the text's own box is repainted as well.
    EXPECT_GE(covered.maxY(), old.maxY() + 7);
    EXPECT_FALSE(surface.workingSwapLive());
    // False tells the driver that there is nothing more to step.
    EXPECT_FALSE(surface.stepWorkingLineSwap(0.01));
}

} // namespace
} // namespace notch

namespace notch {
namespace {

TEST_F(SwapFixture, ThePendingRowAndItsAccessibilityElementTakeTheLine) {
    auto& reader = SurfaceLabAccess::reader(surface);
    auto& content = SurfaceLabAccess::content(surface);
    auto row = std::make_shared<PendingRowView>(Rect{0, 0, 200, 20});
    auto a11y = std::make_shared<platform::View>(Rect{0, 0, 200, 20});
    content.addSubview(row);
    content.addSubview(a11y);
    reader.pendingRowView = row.get();
    reader.pendingA11yView = a11y.get();
    // The raw string hands the backslash and n to the JSON parser, which turns them into a real
    // newline. Both ends are trimmed before the text reaches the row and its accessibility
    // element.
    SurfaceLabAccess::snapshot(surface).payload = Json::parse(R"({"workingLine":"  Looking it up \n"})");
    surface.relabelWorkingLine();
    EXPECT_EQ(row->line, "Looking it up");
    EXPECT_EQ(a11y->accessibilityLabel(), "Looking it up");
    // A number isn't a line. The row is then left empty, and both labels fall back to a fixed
    // sentence so that a screen reader still has something to say.
    SurfaceLabAccess::snapshot(surface).payload = Json::parse(R"({"workingLine":7})");
    surface.relabelWorkingLine();
    EXPECT_EQ(row->line, "");
    EXPECT_EQ(row->accessibilityLabel(), "Vesk is replying");
    EXPECT_EQ(a11y->accessibilityLabel(), "Vesk is replying");
}

TEST_F(SwapFixture, AViewThatOnlyRepeatsTheReactionsShownPatchesInPlace) {
    const Json stored = Json::parse(R"({"transcript":"q","transcriptMessageIds":["m1"],"workingLine":"Reading"})");
    auto view = [&](const Json& payload) {
        send(Json{{"t", "view"}, {"epoch", 3}, {"turnId", "t1"}, {"seq", ++seq}, {"state", "thinking"}, {"payload", payload}}
                 .dump());
    };
    view(stored);
    send(R"({"t":"reaction","assistantReaction":{"messageId":"m1","emoji":"👍","revision":"1","occurredAt":"t1"}})");
    surface.settleSpring(2000);
    // This is the stored payload with the known marks written into it, the form in which the host
    // might send it back.
    const Json shown = SurfaceLabAccess::reactions(surface).assistantReactions.project(stored, false);
    // Without this check the test could pass on a payload that carries no marks at all.
    ASSERT_TRUE(shown.contains("transcriptReactions"));
    const auto rebuilds = surface.rides().rebuildCount;
    view(shown);
    EXPECT_EQ(surface.rides().rebuildCount, rebuilds) << "the marks it carries are the ones already shown";
    EXPECT_EQ(surface.snapshot().payload, shown);

    Json other = shown;
    // One changed emoji is enough: the marks no longer match what is shown, so the view can't be
    // treated as a repeat.
    other["transcriptReactions"][0]["emoji"] = "🎉";
    view(other);
    EXPECT_EQ(surface.rides().rebuildCount, rebuilds + 1) << "a mark the surface does not know rebuilds";
}

TEST_F(SwapFixture, AFocusRequestGivesTheFieldTheKeyboardAndALineChangeWithItPatches) {
    auto view = [&](const char* line, bool autoFocus) {
        send(Json{{"t", "view"},
                  {"epoch", 3},
                  {"turnId", "t1"},
                  {"seq", ++seq},
                  {"state", "reply"},
                  {"payload",
                   {{"replyText", "On it."},
                    {"workingLine", line},
                    {"typeRow", true},
                    {"composeFocus", true},
                    {"composeFocusAuto", autoFocus}}}}
                 .dump());
    };
    view("Reading", true);
    // A copy of the pointer is kept to show at the end that the same field, and not a rebuilt one,
    // has the keyboard.
    auto field = SurfaceLabAccess::reader(surface).composeView;
    ASSERT_NE(field, nullptr);
    EXPECT_NE(surface.window().firstResponder(), field.get()) << "the field takes the keyboard a turn later";
    rig.loop.runUntilIdle();
    EXPECT_EQ(surface.window().firstResponder(), field.get());
    EXPECT_TRUE(surface.compose().composeFocused);
    EXPECT_TRUE(surface.composeEditing().composeAutoFocusedUntouched) << "the host focused it for the user";
    // The flag is lowered by hand so that the check after the next view proves that the patch path
    // raises it again.
    SurfaceLabAccess::composeEditing(surface).composeAutoFocusedUntouched = false;

    surface.settleSpring(2000);
    const auto rebuilds = surface.rides().rebuildCount;
    view("Searching", true);
    EXPECT_EQ(surface.rides().rebuildCount, rebuilds) << "patched in place";
    EXPECT_EQ(surface.view().workingLine, "Searching");
    EXPECT_TRUE(surface.composeEditing().composeAutoFocusedUntouched);
    EXPECT_EQ(surface.window().firstResponder(), field.get());
}

} // namespace
} // namespace notch
