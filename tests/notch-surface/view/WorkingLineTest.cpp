#include "ViewTestSupport.h"

#include "notch-surface/layout/TextMeasure.h"
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <random>
#include <span>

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

// A candidate's width as the rule measures it: on one line in the font alone.
// Shared with the label, through the surface's memo, so each candidate is laid
// out once; that a text cut of its zero-width runs measures as the text does is
// the text system's own test.
double ruleWidth(const std::string& text, const platform::Font& font) { return TextMeasure::width(text, font); }

// The rule as written, for reference: one character off at a time, every
// candidate measured, the first that fits answered.
std::string truncatedStepByStep(const std::string& text, const platform::Font& font, double maxWidth) {
    if (!(maxWidth > 0)) return text;
    if (ruleWidth(text, font) <= maxWidth) return text;
    std::vector<std::size_t> ends = platform::graphemeEnds(text);
    std::size_t n = ends.size();
    std::size_t head = n - n / 2, tail = n - head;
    auto startOf = [&](std::size_t index) { return index == 0 ? std::size_t{0} : ends[index - 1]; };
    while (head > 0 || tail > 0) {
        if (tail < head)
            --head;
        else
            --tail;
        std::string candidate = text.substr(0, startOf(head)) + "\u2026" + text.substr(startOf(n - tail));
        if (ruleWidth(candidate, font) <= maxWidth) return candidate;
    }
    return "\u2026";
}

// The widths of the candidates, in the rule's order from the ellipsis alone up,
// that are narrower than the one before them: shaping across the cut (the
// joining forms of Arabic) and line breaks inside make some.
std::vector<double> narrowerThanTheCandidateBefore(const std::string& text, const platform::Font& font) {
    std::vector<std::size_t> ends = platform::graphemeEnds(text);
    std::size_t n = ends.size();
    auto startOf = [&](std::size_t index) { return index == 0 ? std::size_t{0} : ends[index - 1]; };
    std::vector<double> narrower;
    double before = 0;
    for (std::size_t kept = 0; kept < n; ++kept) {
        std::string candidate = text.substr(0, startOf(kept - kept / 2)) + "\u2026" + text.substr(startOf(n - kept / 2));
        double width = ruleWidth(candidate, font);
        if (width < before) narrower.push_back(width);
        before = width;
    }
    return narrower;
}

