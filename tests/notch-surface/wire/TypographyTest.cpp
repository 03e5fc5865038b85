/*
 * Checks pixel snapping, leading and text measurement, and how reply and history texts are styled,
 * linked and cached. The text tests build a TypoSpec from a payload and tokens and ask it for
 * attributed strings. Replies pass through the memo in ReplyBuild, whose build counter tells
 * whether a text was built again or reused. The backing scale, run mode, lab switch and memo
 * belong to the whole process, so the fixture puts them back around each test.
 */
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/PixelSnap.h"
#include "notch-surface/wire/ReplyBuild.h"
#include "notch-surface/wire/RunMode.h"
#include "notch-surface/wire/TextBuild.h"
#include "notch-surface/wire/Typography.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace notch;
using platform::Json;

namespace {

// Restores the process-wide values a test changes.
class Typography : public ::testing::Test {
protected:
    void SetUp() override {
        surfaceBackingScale = 2;
        runMode = RunMode::normal;
        labEnabled = false;
        // Empties the memo but does not zero its build counter, so tests compare against a count
        // taken at their start.
        ReplyBuild::reset();
    }
    // Also resets afterwards, so a changed scale or lab switch does not reach tests outside this
    // fixture.
    void TearDown() override { SetUp(); }
};

std::vector<std::string> linkedTexts(const platform::AttributedString& s) {
    std::vector<std::string> out;
    // Runs are cut by byte offsets, which suit substr() directly. A link whose styling changes
    // midway would appear as two entries.
    for (const auto& run : s.runs())
        if (run.attributes.link) out.push_back(s.string().substr(run.byteStart, run.byteEnd - run.byteStart));
    return out;
}

} // namespace

TEST_F(Typography, SnapsToDevicePixelsWithHalvesAwayFromZero) {
    struct Case {
        double scale, value, snapped;
    };
    // At scale 2 the grid is 0.5: 0.25 becomes 0.5 pixels, rounds away from zero to 1 and gives
    // 0.5, while 0.74 becomes 1.48, rounds to 1 and gives 0.5 too. Values that are not finite give
    // 0.
    const Case cases[] = {
        {2, 0.25, 0.5}, {2, -0.25, -0.5}, {1, 0.5, 1}, {2, 0.74, 0.5}, {3, 1.0, 1.0}, {0.5, 0.4, 0}, // scales below 1 count as 1
        {2, NAN, 0},    {2, INFINITY, 0},
    };
    for (const auto& c : cases) {
        surfaceBackingScale = c.scale;
        EXPECT_DOUBLE_EQ(snapPx(c.value), c.snapped) << c.scale << " " << c.value;
    }
    surfaceBackingScale = 2;
    // Only the origin is snapped, 0.26 to 0.5 and NaN to 0; the size passes through unchanged.
    EXPECT_EQ(snapPx(platform::Rect{0.26, NAN, 3.3, 4.4}), (platform::Rect{0.5, 0, 3.3, 4.4}));
}

TEST_F(Typography, BackingScaleChangesOnlyInTheNormalRunAndEmptiesTheReplyMemo) {
    TypoSpec typo = TypoSpec::from(Json::object(), Tokens());
    // Fills the memo, so that the checks below can see whether a scale change empties it.
    typo.replyAttributed("hello", Tokens(), false);
    setSurfaceBackingScale(2); // unchanged: the memo stays
    EXPECT_TRUE(ReplyBuild::value);
    setSurfaceBackingScale(0); // not a scale: 2, still unchanged
    EXPECT_DOUBLE_EQ(surfaceBackingScale, 2);
    EXPECT_TRUE(ReplyBuild::value);
    setSurfaceBackingScale(3);
    EXPECT_DOUBLE_EQ(surfaceBackingScale, 3);
    EXPECT_FALSE(ReplyBuild::value);
    // NaN is replaced by 2 like the zero above, but this time it is a real change, from 3.
    setSurfaceBackingScale(NAN);
    EXPECT_DOUBLE_EQ(surfaceBackingScale, 2);
    // The scale is 2 here, so a call that took effect would leave 1.
    runMode = RunMode::snapshot;
    setSurfaceBackingScale(1);
    EXPECT_DOUBLE_EQ(surfaceBackingScale, 2);
}

