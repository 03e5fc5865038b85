#include "platform/text/TextLayout.h"
#include "platform/text/ZeroWidth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

std::string repeated(const std::string& piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

double widthOf(const std::string& text, const Font& font) {
    TextAttributes plain;
    plain.font = font;
    return TextLayout::measure(AttributedString(text, plain), 0).width;
}

} // namespace

// Texts of zero-width runs of every kind and length, laid out word by word or
// by Pango (Hebrew, Arabic, emoji, a symbol the font lacks), past the length at
// which Pango's items are split: cut, each measures exactly as wide.
TEST(ZeroWidthRuns, ACutTextMeasuresAsWideAsTheText) {
    const std::vector<std::string> around = {
        "WAVE To",
        "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd",
        "\u0645\u0631\u062d\u0628\u0627 \u0628\u0643",
        "\U0001F468\u200D\U0001F469 ok",
        "\u2318 key",
    };
    const char* zeroWidth[] = {"\u00AD", "\u200B", "\u200C", "\u200D", "\u2060", "\uFEFF"};
    const Font fonts[] = {Font::system(14)};
    for (const Font& font : fonts) {
        for (const std::string& words : around) {
            for (const char* z : zeroWidth) {
                for (std::size_t count : {2, 33, 34, 61, 65, 100, 300}) {
                    const std::string run = repeated(z, count);
                    for (const std::string& text : {words + run + words + " " + run + repeated(words + " ", 12) + run + "V",
                                                    words + run + words + " " + z + "\u2026" + words + z + words}) {
                        std::string cut = text;
                        EXPECT_EQ(cutZeroWidthRuns(text, cut), count > zeroWidthRunKept);
                        EXPECT_EQ(widthOf(cut, font), widthOf(text, font)) << words << " " << z << " x" << count;
                    }
                }
            }
        }
    }
    std::string untouched;
    EXPECT_FALSE(cutZeroWidthRuns("a" + repeated("\u200B", zeroWidthRunKept) + "b\u00AD c", untouched)) << "short runs stay";
    EXPECT_FALSE(cutZeroWidthRuns(repeated("\u2066", 4 * zeroWidthRunKept) + "x", untouched)) << "each isolate counts";
}

// A part of a text, cut on its own, is the part of the cut text that cutOf
// gives: runs shorter than what a cut keeps stay whole, longer ones keep that many.
TEST(ZeroWidthRuns, APartCutAloneIsThePartOfTheCutText) {
    const std::size_t kept = zeroWidthRunKept;
    const std::string text = "ab" + repeated("\u200B", kept + 5) + "c" + repeated("\u00AD", 4) + repeated("\u200B", kept + 1) +
                             "d\u2060e" + repeated("\u2060", 2 * kept);
    const ZeroWidthRuns runs(text);
    EXPECT_EQ(runs.cut(), "ab" + repeated("\u200B", kept) + "c" + repeated("\u00AD", 4) + repeated("\u200B", kept) + "d\u2060e" +
                              repeated("\u2060", kept));
    std::vector<std::size_t> boundaries;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) boundaries.push_back(i);
    for (std::size_t from : boundaries) {
        for (std::size_t to : boundaries) {
            if (to < from) continue;
            std::string alone;
            const std::string part = text.substr(from, to - from);
            if (!cutZeroWidthRuns(part, alone)) alone = part;
            ASSERT_EQ(runs.cutOf(from, to), alone) << from << " " << to;
        }
    }
}