std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Ordinary texts of every length, script and kind of character, and texts of
// soft hyphens, zero-width runs and line breaks inside, in the fonts of the
// working label and of the pending line, at narrow and wide limits and at the
// width of each candidate narrower than the one before it: the label is the
// one the rule gives.
TEST(WorkingLine, MiddleTruncationAnswersAsTheRuleDoes) {
    std::vector<std::string> samples = {
        "Looking through the calendar for a quiet afternoon next week. ",
        "AVATAR To Wave; Yolk \"quoted\" (office affine) 1,234.56 ",
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
        "e\u0301te\u0301 cafe\u0301 na\u0308ive n\u0303o\u0303 Zu\u0308rich ",
        "\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\u3092\u8aad\u3093\u3067\u3044\u307e\u3059\u3002\u4f60\u597d\u4e16"
        "\u754c",
        "\u0645\u0631\u062d\u0628\u0627 \u0628\u0643 \u0641\u064a \u0627\u0644\u062a\u0642\u0648\u064a\u0645 \u0644\u0627 ",
        "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05de\u05d4 \u05e0\u05e9\u05de\u05e2 ",
        "\u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e "
        "\u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f ",
        "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e04\u0e23\u0e31\u0e1a \u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22 ",
        "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"
        "\U0001F44D\U0001F3FD\u2764\uFE0F\U0001F389 ",
        "Meeting with Ana \U0001F389 at 5 \u2014 \u05e9\u05dc\u05d5\u05dd \u4f60\u597d, caf\u00e9 ",
        repeated("\u200B", 150) + "then the words, as wide as they come ",
    };
    // Runs longer than what a cut for measuring keeps. Texts shown twice at
    // most: the rule measures every candidate, a run of zero-width characters
    // included.
    const std::string softHyphens = repeated("\u00AD", 100);
    const std::string zeroWidth = repeated("\u200B", 100);
    const std::vector<std::string> unusual = {
        softHyphens + "WWWWWWWWWWWWWWWWWWWW" + softHyphens,
        softHyphens + "WWWWWWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWWWWWW" + softHyphens + "To Wave " + softHyphens,
        "Read\u00ADing the cal\u00ADen\u00ADdar for a qui\u00ADet af\u00ADter\u00ADnoon ",
        zeroWidth + "WWWWWWWWWWWWWWWWWWWW" + zeroWidth,
        repeated("\u2060", 100) + "WWWWWWWWWWWWWWWWWWWW" + repeated("\u2060", 100),
        repeated("\uFEFF", 100) + "Flights to Lisbon" + repeated("\uFEFF", 100),
        "a" + repeated("\u200D", 90) + "VA" + repeated("\u200C", 90) + "fi" + repeated("\u200D", 90) + "To ",
        "\u0645\u0631\u062d\u0628\u0627" + repeated("\u200B", 70) + "\u0628\u0643 \u0641\u064a" + repeated("\u200B", 70),
        "\u05e9\u05dc\u05d5\u05dd" + repeated("\u00AD", 70) + "\u05e2\u05d5\u05dc\u05dd " + repeated("\u00AD", 70),
        "Reading the calendar for the week\nthen the mail and the notes of today",
        "Searching\nthe web for flights to Lisbon on Friday morning",
        "one\n\n\n\ntwo words here\nthree\n",
        "first line\r\nsecond line, a little longer\r\nthird",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n" + repeated("x\n", 12) + "and a tail",
        repeated("y\n", 12) + "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "Soft\u00AD" + softHyphens + "\nhyphens\n" + zeroWidth + "and breaks\n",
    };
    Tokens tokens;
    const platform::Font fonts[] = {tokens.interFont(14), tokens.interFont(NotchView::pendingLineSize),
                                    tokens.uiFont(14, platform::FontWeight::semibold)};
    auto check = [&](const std::string& text, std::size_t fontCount) {
        for (const platform::Font& font : std::span(fonts).first(fontCount)) {
            std::vector<double> widths = {9.0, 36.0, 120.0, 340.0};
            for (double narrower : narrowerThanTheCandidateBefore(text, font)) widths.push_back(narrower);
            for (double width : widths) {
                EXPECT_EQ(NotchView::middleTruncated(text, font, width), truncatedStepByStep(text, font, width))
                    << text << " in " << width << " of " << font.description();
            }
        }
    };
    for (const std::string& sample : samples)
        for (int copies : {1, 3, 6}) check(repeated(sample, copies), std::size(fonts));
    // In the label's and the pending line's fonts.
    for (const std::string& sample : unusual) check(sample, 2);

    // Line breaks inside, at every whole width, in the label's and the pending line's fonts.
    for (const char* text : {"Reading the calendar for the week\nthen the mail and the notes of today",
                             "Searching\nthe web for flights to Lisbon on Friday morning"}) {
        for (const platform::Font& font : {fonts[0], fonts[1]}) {
            for (int width = 20; width <= 340; ++width)
                EXPECT_EQ(NotchView::middleTruncated(text, font, width), truncatedStepByStep(text, font, width))
                    << text << " in " << width << " of " << font.description();
        }
    }
}

// The rule's answers for one text in one font at any width: its candidates
// measured once each, as the rule measures them, longest first.
class RuleAnswers {
public:
    RuleAnswers(const std::string& text, const platform::Font& font) : text_(text) {
        const std::vector<std::size_t> ends = platform::graphemeEnds(text);
        const std::size_t n = ends.size();
        auto startOf = [&](std::size_t index) { return index == 0 ? std::size_t{0} : ends[index - 1]; };
        whole_ = ruleWidth(text, font);
        for (std::size_t kept = n; kept-- > 0;) {
            std::string candidate = text.substr(0, startOf(kept - kept / 2)) + "\u2026" + text.substr(startOf(n - kept / 2));
            const double width = ruleWidth(candidate, font);
            candidates_.push_back({std::move(candidate), width});
        }
    }
    std::string at(double maxWidth) const {
        if (whole_ <= maxWidth) return text_;
        for (const auto& [candidate, width] : candidates_)
            if (width <= maxWidth) return candidate;
        return "\u2026";
    }

private:
    std::string text_;
    double whole_ = 0;
    std::vector<std::pair<std::string, double>> candidates_;
};

// The label of `text` at every `step`th whole width from `from` to `to` is the
// one the rule gives.
void expectTheRule(const std::string& text, const platform::Font& font, int from, int to, int step) {
    const RuleAnswers rule(text, font);
    for (int width = from; width <= to; width += step)
        EXPECT_EQ(NotchView::middleTruncated(text, font, width), rule.at(width))
            << testing::PrintToString(text) << " in " << width << " of " << font.description();
}