TEST_F(Typography, LeadingReachesTheLineHeightInEmsAndNeverGoesNegative) {
    platform::Font font = platform::Font::system(14);
    double natural = Leading::naturalBox(font);
    EXPECT_NEAR(natural, font.defaultLineHeight(), 1e-9);
    // 1.35 em at 14 points is 18.9. What the font's own box leaves of that is rounded to half
    // points and held at zero or more.
    EXPECT_DOUBLE_EQ(Leading::toReach(1.35, font), std::max(0.0, std::round((18.9 - natural) * 2) / 2));
    // 0.5 em is only 7 points, less than the font's own box, so nothing is added.
    EXPECT_DOUBLE_EQ(Leading::toReach(0.5, font), 0);
    EXPECT_DOUBLE_EQ(Leading::reply(font), Leading::toReach(1.35, font));
    EXPECT_DOUBLE_EQ(Leading::bubble(font), Leading::toReach(1.3, font));
    // A line of replied text is 1.35 em tall once the leading is added.
    auto text = attributed("line", font, platform::Color::white(), Leading::reply(font));
    EXPECT_NEAR(measuredHeight(text, 300), std::ceil(natural + Leading::reply(font)), 1e-9);
}

TEST_F(Typography, MeasuredHeightIsZeroForEmptyTextOrTinyWidths) {
    auto text = attributed("some words to wrap here", platform::Font::system(14), platform::Color::white(), 0);
    EXPECT_EQ(measuredHeight(text, 4), 0);
    EXPECT_EQ(measuredHeight(text, NAN), 0);
    EXPECT_EQ(measuredHeight(platform::AttributedString(), 300), 0);
    EXPECT_GT(measuredHeight(text, 40), measuredHeight(text, 400));
}

TEST_F(Typography, TypoSpecTakesFontsAndInksFromTokensAndLabKeysOnlyInLabModes) {
    Tokens tokens;
    // With the lab switched off the underscore keys are ignored: markdown stays on despite
    // "_md":false, and "_typo" does not bring in the serif.
    TypoSpec t = TypoSpec::from(Json::parse(R"({"_md":false,"_typo":2})"), tokens);
    EXPECT_TRUE(t.markdown);
    EXPECT_FALSE(t.replyIsSerif);
    EXPECT_EQ(t.reply, tokens.uiFont(14));
    EXPECT_EQ(t.user, platform::Font::system(13.5, platform::FontWeight::medium));
    EXPECT_EQ(t.replyColor, tokens.serifText);
    EXPECT_EQ(t.userColor, platform::Color::white());
    EXPECT_DOUBLE_EQ(t.histVeskCap, std::ceil(t.reply.metrics().boundingHeight) + 1);

    labEnabled = true;
    // The counter is shared by the whole process, so only its increase means anything.
    int before = TypoSpec::buildCount;
    TypoSpec lab = TypoSpec::from(Json::parse(R"({"_md":false,"_typo":2,"_ufont":3})"), tokens);
    EXPECT_EQ(TypoSpec::buildCount, before + 1);
    EXPECT_FALSE(lab.markdown);
    EXPECT_TRUE(lab.replyIsSerif);
    EXPECT_EQ(lab.reply, tokens.serifFont(15));
    EXPECT_EQ(lab.user, tokens.serifFont(14));
    EXPECT_EQ(lab.userColor, tokens.ui);

    Tokens light;
    light.material = NotchMaterial::paper;
    TypoSpec onPaper = TypoSpec::from(Json::object(), light);
    EXPECT_EQ(onPaper.replyColor, Tokens::lightInk());
    EXPECT_EQ(onPaper.userColor, Tokens::lightInk());
}

