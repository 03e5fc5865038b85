/*
 * Runs the whole reply layout on JSON payloads and checks the named rectangles it returns. Unlike
 * the fit tests, real fonts and text measuring are involved, so most checks relate one control to
 * another or to the bar instead of fixing absolute heights. A control that was left out is missing
 * from the controls map, which is why has() is asserted before at() in many places. The payload
 * decides which blocks exist; the reply text, the geometry and the editing flag are passed beside
 * it.
 */
#include "ReplyTestSupport.h"

#include "notch-surface/layout/ReplyPlan.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/TextBuild.h"

namespace notch::test {
namespace {

// The default of 80 sentences makes close to 4,000 characters, far more than the bar can show, so
// the height caps take effect.
std::string longReply(int sentences = 80) {
    std::string text;
    for (int i = 0; i < sentences; ++i) text += "This sentence keeps the reply going for a while. ";
    return text;
}

Json draft(const std::string& body) { return {{"body", body}, {"channel", "email"}, {"to", "ana@example.com"}}; }

class ReplyState : public ReplyLayoutFixture {};

TEST_F(ReplyState, AnEmptyReplyStillHasABodyAndTheComposeRow) {
    Layout layout = replyLayout(Json::object());
    ASSERT_TRUE(layout.has("replyBody"));
    Rect body = layout.controls.at("replyBody");
    EXPECT_GE(body.height, 24);
    // 32 plus 15 is the same top of 47 that the hand-built stacks of the fit tests use.
    EXPECT_DOUBLE_EQ(body.minY(), 32 + 15);
    EXPECT_DOUBLE_EQ(body.minX(), layout.bar.minX() + 18);
    EXPECT_DOUBLE_EQ(body.width, layout.bar.width - 36);
    EXPECT_FALSE(layout.replyNeedsScroll);
    ASSERT_TRUE(layout.has("typeField"));
    EXPECT_TRUE(layout.has("typeSubmit"));
    // compose gap 14 and height 54 of the large entry, bottom pad 18
    EXPECT_DOUBLE_EQ(layout.controls.at("typeField").minY(), body.maxY() + 14);
    EXPECT_DOUBLE_EQ(layout.bar.maxY(), layout.controls.at("typeField").maxY() + 18);
    EXPECT_DOUBLE_EQ(layout.flareR, 10);
    EXPECT_DOUBLE_EQ(layout.bottomR, 16);
    EXPECT_TRUE(layout.threadRows.empty());
}

TEST_F(ReplyState, ALongReplyWithoutADraftFillsTheRestingCapOnWholeLines) {
    std::string reply = longReply();
    Layout layout = replyLayout(Json::object(), reply);
    EXPECT_TRUE(layout.replyNeedsScroll);
    EXPECT_LE(layout.bar.height, 360);
    // Snapping to whole lines may leave part of the cap unused, but less than 30 points of it.
    EXPECT_GT(layout.bar.height, 360 - 30);
    Rect body = layout.controls.at("replyBody");
    TypoSpec typo = TypoSpec::from(Json::object(), Tokens());
    auto styled = typo.replyAttributed(reply, Tokens(), true);
    // Laid out again at the body's own width, since another width would wrap differently and move
    // the line ends.
    platform::TextLayout text(*styled, body.width);
    bool onALine = false;
    // The body's height must equal the bottom of some line, which means that no line is cut
    // through.
    for (const auto& line : text.lineFragments()) onALine = onALine || std::abs(line.rect.maxY() - body.height) < 1e-6;
    EXPECT_TRUE(onALine) << body.height;
}

TEST_F(ReplyState, ADraftRaisesTheCapToTheScreenCap) {
    std::string body = longReply(80);
    Layout layout = replyLayout({{"draft", draft(body)}}, longReply());
    // 0.62 × 982 rounds down to 608, so the limit of 600 applies.
    double C = std::min(std::floor(0.62 * 982), 600.0);
    EXPECT_GT(layout.bar.height, 360);
    EXPECT_LE(layout.bar.height, C);
    EXPECT_FALSE(layout.has("typeField")) << "no compose row by default with a draft";
    ASSERT_TRUE(layout.has("draftCard") && layout.has("draftPreview") && layout.has("send") && layout.has("edit"));
    // The capped reply lets the preview grow past its first 48 points in whole lines.
    Rect preview = layout.controls.at("draftPreview");
    // The preview counts in rounded-up line heights, so the same rounding is needed for the
    // remainder below to vanish.
    double line = std::ceil(Tokens().uiFont(13).metrics().boundingHeight);
    EXPECT_GT(preview.height, 48);
    EXPECT_NEAR(std::fmod(preview.height, line), 0, 1e-9);
    TypoSpec typo = TypoSpec::from(Json::object(), Tokens());
    EXPECT_LE(layout.controls.at("replyBody").height, LayoutEngine::draftReplyCapH(typo.reply));
    EXPECT_DOUBLE_EQ(layout.controls.at("draftMeta").height, 15);
}

TEST_F(ReplyState, EditingADraftPutsTheFieldInThePreview) {
    Layout layout = replyLayout({{"draft", draft("")}}, "Done.", geometry(), true);
    ASSERT_TRUE(layout.has("editField"));
    EXPECT_FALSE(layout.has("edit"));
    // An empty body still gets the full 48 points, so there is room to type.
    EXPECT_DOUBLE_EQ(layout.controls.at("editField").height, 48);
    // A body marked as capped is incomplete, so the card shows a hint and offers no send control.
    Layout capped = replyLayout({{"draft", {{"body", "x"}, {"bodyCapped", true}}}}, "Done.");
    EXPECT_TRUE(capped.has("draftCappedHint"));
    EXPECT_FALSE(capped.has("send"));
}

TEST(DraftMeta, ChannelRecipientAndSubject) {
    struct Case {
        Json draft;
        std::string meta;
    } cases[] = {
        {{{"meta", "Given"}, {"channel", "email"}}, "Given"},
        {{{"channel", "email"}, {"to", "Ana"}, {"subject", "Plans"}}, "Email · Ana — Plans"},
        {{{"channel", "imessage"}, {"to", ""}}, "Text"},
        {{{"channel", "whatsapp"}, {"subject", "Hi"}}, "WhatsApp — Hi"},
        {{{"channel", "slack"}}, "Slack"},
        {{{"channel", "voice MEMO line"}}, "Voice Memo Line"},
        {{{"channel", 4}, {"to", "Ana"}}, ""},
        {Json::object(), ""},
    };
    // A given meta line wins over everything else. Otherwise the channel name comes first, the
    // recipient follows a dot and the subject a dash, and an empty recipient is dropped with its
    // separator. An unknown channel is put in title case, and a channel that is not a string gives
    // an empty line even with a recipient.
    for (const auto& c : cases) EXPECT_EQ(LayoutEngine::draftMetaLine(c.draft), c.meta) << c.draft.dump();
}

TEST_F(ReplyState, TheTranscriptBubbleSitsRightAboveTheReply) {
    Layout layout = replyLayout({{"transcript", "What is on today?"}, {"via", " Phone "}}, "Two meetings.");
    ASSERT_TRUE(layout.has("transcript") && layout.has("transcriptVia"));
    Rect bubble = layout.controls.at("transcript");
    Rect body = layout.controls.at("replyBody");
    EXPECT_DOUBLE_EQ(bubble.maxX(), body.maxX());
    // The 22 points are measured from the bubble's bottom edge to the reply's top.
    EXPECT_DOUBLE_EQ(body.minY(), bubble.maxY() + 22);
    EXPECT_DOUBLE_EQ(layout.controls.at("transcriptVia").maxX(), bubble.minX() - 10);
}

TEST_F(ReplyState, TakenLinesKeepAtLeastSixtyPoints) {
    Json queued = Json::array();
    for (int i = 0; i < 4; ++i) queued.push_back({{"text", "taken line " + std::to_string(i)}, {"inTurn", true}});
    // On a screen 300 points high the cap is 0.62 × 300 = 186, too little for four taken lines
    // beside a long reply.
    Layout layout = replyLayout({{"transcript", "Hi"}, {"queued", queued}}, longReply(), geometry(1512, 300));
    ASSERT_TRUE(layout.has("queued0"));
    double top = layout.controls.at("transcript").maxY() + 6;
    // Starts at the top, so if no queued line were found the span would be 0 and the last check
    // would fail.
    double bottom = top;
    for (const auto& [key, rect] : layout.controls)
        if (key.rfind("queued", 0) == 0 || key == "takenOverflow") bottom = std::max(bottom, rect.maxY());
    // The taken lines and their overflow marker together span more than 30 and at most 60 points.
    EXPECT_LE(bottom - top, 60 + 1e-9);
    EXPECT_GT(bottom - top, 30);
}

TEST_F(ReplyState, BlocksStackInOrderBelowTheReply) {
    Json payload = {{"actionReceipt", "Sent to Ana"},
                    {"chips", {"notes.pdf"}},
                    {"queued", Json::array({{{"text", "and then?"}}})},
                    {"notifContext", Json::array({{{"text", "Ana: lunch?"}}})}};
    Layout layout = replyLayout(payload, "Sure.");
    const char* order[] = {"replyBody", "receipt", "chip.0", "queued0", "notifContextScroll", "typeField"};
    // Compares neighbours, so the loop ends one entry early. Touching edges are allowed, overlap
    // is not.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        ASSERT_TRUE(layout.has(order[i]) && layout.has(order[i + 1])) << order[i];
        EXPECT_LE(layout.controls.at(order[i]).maxY(), layout.controls.at(order[i + 1]).minY()) << order[i];
    }
    EXPECT_DOUBLE_EQ(layout.controls.at("receipt").minY(), layout.controls.at("replyBody").maxY() + 12);
}

TEST_F(ReplyState, PendingShowsTheOrbAndWorkingLine) {
    Layout layout = replyLayout({{"pending", true}});
    ASSERT_TRUE(layout.has("pendingOrb") && layout.has("workingLine"));
    EXPECT_DOUBLE_EQ(layout.controls.at("pendingOrb").width, 18);
    // The orb stands in for missing text; as soon as the reply has some, it goes even though
    // pending is still set.
    EXPECT_FALSE(replyLayout({{"pending", true}}, "Now text").has("pendingOrb"));
}

TEST_F(ReplyState, LabEscapeLooks) {
    // Created first so that it is alive for every layout in this test.
    LabKeysOn lab;
    // With the type row switched off there is no escape control of either look.
    EXPECT_FALSE(replyLayout({{"_esc", 1}, {"typeRow", false}}).has("escFooter"));
    EXPECT_FALSE(replyLayout({{"_esc", 1}, {"typeRow", false}}).has("escKey"));
    Layout footer = replyLayout({{"_esc", 1}});
    ASSERT_TRUE(footer.has("escFooter"));
    // The footer takes its place on the left, and the field starts to the right of it.
    EXPECT_GT(footer.controls.at("typeField").minX(), footer.controls.at("escFooter").maxX());
    EXPECT_FALSE(replyLayout({{"_esc", 0}}).has("escKey"));
    Layout chip = replyLayout({{"_esc", 2}});
    ASSERT_TRUE(chip.has("escLabel") && chip.has("escChip"));
    // Right-aligned to the same 18-point margin as the reply body.
    EXPECT_DOUBLE_EQ(chip.controls.at("escLabel").maxX(), chip.bar.maxX() - 18);
    EXPECT_TRUE(replyLayout({{"_esc", 5}}).has("escKey"));
}

} // namespace
} // namespace notch::test