// Every character the layout ends a line at (a carriage return, U+2028,
// U+2029, and a line feed with one before it), and the controls it keeps on
// their line (the vertical tab, the form feed, NEL), inside the line at every
// whole width, beside letters that join, and mixed at random in texts of words:
// the label is the one the rule gives.
TEST(WorkingLine, MiddleTruncationAnswersAsTheRuleDoesAcrossEveryLineSeparator) {
    Tokens tokens;
    const platform::Font fonts[] = {tokens.interFont(14), tokens.interFont(NotchView::pendingLineSize)};
    const std::string samples[] = {"Reading the calendar for the week|then the mail and the notes of today",
                                   "Searching|the web for flights to Lisbon on Friday morning"};
    auto withSeparator = [](const std::string& sample, const std::string& separator) {
        std::string text = sample;
        return text.replace(text.find('|'), 1, separator);
    };
    // The line breaks a line feed does not make, in both fonts at every whole
    // width; the controls, in the label's font at every ninth.
    for (const std::string separator : {"\r", "\u2028", "\u2029"})
        for (const std::string& sample : samples)
            for (const platform::Font& font : fonts) expectTheRule(withSeparator(sample, separator), font, 20, 340, 1);
    for (const std::string separator : {"\n", "\r\n", "\v", "\f", "\u0085"})
        for (const std::string& sample : samples) expectTheRule(withSeparator(sample, separator), fonts[0], 20, 340, 9);

    // A lam and alef that join when kept together and not when the ellipsis
    // follows the lam, beside a line break: one more character kept can be
    // narrower.
    for (const std::string separator : {"\n", "\r\n", "\r", "\u2028", "\u2029"}) {
        for (const std::string& text :
             {"\u0644\u0627 \u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd" + separator,
              "\u0644\u0627 \u0645\u0631\u062d\u0628\u0627" + separator + "x", "x" + separator + "\u0641\u064a \u0644\u0627",
              "\u0644\u0627\u0644\u0627 words" + separator})
            expectTheRule(text, fonts[0], 8, 120, 1);
    }

    // Words of every width and runs of separators, doubled ones and a line
    // feed before a carriage return among them, at the start and end too.
    const std::vector<std::string> words = {
        "Searching", "the", "web", "W", "iiii", "flights to", "Lisbon", "AVATAR", "WWWWWWWW", "on Friday morning", "a", " "};
    const std::vector<std::string> breaks = {"\n",     "\r\n", "\r",   "\u2028", "\u2029",       "\v",      "\f",
                                             "\u0085", "\n\r", "\r\r", "\r\n\r", "\u2028\u2028", "\u2029\n"};
    std::mt19937 random(20260);
    auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    for (int i = 0; i < 60; ++i) {
        std::string text;
        const int pieces = std::uniform_int_distribution<int>(2, 12)(random);
        for (int piece = 0; piece < pieces; ++piece) {
            const bool separator = std::uniform_int_distribution<int>(0, 2)(random) == 0;
            if (!separator && !text.empty() && text.back() != ' ') text += ' ';
            text += pick(separator ? breaks : words);
        }
        expectTheRule(text, fonts[i % 2], 20 + i % 7, 340, 7);
    }
}

// Letters that join, a lam and alef that make one glyph, and pairs that kern,
// across long runs of each invisible character and of mixes of them: the label
// at every whole width is the one the rule gives, however the runs are shaped.
TEST(WorkingLine, MiddleTruncationAnswersAsTheRuleDoesAcrossInvisibleRuns) {
    Tokens tokens;
    const platform::Font font = tokens.interFont(14);
    auto repeated = [](const std::string& piece, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += piece;
        return text;
    };
    for (const std::string invisible : {"\u00AD", "\u200B", "\u2060", "\uFEFF", "\u00AD\u200B", "\u200B\u00AD\u00AD"}) {
        for (const int count : {33, 200}) {
            const std::string run = repeated(invisible, count);
            for (const std::string& text :
                 {"\u0644" + run + "\u0627", "\u0628\u0645" + run + "\u0628\u0628", "\u05e9 AV" + run + "AV To\u2026"})
                expectTheRule(text, font, 4, 110, 1);
        }
    }
    // Isolates that hold invisible characters, marks of direction among them,
    // and embeddings and overrides that hold joiners and soft hyphens, or
    // marks, or both, enough of them side by side for those in the middle to
    // go.
    for (const std::string isolate : {"\u2066\u00AD\u2069", "\u2067\uFE00\u200D\u2069\u200B",
                                      "\u2066\u200F\u00AD\u2069\u2068\u200E\u2069\u2067\u061C\uFE00\u2069",
                                      "\u202B\u202A\u200D\u202C\u202E\u00AD\u202C\u202C\u202D\u202C",
                                      "\u202A\u200F\u00AD\u202C\u202B\u200E\u202C\u202E\u061C\u202C\u202D\u2060\u202C",
                                      "\u202A\u200F\u200D\u202C\u202B\u200E\u200C\u202C\u200D\u200F"}) {
        const std::string run = repeated(isolate, 30);
        for (const std::string& text :
             {"\u0644" + run + "\u0627", "\u05e9 AV" + run + "AV To\u2026", "V 1) " + run + "( \u05dd$"})
            expectTheRule(text, font, 4, 110, 1);
    }
    const std::string mixed =
        "\u0645\u0631\u062d\u0628\u0627 \u0644" + repeated("\u00AD", 40) + "\u0627 \u0628" + repeated("\u200B", 40) + "\u0645";
    expectTheRule(mixed, font, 4, 110, 1);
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