TEST_F(Typography, CacheKeysNameEverythingThatChangesTheRendering) {
    Tokens tokens;
    TypoSpec t = TypoSpec::from(Json::object(), tokens);
    // The keys are compared as full text, so a field dropped from them shows up here. They end in
    // the effective material, darkGlass, although the tokens store `automatic`.
    EXPECT_EQ(t.buildKey(tokens, true),
              "Inter-Regular|14.0|false|true|true|" + platform::Color::white().description() + "|||darkGlass");
    EXPECT_EQ(t.histKey(tokens), "Inter-Regular|14.0|Inter-Medium|13.5|false|true|||darkGlass");
}

TEST_F(Typography, ReplyIsBuiltOncePerTextAndStyleKey) {
    Tokens tokens;
    tokens.material = NotchMaterial::darkGlass;
    TypoSpec t = TypoSpec::from(Json::object(), tokens);
    // Each step below changes one input of the key or the text, and the count rises only when the
    // rendering could differ.
    int start = ReplyBuild::builds;
    auto first = t.replyAttributed("**hi** there", tokens, true);
    auto again = t.replyAttributed("**hi** there", tokens, true);
    EXPECT_EQ(ReplyBuild::builds, start + 1);
    EXPECT_EQ(first, again);
    t.replyAttributed("**hi** there", tokens, false); // linkify is part of the key
    EXPECT_EQ(ReplyBuild::builds, start + 2);
    tokens.material = NotchMaterial::clear;
    t.replyAttributed("**hi** there", tokens, false);
    EXPECT_EQ(ReplyBuild::builds, start + 3);
    t.replyAttributed("**hi** there!", tokens, false); // a new delta
    EXPECT_EQ(ReplyBuild::builds, start + 4);

    Tokens neo;
    neo.design = SurfaceDesign::neo;
    neo.material = NotchMaterial::solid;
    TypoSpec n = TypoSpec::from(Json::object(), neo);
    n.replyAttributed("x", neo, true);
    // Neo resolves both materials to solid, so the key is the same and the two calls together add
    // one build.
    neo.material = NotchMaterial::automatic; // still solid under neo
    n.replyAttributed("x", neo, true);
    EXPECT_EQ(ReplyBuild::builds, start + 5);

    int calls = 0;
    auto built = ReplyBuild::shared("x", "k", [&] {
        ++calls;
        return platform::AttributedString("x");
    });
    // Same text and key as before, so this builder must not run and its "y" must never appear.
    ReplyBuild::shared("x", "k", [&] {
        ++calls;
        return platform::AttributedString("y");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(built->string(), "x");
    ReplyBuild::reset();
    EXPECT_EQ(ReplyBuild::text, "");
    // The shared() call above was the sixth build; the reset leaves the count as it is.
    EXPECT_EQ(ReplyBuild::builds, start + 6);
}

TEST_F(Typography, RowsOfTheUserStayPlainAndTheAssistantsRenderMarkdown) {
    Tokens tokens;
    TypoSpec t = TypoSpec::from(Json::object(), tokens);
    auto user = t.rowAttributed("**not bold**", tokens, "user");
    EXPECT_EQ(user.string(), "**not bold**");
    auto vesk = t.rowAttributed("**bold**", tokens, "vesk");
    EXPECT_EQ(vesk.string(), "bold");
    EXPECT_TRUE(vesk.attributesAt(0).font->isBold());
}

TEST_F(Typography, PlainRepliesLinkOnlyWebAddresses) {
    Tokens tokens;
    // Needed for "_md":false to be honoured, which is what makes the reply plain.
    labEnabled = true;
    TypoSpec t = TypoSpec::from(Json::parse(R"({"_md":false})"), tokens);
    auto reply = t.replyAttributed("write me@example.com or see example.com/help", tokens, true);
    EXPECT_EQ(linkedTexts(*reply), (std::vector<std::string>{"example.com/help"}));
    // The link target gains a scheme that the visible text lacks. The address ends the reply, so
    // its last character carries the link.
    EXPECT_EQ(reply->attributesAt(reply->length() - 1).link, "http://example.com/help");
    auto unlinked = t.replyAttributed("see example.com/help", tokens, false);
    EXPECT_TRUE(linkedTexts(*unlinked).empty());
    EXPECT_TRUE(linkedTexts(linkified(platform::AttributedString("file:///etc/passwd ftp://x.org/a"))).empty());
}
