/*
 * Checks where the layout engine puts the controls of the error, notice and notification cards.
 * Each test passes a payload to layoutOf and compares the rectangles it returns, in points with y
 * growing downwards. Most expectations are written relative to a neighbouring control, so they
 * follow the stacking order: message, then buttons or field, then the bar's lower edge. Text sizes
 * are measured with the design's own fonts and not written as numbers.
 */
#include "LayoutTestSupport.h"

#include "notch-surface/wire/ComposeField.h"
#include "notch-surface/wire/TextBuild.h"

namespace notch::test {
namespace {

using platform::FontWeight;

// Gives the height of the text wrapped at this width. Expected heights go through it so that they
// hold for whatever font the machine provides.
double wrapped(const std::string& text, const platform::Font& font, double width) {
    return measuredHeight(attributed(text, font, platform::Color::white(), 0), width);
}

// Builds text with more lines than a card can show, to run into the height caps.
std::string lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST(ErrorLayout, AsksForOneHundredThirtyTwoPointsPerSideWithoutATypeRow) {
    Layout layout = layoutOf(SurfaceState::error, {{"message", "No connection"}});
    // The side parts stand left and right of a notch 200 points wide, so the bar is 264 + 200 =
    // 464.
    EXPECT_DOUBLE_EQ(layout.bar.width, 2 * 132 + 200);
    EXPECT_EQ(layout.flareR, 10);
    EXPECT_EQ(layout.bottomR, 16);
    Rect message = layout.controls.at("message");
    // The text wraps 24 points narrower than its control: with a bar of 464 the control is 464 -
    // 36 = 428 and the text gets 404. Measuring at the full 428 could miss a line.
    double h = std::clamp(wrapped("No connection", Tokens().uiFont(14), message.width - 24), 18.0, 72.0);
    expectRect(message, {layout.bar.minX() + 18, 42, 2 * 132 + 200 - 36, h});
    EXPECT_DOUBLE_EQ(layout.bar.maxY(), message.maxY() + 12);
}

TEST(ErrorLayout, MessageIsCappedAtSeventyTwoPointsAndANoticeAtForty) {
    Json payload = {{"message", lines(200)}};
    EXPECT_DOUBLE_EQ(layoutOf(SurfaceState::error, payload).controls.at("message").height, 72);
    EXPECT_DOUBLE_EQ(layoutOf(SurfaceState::notice, payload).controls.at("message").height, 40);
    // An empty message still takes one line of height, at least 18.
    EXPECT_GE(layoutOf(SurfaceState::error).controls.at("message").height, 18);
}

TEST(ErrorLayout, SettingsAndRetrySitOnOneLineFromTheRightEdge) {
    Tokens tokens;
    Json payload = {{"message", "Needs permission"}, {"needsAuth", true}, {"retryable", true}};
    Layout layout = layoutOf(SurfaceState::error, payload);
    Rect message = layout.controls.at("message");
    Rect settings = layout.controls.at("openSettings");
    Rect retry = layout.controls.at("retry");
    platform::Font buttonFont = tokens.uiFont(12, FontWeight::medium);
    // The button takes the widest of the gear with padding, 110 points, and the "Opening…" label
    // with padding, so it has room for either label.
    double btnW = std::max({std::ceil(widthOf("\u2699", buttonFont)) + 28, 110.0, widthOf("Opening\u2026", buttonFont) + 28});
    double retryW = std::max(widthOf("\u21BB", tokens.uiFont(12.5, FontWeight::semibold)) + 20, 76.0);
    expectRect(settings, {message.maxX() - btnW, message.maxY() + 10, btnW, 24});
    // Retry is placed from the left side of the settings button, 10 points away, so a wider
    // settings button pushes it further left.
    expectRect(retry, {settings.minX() - 10 - retryW, settings.minY(), retryW, 24});
    EXPECT_DOUBLE_EQ(layout.bar.maxY(), retry.maxY() + 12);
}

TEST(ErrorLayout, TypeRowTakesThePanelAndPlacesTheComposeRow) {
    Json payload = {{"message", "Try typing instead"}, {"typeRow", true}, {"mic", true}};
    Layout layout = layoutOf(SurfaceState::error, payload);
    // The type row widens the bar from 464 to 580, whatever the message is.
    EXPECT_DOUBLE_EQ(layout.bar.width, 580);
    Rect field = layout.controls.at("typeField");
    Rect message = layout.controls.at("message");
    EXPECT_DOUBLE_EQ(field.minY(), message.maxY() + 14);
    EXPECT_DOUBLE_EQ(field.height, 54);
    EXPECT_DOUBLE_EQ(layout.bar.maxY(), field.maxY() + 18);
    Rect submit = layout.controls.at("typeSubmit");
    EXPECT_DOUBLE_EQ(submit.maxX(), field.maxX() - 12);
    EXPECT_DOUBLE_EQ(submit.midY(), field.midY());
    // The mic stands beside the disc inside the field, as in a reply.
    ASSERT_TRUE(layout.has("typeMic"));
    // The expected place comes from the compose field's own slot function, so the two move
    // together if the slot changes.
    EXPECT_EQ(layout.controls.at("typeMic"), ComposeField::micSlot(submit));
    EXPECT_GE(layout.controls.at("typeMic").minX(), field.minX());
}

TEST(ErrorLayout, EscapeKeycapSitsBesideTheNotchInTheClassicDesign) {
    Layout layout = layoutOf(SurfaceState::error, {{"message", "x"}});
    ASSERT_TRUE(layout.has("escKey"));
    ASSERT_TRUE(layout.has("escLabel"));
    Rect unit = layout.controls.at("escUnit");
    EXPECT_DOUBLE_EQ(unit.maxX(), layout.bar.maxX() - 18);
    // The keycap and its label must fit between the notch, with 10 points to spare, and the bar's
    // right margin.
    EXPECT_GT(unit.minX(), layout.notch.maxX() + 10);
    EXPECT_DOUBLE_EQ(unit.minX(), layout.controls.at("escKey").minX());
    // The companion design shows no keycap; the lab can turn it off or force it.
    Layout companion = layoutOf(SurfaceState::error, {{"message", "x"}}, geometry(), designTokens(SurfaceDesign::companion));
    EXPECT_FALSE(companion.has("escKey"));
    // Stays in scope for the checks that use the _esc key. The value 5 hides the keycap where the
    // classic design shows it, 7 shows it where the companion design has none, and a string leaves
    // the design's own choice.
    LabKeysOn lab;
    EXPECT_FALSE(layoutOf(SurfaceState::error, {{"_esc", 5}}).has("escKey"));
    EXPECT_TRUE(layoutOf(SurfaceState::error, {{"_esc", 7}}, geometry(), designTokens(SurfaceDesign::companion)).has("escKey"));
    EXPECT_TRUE(layoutOf(SurfaceState::error, {{"_esc", "x"}}).has("escKey")) << "a mistyped key is absent";
}

TEST(ErrorLayout, CompanionPanelReservesTheSwitchRow) {
    Json payload = {{"message", "x"}, {"typeRow", true}};
    Layout layout = layoutOf(SurfaceState::error, payload, geometry(), designTokens(SurfaceDesign::companion));
    ASSERT_EQ(layout.companion, CompanionDrawn::panel);
    Rect field = layout.controls.at("typeField");
    Rect row = layout.controls.at("cmp.switch");
    // The switch row adds 44 points to the usual 18 below the field. The row starts 4 under the
    // field and is 40 high, so it ends at 44 and the 18 points remain beneath it.
    EXPECT_DOUBLE_EQ(layout.bar.maxY(), field.maxY() + 18 + 44);
    expectRect(row, {layout.bar.minX() + 10, field.maxY() + 4, layout.bar.width - 20, 40});
    EXPECT_EQ(layout.bottomR, 22);
    EXPECT_TRUE(layout.has("cmp.sw.seg"));
    EXPECT_TRUE(layout.has("cmp.collapse"));
}

TEST(NoticeLayout, DropActionsSitUnderTheMessageWithADismissGlyph) {
    Json payload = {{"message", "Drop a file"}, {"dropActions", true}};
    Layout layout = layoutOf(SurfaceState::notice, payload);
    EXPECT_DOUBLE_EQ(layout.bar.width, 2 * 150 + 200);
    Rect dismiss = layout.controls.at("dropDismiss");
    Rect message = layout.controls.at("message");
    // The bar is 500 wide, which leaves 500 - 36 = 464 for content, and the glyph's box of 16 ends
    // at the right edge of that.
    expectRect(dismiss, {layout.bar.minX() + 18 + 464 - 16, 41, 16, 16});
    // The message gives up 26 points on the right: 16 for the dismiss glyph and 10 for the gap.
    EXPECT_DOUBLE_EQ(message.width, 464 - 26);
    Rect record = layout.controls.at("dropRecord");
    Rect type = layout.controls.at("dropType");
    EXPECT_DOUBLE_EQ(record.minY(), message.maxY() + 12);
    EXPECT_DOUBLE_EQ(type.maxX(), record.minX() - 10);
    EXPECT_DOUBLE_EQ(layout.bar.maxY(), record.maxY() + 12);
    // Without the drop actions a notice asks for 110 points per side instead of 150.
    EXPECT_DOUBLE_EQ(layoutOf(SurfaceState::notice, {{"message", "x"}}).bar.width, 2 * 110 + 200);
}

// Which notification shape a payload gives.
struct NotifCase {
    const char* name;
    Json payload;
    const char* key; // the control that tells the shape, or "" for the rest at the notch
};

class NotifShape : public testing::TestWithParam<NotifCase> {};

TEST_P(NotifShape, ChoiceFollowsTheKeysInOrder) {
    const auto& c = GetParam();
    Layout layout = layoutOf(SurfaceState::notif, c.payload);
    if (std::string(c.key).empty()) {
        // At rest the bar is the notch drawn in by half a point on the left, right and bottom, so
        // 200 by 32 becomes 199 by 31.5 and nothing shows past the notch.
        expectRect(layout.bar, {layout.notch.minX() + 0.5, 0, 199, 31.5});
        EXPECT_EQ(layout.controls.size(), 1u);
    } else {
        EXPECT_TRUE(layout.has(c.key)) << c.name;
    }
}

// Several payloads fit two shapes, which brings out the order: a draft sliver wins over a message,
// an items list over a count, and a message over a count. An empty list needs a count to be shown,
// and a count of 0 is the same as none.
INSTANTIATE_TEST_SUITE_P(Payloads, NotifShape,
                         testing::Values(NotifCase{"draft", {{"draftSliver", true}, {"message", "m"}}, "sliver"},
                                         NotifCase{"emptyListWithCount", {{"items", Json::array()}, {"count", 3}}, "notifEmpty"},
                                         NotifCase{"emptyListNothingElse", {{"items", Json::array()}}, ""},
                                         NotifCase{"listOfOne", {{"items", {Json::object()}}}, "notifScroll"},
                                         NotifCase{"nothing", Json::object(), ""},
                                         NotifCase{"countOnly", {{"count", 2}}, "sliver"},
                                         NotifCase{"countZero", {{"count", 0}}, ""},
                                         NotifCase{"message", {{"message", "hi"}, {"count", 2}}, "notifMessage"},
                                         NotifCase{"whoWithoutCount", {{"who", "Ann"}}, "notifWho"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NotifLayout, SliversHangRightOfTheNotch) {
    Layout count = layoutOf(SurfaceState::notif, {{"count", 2}});
    // The bar starts at the notch's left edge and reaches 48 points past its right: a gap of 4,
    // the sliver's 42 and 2 more, so 200 + 48 = 248.
    expectRect(count.bar, {count.notch.minX(), 0, 248, 32});
    expectRect(count.controls.at("sliver"), {count.notch.maxX() + 4, 0, 42, 32});
    EXPECT_EQ(count.flareR, 6);
    Layout draft = layoutOf(SurfaceState::notif, {{"draftSliver", true}});
    EXPECT_DOUBLE_EQ(draft.bar.width, 296);
}

TEST(NotifLayout, FiveRowsInA130PointViewportShowTwoWholeRows) {
    // capH − 41 − 32 − 46 = 130 on a screen whose 62 % is 249 points.
    Geometry geo = geometry(1512, 402);
    Json items = Json::array();
    for (int i = 0; i < 5; ++i) items.push_back({{"who", "x"}});
    Layout layout = layoutOf(SurfaceState::notif, {{"items", items}}, geo);
    ASSERT_EQ(layout.notifRows.size(), 5u);
    // Row rectangles are in the coordinates of the scrolled document, so they start at 0 and not
    // at the bar's position.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(layout.notifRows[i], (Rect{0, 52.0 * i, 516, 52}));
    EXPECT_DOUBLE_EQ(layout.notifDocH, 260);
    Rect scroll = layout.controls.at("notifScroll");
    // 130 / 52 is 2.5 rows, and the viewport is cut down to whole ones: 2 * 52 = 104. The document
    // stays 5 * 52 = 260 high, hence the scrolling.
    EXPECT_DOUBLE_EQ(scroll.height, 104);
    EXPECT_TRUE(layout.notifNeedsScroll);
    Rect clear = layout.controls.at("clearAll");
    EXPECT_DOUBLE_EQ(clear.minY(), scroll.maxY() + 8);
    EXPECT_DOUBLE_EQ(layout.bar.maxY(), clear.maxY() + 14);
    EXPECT_DOUBLE_EQ(clear.maxX(), scroll.maxX());
}

TEST(NotifLayout, AShortListShowsEveryRowWithoutScrolling) {
    Layout layout = layoutOf(SurfaceState::notif, {{"items", {Json::object(), Json::object()}}});
    EXPECT_DOUBLE_EQ(layout.controls.at("notifScroll").height, 104);
    // Two rows are also 104 high, the same as the clipped list of five, so only this flag tells
    // the two cases apart.
    EXPECT_FALSE(layout.notifNeedsScroll);
}

TEST(NotifLayout, SingleCardStacksSenderMessageMetaAndJoin) {
    Tokens tokens;
    Json payload = {{"who", "Ann"}, {"message", "Standup in 5"}, {"meta", "10:00"}, {"link", "https://x"}};
    Layout layout = layoutOf(SurfaceState::notif, payload);
    Rect bar = layout.bar;
    EXPECT_DOUBLE_EQ(bar.width, 500);
    double contentX = bar.minX() + 18, contentW = 464;
    expectRect(layout.controls.at("notifClose"), {contentX + contentW - 16, 41.5, 16, 16});
    // The sender's line stops 26 points short of the right edge to keep clear of the close glyph,
    // 16 wide with a gap of 10. The message below it, at 42 + 15 + 4 = 61, has the full width
    // again.
    expectRect(layout.controls.at("notifWho"), {contentX, 42, contentW - 26, 15});
    // One line counts as at least 16 points, and a long message stops at 60, so the rows beneath
    // it cannot be pushed down without limit.
    double msgH = std::clamp(wrapped("Standup in 5", tokens.uiFont(13.5), contentW), 16.0, 60.0);
    expectRect(layout.controls.at("notifMessage"), {contentX, 61, contentW, msgH});
    Rect meta = layout.controls.at("notifMeta");
    expectRect(meta, {contentX, 61 + msgH + 6, contentW, 14});
    Rect join = layout.controls.at("notifJoin");
    expectRect(join, {contentX, meta.maxY() + 12, contentW, 32});
    EXPECT_DOUBLE_EQ(bar.maxY(), join.maxY() + 12);
    // This control covers nearly the whole card and so overlaps the ones inside it.
    EXPECT_EQ(layout.controls.at("notif"), bar.insetBy(2, 2));
}

TEST(NotifLayout, ContextItemsSkipEntriesWithoutText) {
    Json payload = {{"notifContext", {{{"text", "a"}}, {{"text", 3}}, {{"text", ""}}, {{"other", "x"}}, "b", {{"text", "c"}}}}};
    // An entry counts only when it is an object whose text is a string that is not empty, so the
    // number, the bare "b" and the other key drop out while the order stays.
    EXPECT_EQ(LayoutEngine::notifContextItems(payload), (std::vector<std::string>{"a", "c"}));
    // A value that is not a list gives no items and no error.
    EXPECT_TRUE(LayoutEngine::notifContextItems({{"notifContext", "a"}}).empty());
}

TEST(NotifLayout, ContextRowsAreAtLeastOneLineOfTheFontTall) {
    platform::Font font = Tokens().uiFont(12.5);
    auto [rows, docH] = LayoutEngine::notifContextRows({"short", std::string(300, 'w') + " end"}, 300, font);
    // The long entry is one unbroken word, so it has to wrap inside the word to fit the width.
    ASSERT_EQ(rows.size(), 2u);
    double floorH = std::ceil(font.metrics().boundingHeight) + 16;
    EXPECT_DOUBLE_EQ(rows[0].rect.height, floorH);
    // The smallest viewport is as high as a row of one line, so a short row fits in it whole.
    EXPECT_DOUBLE_EQ(LayoutEngine::notifContextViewportFloor(font), floorH);
    EXPECT_GT(rows[1].rect.height, floorH);
    EXPECT_DOUBLE_EQ(rows[1].rect.minY(), rows[0].rect.maxY());
    EXPECT_DOUBLE_EQ(docH, rows[1].rect.maxY());
    // At a width of 40 no rows come back, so callers must be ready for an empty list even when
    // there are items.
    EXPECT_TRUE(LayoutEngine::notifContextRows({"a"}, 40, font).first.empty());
}

TEST(NotifLayout, DismissInsetCentresTheGlyphInItsBox) {
    Tokens tokens;
    double w = std::ceil(widthOf("\u2715", tokens.uiFont(9.5, FontWeight::semibold)));
    double inset = LayoutEngine::notifDismissInset(tokens);
    // Half of what the glyph leaves free in its box of 20 points. A glyph wider than the box would
    // make this negative, so it stops at 0.
    EXPECT_DOUBLE_EQ(inset, std::max((20 - w) / 2, 0.0));
    EXPECT_GE(inset, 0);
    EXPECT_LE(inset, 10);
}

} // namespace
} // namespace notch::test
