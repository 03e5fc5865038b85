// The markdown inspectors on empty and on rendered text.
#include "notch-surface/selfcheck/MarkdownInspectors.h"

#include "notch-surface/wire/ReplyBuild.h"

#include <gtest/gtest.h>

namespace notch::selfcheck {
namespace {

// Text without runs is a normal input: the predicates are false, the count is 0, the lists are
// empty and the lookups give no value.
TEST(SelfcheckInspectors, EmptyTextAnswersNothing) {
    const platform::AttributedString empty;
    EXPECT_FALSE(hasBoldRun(empty));
    EXPECT_FALSE(boldRunFont(empty));
    EXPECT_FALSE(hasStrokedRun(empty));
    EXPECT_FALSE(hasItalicRun(empty));
    EXPECT_FALSE(hasCodeRun(empty));
    EXPECT_EQ(attachmentCount(empty), 0);
    EXPECT_TRUE(links(empty).empty());
    EXPECT_TRUE(pointSizes(empty).empty());
    EXPECT_FALSE(quoteStyle(empty, "x"));
}

// Heaviness has two signs besides the bold trait. A weight axis counts above 400, with 400 itself
// excluded. An optical size counts when it is below the point size: 6 at 14 points is heavier, 6
// at 6 points is not.
TEST(SelfcheckInspectors, AWeightAxisAboveFourHundredCountsAsHeavier) {
    const platform::Font plain = platform::Font::system(14);
    // If the plain font were bold already, the variations could not be told apart by their axes.
    ASSERT_FALSE(plain.isBold());
    const auto wght = platform::fontTag("wght");
    const auto opsz = platform::fontTag("opsz");
    EXPECT_TRUE(isHeavierFont(plain.withVariation(wght, 500, 14)));
    EXPECT_FALSE(isHeavierFont(plain.withVariation(wght, 400, 14)));
    EXPECT_TRUE(isHeavierFont(plain.withVariation(opsz, 6, 14)));
    EXPECT_FALSE(isHeavierFont(plain.withVariation(opsz, 6, 6)));
    EXPECT_FALSE(isHeavierFont(plain));
}

TEST(SelfcheckInspectors, LinksAreListedPerStretchAndQuotesAreFoundByText) {
    platform::TextAttributes linked;
    linked.link = "https://example.com/a";
    // Copied from the linked attributes, so the address is the same and only the font starts a new
    // run.
    platform::TextAttributes bold = linked;
    bold.font = platform::Font::system(14, platform::FontWeight::bold);
    platform::AttributedString text;
    text.append("one", linked);
    text.append(" two", bold); // the same link over two runs: one stretch
    text.append(" between ", {});
    text.append("three", linked);
    // Equal neighbours merge but the list is not made unique: the unlinked text splits the address
    // into two stretches, so it appears twice.
    EXPECT_EQ(links(text), (std::vector<std::string>{"https://example.com/a", "https://example.com/a"}));

    platform::TextAttributes quoted;
    quoted.paragraphStyle = platform::ParagraphStyle{};
    quoted.paragraphStyle->headIndent = 12;
    quoted.foreground = platform::Color::grey(1, 0.5);
    platform::AttributedString quote;
    // The accented letter takes two bytes in UTF-8, so a byte offset and a character offset to the
    // quoted text differ, and mixing them would look up the wrong place.
    quote.append("é plain ", {});
    quote.append("quoted", quoted);
    auto style = quoteStyle(quote, "quoted");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->headIndent, 12);
    // The alpha comes from the run's foreground colour, grey at 0.5, and not from the paragraph
    // style.
    EXPECT_EQ(style->alpha, 0.5);
    EXPECT_FALSE(quoteStyle(quote, "absent"));
    EXPECT_FALSE(quoteStyle(quote, "plain")); // there, but without a paragraph style
}

// The memo is shared state, so it is reset first and the build count is read after the reset. Two
// equal calls then add one build: the second gets its links from the stored reply, and the answer
// is the same.
TEST(SelfcheckInspectors, ThePlainReplyPathReusesItsMemo) {
    Frame frame;
    const TypoSpec plain = TypoSpec::from({{"_md", false}}, *frame.tokens);
    ReplyBuild::reset();
    const int before = ReplyBuild::builds;
    EXPECT_EQ(plainLinks(frame, plain, "see https://example.com/a now"), std::vector<std::string>{"https://example.com/a"});
    EXPECT_EQ(plainLinks(frame, plain, "see https://example.com/a now"), std::vector<std::string>{"https://example.com/a"});
    EXPECT_EQ(ReplyBuild::builds, before + 1);
}

} // namespace
} // namespace notch::selfcheck
