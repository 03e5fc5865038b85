/*
 * Runs the hint, listening and thinking states through the whole layout and compares their
 * controls with frames rebuilt from measured text. The default notch is 200 wide and 32 high,
 * which is where those numbers in the expected values come from. A thinking layout leaves its bar
 * width behind for the next one, so the thinking tests reset that state around each test, and the
 * order of layout calls within a test matters.
 */
#include "LayoutTestSupport.h"

#include "notch-surface/layout/WorkingLabel.h"

namespace notch::test {
namespace {

using platform::FontWeight;

TEST(HintLayout, FramesFollowTheMeasuredNameAndGlyph) {
    Tokens tokens;
    Json payload = {{"hotkeyGlyph", "\u2325Space"}};
    Layout layout = layoutOf(SurfaceState::hint, payload);
    double nameW = std::ceil(widthOf("Vesk", tokens.uiFont(14, FontWeight::semibold)));
    double hotW = std::max(std::ceil(widthOf("\u2325Space", tokens.uiFont(12.5, FontWeight::medium))), 10.0);
    // Both sides extend by the larger of the two needs, which keeps the bar centred on the notch
    // when the name and the glyph differ in width.
    double ext = std::max(nameW + 64, hotW + 56);
    Rect bar = layout.bar;
    EXPECT_DOUBLE_EQ(bar.width, 2 * ext + 200);
    EXPECT_DOUBLE_EQ(bar.midX(), layout.notch.midX());
    EXPECT_DOUBLE_EQ(bar.height, 32);
    EXPECT_EQ(layout.flareR, 6);
    EXPECT_EQ(layout.bottomR, 10);
    expectRect(layout.controls.at("hintName"), {bar.minX() + 44, 7.5, nameW + 2, 17});
    // Measured from the right edge inwards: the button covers the points from 30 to 8 short of the
    // edge, and the hotkey ends at 38, leaving a gap of 8.
    expectRect(layout.controls.at("hintHotkey"), {bar.maxX() - 38 - hotW - 2, 8, hotW + 2, 16});
    expectRect(layout.controls.at("hintClose"), {bar.maxX() - 30, 5, 22, 22});
    EXPECT_EQ(layout.controls.at("hint"), bar);
    // The close button sits right of the hotkey glyph, inside the bar and clear of the notch.
    EXPECT_GE(layout.controls.at("hintClose").minX(), layout.controls.at("hintHotkey").maxX());
    EXPECT_GE(layout.controls.at("hintClose").minX(), layout.notch.maxX());
}

TEST(HintLayout, AMissingGlyphStillReservesTenPoints) {
    Layout layout = layoutOf(SurfaceState::hint);
    Rect hotkey = layout.controls.at("hintHotkey");
    // Ten points stand in for the measured glyph, plus the 2 spare points that the frame gets in
    // any case.
    EXPECT_DOUBLE_EQ(hotkey.width, 12);
    EXPECT_DOUBLE_EQ(hotkey.maxX(), layout.bar.maxX() - 38);
}

struct ListeningCase {
    SurfaceDesign design;
    double notchW;
    double barW;
};

class ListeningBar : public testing::TestWithParam<ListeningCase> {};

// The classic bar is 234 for a 190 notch but still 230 for a 100 notch, so a narrow notch does not
// shrink it in step. The neo bar is 258 for both of its notch widths.
TEST_P(ListeningBar, WidthAndRowFollowTheDesign) {
    auto c = GetParam();
    Layout layout = layoutOf(SurfaceState::listening, Json::object(), geometry(1512, 982, c.notchW, 32), designTokens(c.design));
    EXPECT_DOUBLE_EQ(layout.bar.width, c.barW);
    EXPECT_DOUBLE_EQ(layout.bar.height, 66);
    EXPECT_EQ(layout.flareR, 10);
    EXPECT_EQ(layout.bottomR, 16);
    double cx = layout.bar.midX(), rowMid = 32 + 14.28;
    // The classic row is symmetric: cancel and confirm each reach 89 points from the centre, with
    // the wave 59 to either side.
    if (c.design == SurfaceDesign::classic) {
        expectRect(layout.controls.at("cancel"), {cx - 89, rowMid - 9, 18, 18});
        expectRect(layout.controls.at("wave"), {cx - 59, rowMid - 8, 118, 16});
        expectRect(layout.controls.at("confirm"), {cx + 71, rowMid - 9, 18, 18});
    } else {
        // Without a cancel button, the wave and confirm are centred as a pair, reaching 103 points
        // to each side.
        EXPECT_FALSE(layout.has("cancel"));
        expectRect(layout.controls.at("wave"), {cx - 103, rowMid - 13, 170, 26});
        expectRect(layout.controls.at("confirm"), {cx + 81, rowMid - 11, 22, 22});
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, ListeningBar,
                         testing::Values(ListeningCase{SurfaceDesign::classic, 190, 234},
                                         ListeningCase{SurfaceDesign::classic, 100, 230},
                                         ListeningCase{SurfaceDesign::neo, 190, 258},
                                         ListeningCase{SurfaceDesign::neo, 200, 258}));

// The engine remembers the bar width between thinking layouts, so without these resets a wide bar
// from one test would change the widths measured in the next.
class ThinkingLayout : public testing::Test {
protected:
    void SetUp() override { LayoutEngine::resetWorkingIsland(); }
    void TearDown() override { LayoutEngine::resetWorkingIsland(); }
};

TEST_F(ThinkingLayout, LabelAndGlyphAreCentredUnderTheNotch) {
    Tokens tokens;
    Json payload = {{"workingLine", "  Reading your calendar  "}};
    Layout layout = layoutOf(SurfaceState::thinking, payload);
    double textW = std::ceil(widthOf("Reading your calendar", tokens.uiFont(14, FontWeight::semibold)));
    double contentW = 4 + 26 + textW;
    // The content gets 24 points of margin in total, and the bar extends at least 28 past the
    // notch on each side.
    double ext = std::max(std::ceil((contentW + 24 - 200) / 2), 28.0);
    EXPECT_DOUBLE_EQ(layout.bar.width, 2 * ext + 200);
    EXPECT_DOUBLE_EQ(layout.bar.height, 66);
    double x0 = layout.notch.midX() - contentW / 2;
    expectRect(layout.controls.at("logo"), {x0 + 4, 36, 26, 26});
    // Logo and text share the middle line y 49: 36 + 13 for the logo and 39.5 + 9.5 for the text.
    expectRect(layout.controls.at("thinkingText"), {x0 + 34, 39.5, textW + 2, 19});
}

TEST_F(ThinkingLayout, TheBarOnlyGrowsWithinOneThinkingPeriod) {
    Json longLine = {{"workingLine", "Searching every folder of the project for the report you asked about"}};
    Json shortLine = {{"workingLine", "Done"}};
    double wide = layoutOf(SurfaceState::thinking, longLine).bar.width;
    EXPECT_DOUBLE_EQ(layoutOf(SurfaceState::thinking, shortLine).bar.width, wide);
    // Called only for its effect: a layout in another state ends the thinking period. Without it
    // `fresh` would still equal `wide`.
    layoutOf(SurfaceState::listening);
    double fresh = layoutOf(SurfaceState::thinking, shortLine).bar.width;
    EXPECT_LT(fresh, wide);
    EXPECT_DOUBLE_EQ(fresh, 200 + 2 * 28);
}

TEST_F(ThinkingLayout, ALongLabelIsCutInTheMiddleToTheWidestLabel) {
    Tokens tokens;
    std::string line(400, 'a');
    line += " end";
    std::string label = workingLabel(Json(line), tokens, 340);
    EXPECT_NE(label.find("\u2026"), std::string::npos);
    EXPECT_LE(widthOf(label, workingLabelFont(tokens)), 340);
    // The cut keeps the end of the line, so the last four characters survive.
    EXPECT_EQ(label.substr(label.size() - 4), " end");
    Layout layout = layoutOf(SurfaceState::thinking, {{"workingLine", line}});
    EXPECT_LE(layout.controls.at("thinkingText").width, 342);
}

// A line of white space and a value that is not a string are treated alike: both fall back to the
// `working` string of the tokens, which replaces the built-in text when set.
TEST_F(ThinkingLayout, ABlankLineShowsTheWorkingString) {
    Tokens tokens;
    EXPECT_EQ(workingLabel(Json("   \n "), tokens, 340), "Working\u2026");
    EXPECT_EQ(workingLabel(Json(12), tokens, 340), "Working\u2026");
    tokens.strings["working"] = "Busy";
    EXPECT_EQ(workingLabel(Json(" "), tokens, 340), "Busy");
    tokens.strings["working"] = "";
    EXPECT_EQ(workingLabel(Json(" "), tokens, 340), "Working\u2026");
}

TEST_F(ThinkingLayout, OtherGlyphsUseInterWithTheWiderGap) {
    Tokens tokens;
    tokens.workingGlyph = WorkingGlyph::orb;
    Layout layout = layoutOf(SurfaceState::thinking, {{"workingLine", "Thinking hard"}}, geometry(), tokens);
    double textW = std::ceil(widthOf("Thinking hard", tokens.interFont(14)));
    // This glyph sits flush at the start of the content with a gap of 8 after it. The default
    // glyph has 4 before it and 4 after, so the text starts at x0 + 34 either way.
    double x0 = layout.notch.midX() - (8 + 26 + textW) / 2;
    expectRect(layout.controls.at("logo"), {x0, 36, 26, 26});
    expectRect(layout.controls.at("thinkingText"), {x0 + 34, 39.5, textW + 2, 19});
}

TEST_F(ThinkingLayout, WaitingLinesStackBelowTheWorkingRow) {
    Json payload = {{"queued", {{{"id", "a"}, {"text", "and also this"}}, {{"id", "b"}, {"text", "one more"}}}}};
    Layout layout = layoutOf(SurfaceState::thinking, payload);
    ASSERT_TRUE(layout.has("queued0"));
    ASSERT_TRUE(layout.has("queued1"));
    // The working row stays under the notch; the waiting stack starts 42 below the notch bottom.
    EXPECT_DOUBLE_EQ(layout.controls.at("logo").minY(), 36);
    // The 42 is the working row's 34 points plus a gap of 8, the same sum that separates taken
    // from waiting lines when both are present.
    EXPECT_DOUBLE_EQ(layout.controls.at("queued0").minY(), 32 + 42);
    EXPECT_DOUBLE_EQ(layout.bar.maxY(), layout.controls.at("queued1").maxY() + 10);
    EXPECT_DOUBLE_EQ(layout.bar.width, 580);
    EXPECT_EQ(layout.flareR, 10);
    EXPECT_EQ(layout.queuedOverflow, 0);
}

// A line marked `inTurn` moves above the working row and pushes that row down. Slot numbers run on
// across both groups, so the waiting line is `queued1` although it belongs to a separate stack.
TEST_F(ThinkingLayout, TakenLinesGoAboveTheWorkingRow) {
    Json payload = {
        {"queued", {{{"id", "a"}, {"text", "taken line"}, {"inTurn", true}}, {{"id", "b"}, {"text", "waiting line"}}}}};
    Layout layout = layoutOf(SurfaceState::thinking, payload);
    Rect taken = layout.controls.at("queued0");
    Rect waiting = layout.controls.at("queued1");
    EXPECT_DOUBLE_EQ(taken.minY(), 40);
    EXPECT_DOUBLE_EQ(layout.controls.at("logo").minY(), taken.maxY() + 4);
    EXPECT_DOUBLE_EQ(waiting.minY(), taken.maxY() + 34 + 8);
    EXPECT_GT(waiting.minX(), layout.bar.minX());
    EXPECT_NEAR(waiting.maxX(), layout.bar.maxX() - 18, 1e-9);
}

TEST_F(ThinkingLayout, QueuedItemsWithoutTextKeepThePlainBar) {
    Json payload = {{"queued", {{{"id", "a"}, {"text", ""}}, {{"id", "b"}}}}};
    Layout plain = layoutOf(SurfaceState::thinking);
    // Without this reset the second layout would inherit the first one's width, and the equality
    // below would prove less.
    LayoutEngine::resetWorkingIsland();
    Layout layout = layoutOf(SurfaceState::thinking, payload);
    EXPECT_EQ(layout.bar, plain.bar);
    EXPECT_FALSE(layout.has("queued0"));
}

} // namespace
} // namespace notch::test
