/*
 * Calls the static frame helpers of LayoutEngine and the reaction badge functions directly, giving
 * each a column as plain numbers rather than a whole layout. Expected text widths are measured in
 * the font the helper should use, so the checks hold whatever sizes the platform reports, while
 * gaps, insets and minimums are written out. Where a helper returns frames by key, a missing key
 * means that the element is not drawn. Only the queued stack tests share a fixture; the others
 * build their own inputs.
 */
#include "LayoutTestSupport.h"

#include "notch-surface/layout/ReactionExtent.h"
#include "notch-surface/wire/BubblePresence.h"

namespace notch::test {
namespace {

using platform::FontWeight;

Json line(const std::string& text) { return {{"id", text}, {"text", text}}; }

Json mark(const std::string& id) {
    return {{"messageId", id}, {"emoji", "\U0001F44D"}, {"revision", "1"}, {"occurredAt", "2026-01-01T00:00:00Z"}};
}

class QueuedStack : public testing::Test {
protected:
    // Built from a temporary Tokens because members are initialised in declaration order and
    // `tokens` does not exist yet at this point.
    platform::Font font = Tokens().uiFont(13.5, FontWeight::medium);
    Tokens tokens;
    int presence = 5;
    double oneLine() const { return std::ceil(font.metrics().boundingHeight) + 8; }
    // The column runs from x 100 to 400 with its top at y 50, and slots count from 0; only the
    // items and the height budget vary.
    LayoutEngine::StackResult stack(const std::vector<Json>& items, double maxH) {
        return LayoutEngine::queuedStack(items, 100, 300, 50, maxH, font, presence, tokens, 0);
    }
};

TEST_F(QueuedStack, LinesAreRightAlignedBubblesSixPointsApart) {
    auto result = stack({line("first"), line("second")}, 400);
    ASSERT_EQ(result.frames.size(), 2u);
    Rect a = result.frames.at("queued0"), b = result.frames.at("queued1");
    EXPECT_DOUBLE_EQ(a.maxX(), 400);
    EXPECT_DOUBLE_EQ(b.maxX(), 400);
    EXPECT_DOUBLE_EQ(a.minY(), 50);
    EXPECT_DOUBLE_EQ(b.minY(), a.maxY() + 6);
    // The text gets 8 spare points and is capped at three quarters of the column before 22 more
    // are added, so a bubble is at most 225 + 22 = 247 wide.
    EXPECT_DOUBLE_EQ(a.width, std::min(std::ceil(widthOf("first", font)) + 8, 0.75 * 300) + 22);
    EXPECT_DOUBLE_EQ(result.height, b.maxY() - 50);
    EXPECT_EQ(result.overflow, 0);
}

TEST_F(QueuedStack, ASingleLineTallerThanTheBudgetIsCutAndDrawsNoOverflowRow) {
    Json item = line(std::string(2000, 'x'));
    item["assistantReactions"] = {mark("m1")};
    auto result = stack({item}, 60);
    Rect cut = result.frames.at("queued0");
    // Badges take their height from the same budget as the bubble: 60 - 22 leaves 38 for the cut
    // bubble, and the stack still ends at exactly 60. The line is shortened rather than left out,
    // so it does not count as overflow.
    double e = reactionExtraHeight(Json::array({mark("m1")}), cut.width);
    EXPECT_DOUBLE_EQ(e, 22);
    EXPECT_DOUBLE_EQ(cut.height, 60 - e);
    EXPECT_EQ(result.overflow, 0);
    EXPECT_FALSE(result.frames.count("queuedOverflow"));
    EXPECT_DOUBLE_EQ(result.height, 60);
}

TEST_F(QueuedStack, OnlyTheFirstOfTwoLinesFitsWithTheOverflowReserve) {
    auto one = stack({line("a")}, 400);
    double h = one.frames.at("queued0").height;
    // Room for the first line and the reserve, not for the second line.
    double maxH = h + oneLine() + 6 + 3;
    auto result = stack({line("a"), line("b")}, maxH);
    EXPECT_EQ(result.frames.at("queued0").height, h);
    EXPECT_FALSE(result.frames.count("queued1"));
    EXPECT_EQ(result.overflow, 1);
    ASSERT_TRUE(result.frames.count("queuedOverflow"));
    Rect overflow = result.frames.at("queuedOverflow");
    // The overflow row follows after the usual gap of 6 but spans the whole column instead of
    // hugging its right edge.
    EXPECT_DOUBLE_EQ(overflow.minY(), 50 + h + 6);
    EXPECT_DOUBLE_EQ(overflow.width, 300);
    EXPECT_LE(overflow.height, oneLine());
}

TEST_F(QueuedStack, TheOverflowCountStandsWithoutRoomForItsRow) {
    // Eight points: the first line is cut to one point and seven are left, too few for the row.
    auto result = stack({line("a"), line("b")}, 8);
    EXPECT_DOUBLE_EQ(result.frames.at("queued0").height, 1);
    EXPECT_EQ(result.overflow, 1);
    EXPECT_FALSE(result.frames.count("queuedOverflow"));
    auto none = stack({line("a"), line("b")}, 0);
    EXPECT_TRUE(none.frames.empty());
    EXPECT_EQ(none.height, 0);
}

// Slot numbers start at the given 4, so two stacks can share one set of frames without their keys
// clashing. The short third line is not drawn in place of the long second one; both are counted,
// hence 2.
TEST_F(QueuedStack, SlotsAndTheOverflowKeyFollowTheCaller) {
    auto one = stack({line("a")}, 400);
    double h = one.frames.at("queued0").height;
    auto result = LayoutEngine::queuedStack({line("a"), line(std::string(3000, 'y')), line("c")}, 100, 300, 50, h + oneLine() + 6,
                                            font, presence, tokens, 4, "takenOverflow");
    EXPECT_TRUE(result.frames.count("queued4"));
    EXPECT_FALSE(result.frames.count("queued5"));
    EXPECT_EQ(result.overflow, 2);
    EXPECT_TRUE(result.frames.count("takenOverflow"));
}

// The first row of badges adds 22 points and a further row 32. Two badges fit in a row at width
// 100, so three marks need two rows: 22 + 32 = 54.
TEST(ReactionExtent, RowsOfBadgesByBubbleWidth) {
    EXPECT_EQ(reactionExtraHeight(Json::array(), 100), 0);
    EXPECT_EQ(reactionExtraHeight(Json::array({mark("a")}), 100), 22);
    EXPECT_EQ(reactionExtraHeight(Json::array({mark("a"), mark("b"), mark("c")}), 100), 54);
    // A revision given as a number, or a missing emoji, is no mark.
    Json numeric = mark("a");
    numeric["revision"] = 1;
    Json noEmoji = mark("b");
    noEmoji.erase("emoji");
    EXPECT_EQ(reactionMarkCount(Json::array({numeric, noEmoji, mark("c")})), 1);
    // The reservation reads marks as the store does: a signed revision is a mark.
    Json signedRevision = mark("d");
    signedRevision["revision"] = "+3";
    EXPECT_EQ(reactionExtraHeight(Json::array({signedRevision}), 100), 22);
    // A width that is not a number counts as the narrowest bubble: one badge a row.
    EXPECT_EQ(reactionExtraHeight(Json::array({mark("a"), mark("b")}), std::nan("")), 54);
    EXPECT_EQ(reactionBadgesPerRow(std::nan("")), 1);
    EXPECT_EQ(reactionBadgesPerRow(10), 1);
    EXPECT_EQ(reactionBadgesPerRow(100), 2);
}

// A badge is 28 high and overlaps the bubble by 6, so 22 points hang below it, which is the extra
// height reserved for one row. The 32 between rows matches that reservation too.
TEST(ReactionExtent, BadgeFramesHangFromTheBubblesBottomRight) {
    platform::Rect bubble{10, 20, 100, 40};
    auto one = reactionBadgeFrames(1, bubble);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (platform::Rect{bubble.maxX() - 42, bubble.maxY() - 6, 36, 28}));
    auto three = reactionBadgeFrames(3, bubble);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].x, bubble.maxX() - 82);
    EXPECT_EQ(three[1].x, bubble.maxX() - 42);
    // The third badge starts a second row in the right-hand column, so an incomplete row is
    // aligned right.
    EXPECT_EQ(three[2], (platform::Rect{bubble.maxX() - 42, bubble.maxY() - 6 + 32, 36, 28}));
    auto narrow = reactionBadgeFrames(2, platform::Rect{0, 0, 20, 10});
    ASSERT_EQ(narrow.size(), 2u);
    // The offset from the right edge is kept even when it puts the badge left of the bubble, here
    // at x -22.
    EXPECT_EQ(narrow[1], (platform::Rect{20 - 42, 10 - 6 + 32, 36, 28}));
    EXPECT_TRUE(reactionBadgeFrames(0, bubble).empty());
}

