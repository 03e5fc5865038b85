/*
 * Checks how a growing reply is updated in place, how a selection is kept valid and how addresses
 * in a notification's context become links. A reply is compared with its new full text up to an
 * anchor, and only the part from there on is swapped if the beginning still matches. Otherwise the
 * whole text is replaced, and the return value tells the two apart. Positions are counted in
 * UTF-16 units throughout.
 */
#include "notch-surface/view/ContextLinks.h"
#include "notch-surface/view/ReplyTail.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace notch {
namespace {

// The red value serves as a marker: it shows whether a unit still has the old attributes or came
// with the new text.
platform::TextAttributes coloured(double red) {
    platform::TextAttributes a;
    a.foreground = platform::Color::rgb(red, 0, 0);
    return a;
}

// White space at index 0 does not count, so " lead" gives 0, the same as no white space at all.
// The emoji fills units 0 and 1, which puts the space after it at 2. Tabs, newlines and the
// no-break space count too.
TEST(ReplyTail, AnchorIsTheLastWhiteSpaceAfterTheFirstUnit) {
    struct Case {
        std::string text;
        std::size_t anchor;
    };
    const Case cases[] = {
        {"", 0},          {"a", 0},   {"nospace", 0}, {" lead", 0}, {"hello world", 5}, {"one two\nthree", 7},
        {"tab\there", 3}, {"😀 x", 2}, // the emoji is two units
        {"a\u00a0b", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(replyAppendAnchor(c.text), c.anchor) << c.text;
}

// The anchor of "hello wor" is 5, so units 0 to 4 stay untouched and everything from the space on
// comes from the full text. The half-received last word is thereby replaced as a whole.
TEST(ReplyTail, APlainReplyReplacesItsTailFromTheAnchor) {
    platform::AttributedString shown("hello wor", coloured(1));
    const platform::AttributedString full("hello world again", coloured(0.5));
    EXPECT_TRUE(applyReplyTail(shown, full, false));
    EXPECT_EQ(shown.string(), "hello world again");
    EXPECT_EQ(shown.attributesAt(4), coloured(1)) << "the first five units keep their attributes";
    EXPECT_EQ(shown.attributesAt(5), coloured(0.5)) << "the space is part of the tail";
    EXPECT_EQ(shown.attributesAt(12), coloured(0.5));

    platform::AttributedString noSpace("hel", coloured(1));
    EXPECT_TRUE(applyReplyTail(noSpace, full, false)) << "anchor 0: the whole text is the tail";
    EXPECT_EQ(noSpace, full);
}

// False means that the whole text was replaced, yet the result equals the full text in each case.
// The markdown flag forces this even where the beginning matches, while "howdy" differs from
// "hello" before the anchor at 5.
TEST(ReplyTail, MarkdownAndRewrittenRepliesAreReplacedWhole) {
    const platform::AttributedString full("hello world again", coloured(0.5));
    platform::AttributedString markdown("hello wor", coloured(1));
    EXPECT_FALSE(applyReplyTail(markdown, full, true));
    EXPECT_EQ(markdown, full);

    platform::AttributedString rewritten("howdy partner", coloured(1));
    EXPECT_FALSE(applyReplyTail(rewritten, full, false));
    EXPECT_EQ(rewritten, full);

    // The last white space here is at 15, but the full text has only 5 units, so there is no such
    // prefix to compare.
    platform::AttributedString longer("hello world and more", coloured(1));
    const platform::AttributedString shorter("hello", coloured(0.5));
    EXPECT_FALSE(applyReplyTail(longer, shorter, false)) << "a full text shorter than the anchor";
    EXPECT_EQ(longer, shorter);
}

// The location is clamped first and the length then cut to what remains: (10, 5) in 12 units
// leaves 2. A location of -3 moves to 0 and keeps its length of 4, so the end shifts along.
TEST(ReplyTail, ClampBringsASelectionInsideTheText) {
    struct Case {
        long long location, length;
        std::size_t text;
        platform::TextRange result;
    };
    const Case cases[] = {
        {10, 5, 12, {10, 2}}, {-3, 4, 12, {0, 4}}, {2, -1, 12, {2, 0}}, {20, 3, 12, {12, 0}}, {0, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampSelection(c.location, c.length, c.text), c.result) << c.location << "," << c.length;
    }
}

// The linked stretches of a string: its text and its address.
std::vector<std::pair<std::string, std::string>> links(const platform::AttributedString& text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& run : text.runs()) {
        if (!run.attributes.link) continue;
        // One address can be split over several runs when other attributes differ within it;
        // joining them lets the tests expect one entry per link.
        if (!out.empty() && out.back().second == *run.attributes.link) {
            out.back().first += text.substring(run.range);
            continue;
        }
        out.push_back({text.substring(run.range), *run.attributes.link});
    }
    return out;
}

// Closing punctuation stays outside the link, and so does a bracket or quote that opened before
// the address. The bracket in "F_(b)" is kept because its partner lies inside the address.
TEST(ReplyTail, ContextLinksLeaveTheSentenceOut) {
    using Links = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::string text;
        Links expected;
    };
    const Case cases[] = {
        {"See https://a.example/x.", {{"https://a.example/x", "https://a.example/x"}}},
        {"Really https://a.example/x?!", {{"https://a.example/x", "https://a.example/x"}}},
        {"(see https://a.example/x)", {{"https://a.example/x", "https://a.example/x"}}},
        {"https://a.example/wiki/F_(b)", {{"https://a.example/wiki/F_(b)", "https://a.example/wiki/F_(b)"}}},
        {"'https://a.example/q'", {{"https://a.example/q", "https://a.example/q"}}},
        {"<https://a.example/t>", {{"https://a.example/t", "https://a.example/t"}}},
        {"plain text, no address", {}},
        {"ftp://files.example/a", {}},
    };
    for (const Case& c : cases) {
        const platform::AttributedString input(c.text, {});
        EXPECT_EQ(links(notificationContextLinkified(input)), c.expected) << c.text;
        EXPECT_TRUE(links(input).empty()) << "the input is not changed";
    }
    // An http address is the detector's alone.
    auto http = links(notificationContextLinkified(platform::AttributedString("go to http://a.example/p now")));
    // Stops the test before an empty result is indexed.
    ASSERT_EQ(http.size(), 1u);
    EXPECT_EQ(http[0].first, "http://a.example/p");
}

} // namespace
} // namespace notch
