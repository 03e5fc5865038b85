/*
 * Pins down how the layout engine turns a reply's history array into keyed thread rows. The first
 * tests call helpers directly: the window of rows with text, the reading of row keys and the
 * trimming of labels. The fixture tests send a whole history through replyLayout, look rows up by
 * keys such as hist.0.user and compare their frames with sizes measured separately through the
 * platform text layout. Measurements are memoised across calls, so a test that needs fresh ones
 * resets the memo first.
 */
#include "ReplyTestSupport.h"

#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/TextBuild.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/text/TextLayout.h"

#include <optional>

namespace notch::test {
namespace {

using LayoutEngine::histWindow;

// The window holds pointers into the array passed in, so that array has to outlive the loop.
// Reading text as a string would throw for a row without one, so this also proves that such rows
// were dropped.
std::vector<std::string> windowTexts(const Json& rows, long long cap) {
    std::vector<std::string> texts;
    for (const Json* row : histWindow(rows, cap)) texts.push_back((*row)["text"].get<std::string>());
    return texts;
}

TEST(HistoryWindow, KeepsTheLastRowsWithText) {
    // Places 1, 2, 3 and 6 have no usable text: a missing field, an empty string, a number and an
    // entry that is not an object. The single space at place 4 counts as text.
    Json mixed = Json::array({histRow("user", "a"), Json{{"who", "vesk"}}, histRow("vesk", ""), Json{{"text", 4}},
                              histRow("user", " "), histRow("vesk", "b"), Json("not a row"), histRow("user", "c")});
    struct Case {
        const char* name;
        Json rows;
        long long cap;
        std::vector<std::string> texts;
        // Indexes into the full array, not into the window. With a cap of 3 the window looks at
        // places 5, 6 and 7, drops 6 and reports 5 and 7; older rows do not make up for a dropped
        // one.
        std::vector<std::size_t> places;
    } cases[] = {
        {"empty and missing text dropped, blank kept", mixed, 104'000, {"a", " ", "b", "c"}, {0, 4, 5, 7}},
        {"cap counts rows before the drop", mixed, 3, {"b", "c"}, {5, 7}},
        {"cap of zero", mixed, 0, {}, {}},
        {"negative cap", mixed, -5, {}, {}},
        {"not a list", Json{{"text", "a"}}, 10, {}, {}},
        {"missing history", Json(), 10, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowTexts(c.rows, c.cap), c.texts) << c.name;
        EXPECT_EQ(LayoutEngine::histWindowPlaces(c.rows, c.cap), c.places) << c.name;
        const auto stamp = LayoutEngine::stampHistory(c.rows, Json(), {});
        if (stamp.fits(c.rows)) {
            EXPECT_EQ(*histWindow(c.rows, c.cap, stamp).places, c.places) << c.name << ", stamped";
        }
    }
}

TEST(HistoryWindow, KeepsTheLast104000RowsOfALongerHistory) {
    Json rows = Json::array();
    for (int i = 0; i < 104'010; ++i) rows.push_back(histRow("user", std::to_string(i)));
    auto window = histWindow(rows);
    ASSERT_EQ(window.size(), 104'000u);
    EXPECT_EQ((*window.front())["text"], "10");
    EXPECT_EQ((*window.back())["text"], "104009");
}

// The index is the number between hist and a further part of the key; empty parts between dots are
// skipped. Leading zeros and a plus sign are accepted and -0 reads as 0, while a negative or
// overflowing number gives nothing rather than a clamped value.
TEST(HistoryLabels, ThreadRowIndexReadsOnlyHistoryKeys) {
    struct Case {
        const char* key;
        std::optional<long long> index;
    } cases[] = {
        {"hist.12.user", 12},
        {"hist.0.meetingMeta", 0},
        {"hist.007.vesk", 7},
        {"..hist..3..via", 3},
        {"hist.12", std::nullopt},
        {"hist.x.user", std::nullopt},
        {"hist.-1.user", std::nullopt},
        {"hist.+1.user", 1},
        {"hist.-0.user", 0},
        {"hist.+.user", std::nullopt},
        {"hist.+-1.user", std::nullopt},
        {"hist.99999999999999999999.user", std::nullopt},
        {"live.user", std::nullopt},
        {"live.taken.0.user", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LayoutEngine::threadRowIndex(c.key), c.index) << c.key;
}

// Both labels are trimmed before the cut, via to 16 characters and meta to 64. The cut counts
// characters, not bytes: é takes two bytes in UTF-8 and still counts once. A blank or non-string
// value gives no via at all but an empty meta.
TEST(HistoryLabels, ViaAndMetaAreTrimmedAndCut) {
    struct Case {
        Json value;
        std::optional<std::string> via;
        std::string meta;
    } cases[] = {
        {"  Slack\n", "Slack", "Slack"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop", "abcdefghijklmnopqrstuvwxyz"},
        {std::string(70, 'm'), std::string(16, 'm'), std::string(64, 'm')},
        {"ééééééééééééééééé", "éééééééééééééééé", "ééééééééééééééééé"},
        {" \t\n ", std::nullopt, ""},
        {7, std::nullopt, ""},
        {Json(), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayoutEngine::viaLabel(c.value), c.via) << c.value.dump();
        EXPECT_EQ(LayoutEngine::threadMetaLabel(c.value), c.meta) << c.value.dump();
    }
}

// The history rows of a scrolled reply, for one column.
class HistoryRows : public ReplyLayoutFixture {
protected:
    Layout scrolled(const Json& history, const Geometry& geo = geometry()) {
        return replyLayout({{"scrolled", true}, {"history", history}}, "Reply.", geo);
    }
    // The column's inner left and width in document coordinates.
    static constexpr double left = LayoutEngine::threadGutter;
};

TEST_F(HistoryRows, UserBubblesSitRightWithTheirViaChip) {
    Layout layout = scrolled(Json::array({histRow("user", "hello", {{"via", "  Telegram channel too long "}})}));
    const ThreadRow* user = rowWithKey(layout, "hist.0.user");
    const ThreadRow* via = rowWithKey(layout, "hist.0.via");
    ASSERT_TRUE(user && via);
    double W = layout.controls.at("threadScroll").width - 12;
    EXPECT_NEAR(user->rect.maxX(), left + W, 1e-9);
    EXPECT_EQ(user->via, "Telegram channel");
    // The chip row carries the sender and text of its message; the label itself stays in the via
    // field of the bubble's row.
    EXPECT_EQ(via->who, "user");
    EXPECT_EQ(via->text, "hello");
    EXPECT_NEAR(via->rect.maxX(), user->rect.minX() - 10, 1e-9);
    EXPECT_NEAR(via->rect.midY(), user->rect.midY(), 1e-9);
    EXPECT_DOUBLE_EQ(via->rect.height, 14);
}

// A user bubble is as wide as its line set unwrapped (plus 8, at most three
// quarters of the column) and as tall as its styled text wrapped inside it,
// whether or not the line fits unwrapped and whichever path lays it out.
TEST_F(HistoryRows, UserBubblesTakeTheWidthAndWrappedHeightOfTheirText) {
    const std::string texts[] = {
        "hello",
        "Question number 41, what is next?",
        "trailing spaces   ",
        "two\nparagraphs of a user line",
        "emoji \xF0\x9F\x98\x80 and an accented e\xCC\x81 take the full layout",
        "A long user line that cannot fit on one line of the bubble, so it wraps onto a second and maybe a third "
        "line before it ends.",
        std::string(120, 'x'),
    };
    Tokens tokens;
    TypoSpec typo = TypoSpec::from(Json::object(), tokens);
    int presence = BubblePresence::shipped(tokens.design);
    for (const auto& text : texts) {
        LayoutEngine::resetHistMemo();
        TextMeasure::reset();
        Layout layout = scrolled(Json::array({histRow("user", text)}));
        const ThreadRow* user = rowWithKey(layout, "hist.0.user");
        ASSERT_TRUE(user) << text;
        double W = layout.controls.at("threadScroll").width - 12;
        platform::TextAttributes plain;
        plain.font = typo.histUser;
        double w = platform::TextLayout(platform::AttributedString(text, plain), 0).boundingRect().width;
        // For a text 119.3 points wide in a roomy column, b is 120 + 8 = 128: the text wraps at
        // 124 and the bubble's frame is 148 wide.
        double b = std::min(std::ceil(w) + 8, 0.75 * W);
        platform::TextLayout wrapped(typo.rowAttributed(text, tokens, "user"), std::max(b - 4, 20.0));
        double h = std::ceil(wrapped.boundingRect().height);
        EXPECT_DOUBLE_EQ(user->rect.width, b + 20) << text;
        EXPECT_DOUBLE_EQ(user->rect.height, h + BubblePresence::histPadV(presence)) << text;
    }
}

// The long text makes the bubble as wide as it may get, so the rest of the narrow column cannot
// hold the chip. The chip row is then left out, while the label can still be read from the
// bubble's row.
TEST_F(HistoryRows, AViaThatDoesNotFitStaysTheRowsVia) {
    std::string wide(200, 'w');
    Layout layout = scrolled(Json::array({histRow("user", wide, {{"via", "WWWWWWWWWWWWWWWW"}})}), geometry(700, 982));
    const ThreadRow* user = rowWithKey(layout, "hist.0.user");
    ASSERT_TRUE(user);
    EXPECT_EQ(rowWithKey(layout, "hist.0.via"), nullptr);
    EXPECT_EQ(user->via, "WWWWWWWWWWWWWWWW");
}

// Numbers in keys count kept rows, not array places: "first" sits at place 1 but is row 0, and
// "second" at place 3 is row 1. histWindowPlaces reports the array places instead.
TEST_F(HistoryRows, RowsWithoutTextTakeNoNumber) {
    Json history = Json::array({histRow("user", ""), histRow("vesk", "first"), Json{{"who", "user"}}, histRow("user", "second")});
    Layout layout = scrolled(history);
    ASSERT_TRUE(rowWithKey(layout, "hist.0.vesk"));
    ASSERT_TRUE(rowWithKey(layout, "hist.1.user"));
    EXPECT_EQ(rowWithKey(layout, "hist.0.vesk")->text, "first");
    EXPECT_EQ(rowWithKey(layout, "hist.2.user"), nullptr);
    // The assistant's row is followed by the exchange gap.
    EXPECT_NEAR(rowWithKey(layout, "hist.1.user")->rect.minY(), rowWithKey(layout, "hist.0.vesk")->rect.maxY() + 30, 1e-9);
}

TEST_F(HistoryRows, MeetingCardsAreTwoLinesAtMostAndNeverShort) {
    std::string longTitle;
    for (int i = 0; i < 40; ++i) longTitle += "Quarterly planning ";
    Json history = Json::array(
        {histRow("meeting", "Standup"), histRow("meeting", longTitle, {{"meta", "  10:00 · Room 4 "}, {"join", true}})});
    Layout layout = scrolled(history);
    const ThreadRow* shortCard = rowWithKey(layout, "hist.0.meetingCard");
    ASSERT_TRUE(shortCard);
    EXPECT_DOUBLE_EQ(shortCard->rect.height, 42);
    EXPECT_EQ(rowWithKey(layout, "hist.0.join"), nullptr);
    EXPECT_EQ(rowWithKey(layout, "hist.0.meetingMeta"), nullptr);

    Tokens tokens;
    // One line of the title's font, rounded up, is the unit for the heights below. With a box of
    // 16 the long card is 32 + 14 + 3 + 22 = 71 high, while the card with a short title and no
    // meta stands at 42.
    double box = std::ceil(tokens.uiFont(13, platform::FontWeight::semibold).metrics().boundingHeight);
    const ThreadRow* title = rowWithKey(layout, "hist.1.meeting");
    const ThreadRow* meta = rowWithKey(layout, "hist.1.meetingMeta");
    const ThreadRow* join = rowWithKey(layout, "hist.1.join");
    const ThreadRow* card = rowWithKey(layout, "hist.1.meetingCard");
    ASSERT_TRUE(title && meta && join && card);
    EXPECT_DOUBLE_EQ(title->rect.height, 2 * box);
    EXPECT_EQ(meta->text, "10:00 · Room 4");
    EXPECT_EQ(meta->who, "meeting");
    EXPECT_EQ(join->text, longTitle);
    EXPECT_DOUBLE_EQ(card->rect.height, 2 * box + 14 + 3 + 22);
    EXPECT_NEAR(card->rect.minY(), shortCard->rect.maxY() + 30, 1e-9);
    EXPECT_DOUBLE_EQ(title->rect.width, card->rect.width - 24 - 72);
}

// The meta text starts where the title ends, with a dot and a space put in front, and is dropped
// when the title leaves no room for it.
TEST_F(HistoryRows, CallMetaNeedsRoomBesideTheTitle) {
    std::string wide;
    for (int i = 0; i < 30; ++i) wide += "Call with the whole team ";
    Json history = Json::array({histRow("call", "Ana", {{"meta", "12 min"}}), histRow("call", wide, {{"meta", "1 h"}})});
    Layout layout = scrolled(history);
    const ThreadRow* tile = rowWithKey(layout, "hist.0.callTile");
    const ThreadRow* meta = rowWithKey(layout, "hist.0.callMeta");
    ASSERT_TRUE(tile && meta);
    EXPECT_EQ(tile->text, "");
    EXPECT_EQ(meta->text, "· 12 min");
    EXPECT_NEAR(meta->rect.minX(), rowWithKey(layout, "hist.0.call")->rect.maxX(), 1e-9);
    EXPECT_EQ(rowWithKey(layout, "hist.1.callMeta"), nullptr);
    EXPECT_NEAR(rowWithKey(layout, "hist.1.callTile")->rect.minY(), tile->rect.minY() + 60, 1e-9);
}

TEST(SnapToWholeLine, EndsOnTheLastLineThatFits) {
    Tokens tokens;
    platform::Font font = tokens.uiFont(14);
    std::string text;
    for (int i = 0; i < 30; ++i) text += "Words that wrap over many lines. ";
    platform::AttributedString styled = attributed(text, font, platform::Color::white(), 0);
    platform::TextLayout layout(styled, 200);
    const auto& lines = layout.lineFragments();
    ASSERT_GT(lines.size(), 4u);
    double third = lines[2].rect.maxY();
    // A height 3 points past the third line is pulled back to that line's bottom; a height exactly
    // on a line's bottom is kept.
    EXPECT_DOUBLE_EQ(LayoutEngine::snapToWholeLine(styled, 200, third + 3, font), third);
    EXPECT_DOUBLE_EQ(LayoutEngine::snapToWholeLine(styled, 200, third, font), third);
    double belowFirst = lines[0].rect.maxY() - 1;
    // With less than one line of room there is no whole line to end on, so the height comes back
    // unchanged.
    EXPECT_DOUBLE_EQ(LayoutEngine::snapToWholeLine(styled, 200, belowFirst, font), belowFirst);
    EXPECT_DOUBLE_EQ(LayoutEngine::snapToWholeLine(styled, 4, third + 3, font), third + 3);
    // The switch is global, so it has to go back to false before the next test. The check between
    // is an EXPECT, which carries on after a failure; an ASSERT would return and leave it set.
    LayoutEngine::snapDisabledForTest = true;
    EXPECT_DOUBLE_EQ(LayoutEngine::snapToWholeLine(styled, 200, third + 3, font), third + 3);
    LayoutEngine::snapDisabledForTest = false;
}

} // namespace
} // namespace notch::test