TEST(ChipRow, TenNamesLayOutAtMostSixAndCountTheRest) {
    Tokens tokens;
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back(std::string(1, 'f').append(std::to_string(i)).append(".txt"));
    auto frames = LayoutEngine::chipRowFrames(names, 20, 520, 100, tokens);
    int drawn = LayoutEngine::chipDrawnCount(frames);
    EXPECT_LE(drawn, 6);
    EXPECT_GE(drawn, 1);
    ASSERT_TRUE(frames.count("chipMore"));
    // The loop covers `chipMore` as well, so the counter must stay in the column and share the
    // chips' height and top.
    for (const auto& [key, rect] : frames) {
        EXPECT_GE(rect.minX(), 20) << key;
        EXPECT_LE(rect.maxX(), 540 + 1e-9) << key;
        EXPECT_EQ(rect.height, 24);
        EXPECT_EQ(rect.minY(), 100);
    }
    // A chip is its label plus 32 points, but no wider than a third of the column, here about 173.
    double first = std::min(std::ceil(widthOf("f0.txt", LayoutEngine::chipFont(tokens))) + 32, 520.0 / 3);
    EXPECT_DOUBLE_EQ(frames.at("chip.0").width, first);
    EXPECT_DOUBLE_EQ(frames.at("chip.1").minX(), 20 + first + 8);
}

