#include "ViewTestSupport.h"

#include "notch-surface/layout/TextMeasure.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;

TEST(WorkingLine, TextAndRestingWord) {
    Tokens tokens;
    EXPECT_EQ(NotchView::workingLineText(Json("  reading mail \n")), "reading mail");
    EXPECT_EQ(NotchView::workingLineText(Json(3)), "");
    for (const Json& value : {Json("   "), Json(""), Json(nullptr), Json(7)})
        EXPECT_EQ(NotchView::workingLabel(value, tokens, 10), "Working\u2026") << value.dump();
    tokens.strings["working"] = "Arbeite an einer sehr langen Sache";
    EXPECT_EQ(NotchView::workingLabel(Json(" "), tokens, 10), "Arbeite an einer sehr langen Sache")
        << "the resting word is never shortened";
    EXPECT_EQ(NotchView::restingWorkingWord(tokens), "Arbeite an einer sehr langen Sache");
}

TEST(WorkingLine, MiddleTruncationTakesOneCharacterAtATime) {
    // Every character, the ellipsis too, has the same advance in this font.
    platform::Font mono = platform::Font::monospacedSystem(20);
    double cell = TextMeasure::width("x", mono);
    ASSERT_NEAR(TextMeasure::width("\u2026", mono), cell, 0.01);
    struct Case {
        std::string text;
        double cells;
        std::string expected;
    };
    const Case cases[] = {
        {"abcde", 5, "abcde"},    {"abcde", 4.5, "ab\u2026e"}, {"abcde", 4, "ab\u2026e"}, {"abcde", 3, "a\u2026e"},
        {"abcde", 2, "a\u2026"},  {"abcde", 1, "\u2026"},      {"abcde", 0.5, "\u2026"},  {"abcd", 3.5, "a\u2026d"},
        {"abcd", 2.5, "a\u2026"}, {"abcd", 1.5, "\u2026"},     {"abcde", 0, "abcde"},     {"abcde", -3, "abcde"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotchView::middleTruncated(c.text, mono, c.cells * cell + (c.cells > 0 ? 0.01 : 0)), c.expected)
            << c.text << " in " << c.cells << " cells";

    // With the ellipsis narrower than the letters the first candidates show too:
    // two and two of five characters, two and one of four.
    platform::Font inter = Tokens().interFont(14);
    for (auto [text, first] : {std::pair<std::string, std::string>{"MMMMM", "MM\u2026MM"}, {"MMMM", "MM\u2026M"}}) {
        double width = TextMeasure::width(first, inter);
        ASSERT_LT(width, TextMeasure::width(text, inter));
        EXPECT_EQ(NotchView::middleTruncated(text, inter, width), first);
    }
}

TEST(WorkingLine, LayoutLabelUsesTheSameTruncation) {
    Tokens tokens;
    tokens.workingGlyph = WorkingGlyph::orb;
    std::string line = "Looking through the calendar for a quiet afternoon next week";
    std::string label = NotchView::workingLabel(Json(line), tokens, 120);
    EXPECT_EQ(label, NotchView::middleTruncated(line, tokens.interFont(14), 120));
    EXPECT_NE(label.find("\u2026"), std::string::npos);
}

TEST(WorkingLine, CrestAlphas) {
    EXPECT_NEAR(NotchView::crestAlpha(4, 0.5, 8), 1.0, 1e-9);
    EXPECT_NEAR(NotchView::crestAlpha(3, 0.5, 8), 0.816, 0.001);
    EXPECT_NEAR(NotchView::crestAlpha(5, 0.5, 8), 0.816, 0.001);
    EXPECT_NEAR(NotchView::crestAlpha(0, 0.5, 8), 0.353, 0.001);
}

struct MarkCase {
    const char* name;
    double swap;
    std::optional<Rect> was;
    std::vector<std::pair<Rect, double>> expected;
};

TEST(WorkingLine, MarkSwapFadesOnlyAMovingMark) {
    const Rect here{10, 5, 20, 20}, there{40, 5, 20, 20};
    const MarkCase cases[] = {
        {"settled", 1, there, {{here, 0.95}}},
        {"same place", 0.25, here, {{here, 0.95}}},
        {"moved", 0.25, there, {{there, 0.95}, {here, 0.95}}},
    };
    for (const MarkCase& c : cases) {
        test::Canvas canvas(100, 30);
        NotchView view;
        auto spy = std::make_shared<test::SpyAsset>();
        view.logo = spy;
        view.workingLineSwap = c.swap;
        view.workingMarkWasRect = c.was;
        view.drawWorkingMarkSwapped(canvas.context, here);
        ASSERT_EQ(spy->calls.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(spy->calls[i].rect, c.expected[i].first);
    }
}

TEST(WorkingLine, LogoMarkNeedsRoomAndStandsStillUnderReducedMotion) {
    test::Canvas canvas(40, 40);
    NotchView view;
    auto spy = std::make_shared<test::SpyAsset>();
    view.logo = spy;
    view.logoTime = 1.25;
    view.drawWorkingMark(canvas.context, {0, 0, 2, 20});
    EXPECT_TRUE(spy->calls.empty());
    view.drawWorkingMark(canvas.context, {0, 0, 20, 20});
    ASSERT_EQ(spy->calls.size(), 1u);
    EXPECT_EQ(spy->calls[0].time, 1.25);
    view.tokens.reducedMotion = true;
    view.drawWorkingMark(canvas.context, {0, 0, 20, 20});
    EXPECT_EQ(spy->calls[1].time, std::nullopt);
}

TEST(WorkingLine, TextSwapDrawsBothLinesFaded) {
    auto render = [](double swap) {
        test::Canvas canvas(300, 30);
        NotchView view;
        view.tokens.workingGlyph = WorkingGlyph::orb;
        view.workingLine = "New line";
        view.workingLineWas = "Old line";
        view.workingLineSwap = swap;
        view.drawWorkingTextSwapped(canvas.context, {0, 0, 300, 20});
        return std::move(canvas.bitmap);
    };
    auto only = [](const std::string& line) {
        test::Canvas canvas(300, 30);
        NotchView view;
        view.tokens.workingGlyph = WorkingGlyph::orb;
        view.drawWorkingText(canvas.context, {0, 0, 300, 20}, line);
        return std::move(canvas.bitmap);
    };
    EXPECT_TRUE(test::sameBytes(render(1), only("New line"))) << "settled: the current line alone, unfaded";
    platform::Bitmap mid = render(0.25);
    EXPECT_FALSE(test::sameBytes(mid, only("New line")));
    EXPECT_FALSE(test::sameBytes(mid, only("Old line")));
    EXPECT_TRUE(test::sameBytes(render(0), only("Old line")));
}

} // namespace
} // namespace notch