TEST(ChipRow, ANarrowColumnStillShowsTheFirstChipSqueezed) {
    Tokens tokens;
    auto frames = LayoutEngine::chipRowFrames({std::string(80, 'n') + ".pdf", "b.pdf"}, 0, 90, 0, tokens);
    // Room for a counter as wide as "+99" is set aside whatever the real count is. The first chip
    // gets what remains after a gap of 8, but at least 24.
    double mw = std::ceil(widthOf("+99", LayoutEngine::chipFont(tokens))) + 20;
    ASSERT_TRUE(frames.count("chip.0"));
    EXPECT_DOUBLE_EQ(frames.at("chip.0").width, std::max(90 - mw - 8, 24.0));
    for (const auto& [key, rect] : frames) EXPECT_LE(rect.maxX(), 90 + 1e-9) << key;
    EXPECT_TRUE(LayoutEngine::chipRowFrames({}, 0, 90, 0, tokens).empty());
    EXPECT_TRUE(LayoutEngine::chipRowFrames({"a"}, 0, 0, 0, tokens).empty());
}

TEST(ChipRow, NamesComeOnlyFromAListOfStrings) {
    EXPECT_EQ(LayoutEngine::chipNames({{"chips", {"a", "", "b"}}}), (std::vector<std::string>{"a", "b"}));
    // One entry of another type discards the whole list, valid names included.
    EXPECT_TRUE(LayoutEngine::chipNames({{"chips", {"a", 3}}}).empty());
    EXPECT_TRUE(LayoutEngine::chipNames({{"chips", "a"}}).empty());
    EXPECT_TRUE(LayoutEngine::chipNames(Json::object()).empty());
}

TEST(ComposeRow, RowsAreClampedAndReadOnlyFromNumbers) {
    struct Case {
        Json value;
        int rows;
    };
    // Numbers are held to the range 1 to 4 and fractions are cut off, so 2.7 gives 2. Other types,
    // a numeric string included, count as one row.
    for (const auto& c : {Case{0, 1}, Case{9, 4}, Case{2, 2}, Case{2.7, 2}, Case{"3", 1}, Case{true, 1}, Case{nullptr, 1}}) {
        Json payload = {{"composeRows", c.value}};
        EXPECT_EQ(LayoutEngine::composeRows(payload), c.rows) << c.value.dump();
    }
    EXPECT_EQ(LayoutEngine::composeRows(Json::object()), 1);
}

TEST(ComposeRow, HeightGrowsByOneLineOfTheEntryFontPerRow) {
    Tokens tokens;
    TypoSpec typo;
    double line = std::ceil(tokens.uiFont(16).metrics().boundingHeight) + 2;
    EXPECT_DOUBLE_EQ(LayoutEngine::composeLineHeight(21, typo, tokens), line);
    auto h = LayoutEngine::composeRowHeight({{"composeRows", 3}}, typo, tokens);
    EXPECT_EQ(h.typeStyle, 21);
    EXPECT_EQ(h.rows, 3);
    // The height 54 already holds the first row, so three rows add two lines.
    EXPECT_DOUBLE_EQ(h.height, 54 + 2 * line);
    EXPECT_DOUBLE_EQ(LayoutEngine::composeLineHeight(13, typo, tokens), std::ceil(typo.user.metrics().boundingHeight) + 2);
}

// With style 21 the disc lies inside the field, 12 points from its right edge. It is centred
// vertically for one row and 12 above the bottom for two.
TEST(ComposeRow, TheSendDiscSitsMidFieldForOneLineAndAtTheBottomForMore) {
    auto [field, disc] = LayoutEngine::composeRowFrames(20, 400, 100, 54, 1, 0, 21);
    expectRect(field, {26, 100, 388, 54});
    expectRect(disc, {field.maxX() - 42, field.midY() - 15, 30, 30});
    auto [tall, low] = LayoutEngine::composeRowFrames(20, 400, 100, 80, 2, 0, 21);
    expectRect(low, {tall.maxX() - 42, tall.maxY() - 42, 30, 30});
    // Style 13 puts the button beside the field: the field ends at 382, and the button runs from
    // 390 to 420, level with the field's bottom at 160.
    auto [plain, submit] = LayoutEngine::composeRowFrames(20, 400, 100, 60, 2, 30, 13);
    expectRect(plain, {60, 100, 322, 60});
    expectRect(submit, {390, 130, 30, 30});
}

TEST(DropActions, TwoEqualActionsOrNoneInANarrowColumn) {
    Tokens tokens;
    auto frames = LayoutEngine::dropActionFrames(0, 300, 10, "Record", "Type", tokens);
    ASSERT_EQ(frames.size(), 2u);
    Rect record = frames.at("dropRecord"), type = frames.at("dropType");
    EXPECT_DOUBLE_EQ(record.maxX(), 300);
    EXPECT_DOUBLE_EQ(record.width, type.width);
    EXPECT_DOUBLE_EQ(type.maxX(), record.minX() - 10);
    EXPECT_DOUBLE_EQ(record.height, 30);
    double labelW = std::ceil(widthOf("Record", tokens.uiFont(12.5, FontWeight::semibold)));
    EXPECT_DOUBLE_EQ(record.width, std::max(labelW + 34, 72.0));
    // Pins the limit from both sides: 97 points give no action and 98 give both.
    EXPECT_TRUE(LayoutEngine::dropActionFrames(0, 97, 10, "Record", "Type", tokens).empty());
    EXPECT_EQ(LayoutEngine::dropActionFrames(0, 98, 10, "Record", "Type", tokens).size(), 2u);
}

TEST(CopyChip, OnlyInTheReplyStateWithABody) {
    LayoutEngine::Frames controls{{"replyBody", {10, 50, 300, 200}}};
    auto chip = LayoutEngine::replyCopyChipRect(SurfaceState::reply, controls, 30.2);
    ASSERT_TRUE(chip);
    // The label width is rounded up before 16 is added: 30.2 becomes 31, then 47. The chip sits in
    // the body's top right corner.
    expectRect(*chip, {310 - 47, 50, 47, 17});
    EXPECT_FALSE(LayoutEngine::replyCopyChipRect(SurfaceState::error, controls, 30));
    EXPECT_FALSE(LayoutEngine::replyCopyChipRect(SurfaceState::reply, {}, 30));
    // A body of 20 points does not squeeze the chip below its least width of 38, nor does the long
    // label widen it.
    auto narrow = LayoutEngine::replyCopyChipRect(SurfaceState::reply, {{"replyBody", {0, 0, 20, 10}}}, 300);
    EXPECT_DOUBLE_EQ(narrow->width, 38);
}

TEST(EscKeycap, NoFramesWithoutRoomRightOfTheNotch) {
    Tokens tokens;
    Rect notch{100, 0, 200, 32};
    // The usable right edge is 100 + 220 - 18 = 302, which leaves 2 points beyond the notch's edge
    // at 300.
    EXPECT_TRUE(LayoutEngine::escKeycapFrames(9, 100, 220, 18, notch, 32, tokens).empty());
    auto frames = LayoutEngine::escKeycapFrames(9, 0, 600, 18, notch, 32, tokens);
    ASSERT_EQ(frames.size(), 3u);
    Rect label = frames.at("escLabel"), key = frames.at("escKey");
    EXPECT_DOUBLE_EQ(label.maxX(), 582);
    EXPECT_DOUBLE_EQ(key.maxX(), label.minX() - 3);
    EXPECT_DOUBLE_EQ(label.width, std::ceil(widthOf("to close", tokens.uiFont(11))) + 4);
    // The first argument, 9 or 6, makes no difference to the frames in this wide column.
    EXPECT_EQ(frames, LayoutEngine::escKeycapFrames(6, 0, 600, 18, notch, 32, tokens));
}

} // namespace
} // namespace notch::test
