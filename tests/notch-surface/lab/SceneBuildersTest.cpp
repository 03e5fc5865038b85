/*
 * Pins the fixture texts, the payloads the scene builders make from them, the material messages
 * and the button finders, then plays a few scenes on a live surface. The texts are held by length
 * and by the markup they must contain, so an edit to a fixture shows up here first. The payload
 * tests check which part wins when several set the same key. The RunRig tests send views through a
 * run and read back the emitted lines, the picture files and the surface's own state, which has to
 * be left as the scene found it or as it promises.
 */
#include "notch-surface/lab/ButtonFinders.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/MaterialFixtures.h"
#include "notch-surface/lab/SceneBuilders.h"
#include "notch-surface/lab/SceneTexts.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FlippedView.h"
#include "tests/notch-surface/lab/LabRunRig.h"

#include <gtest/gtest.h>

#include <string_view>

namespace notch {
namespace {

using platform::Json;

// Characters as the scenes count them: none of the fixtures combines marks.
std::size_t characters(std::string_view text) {
    // Counts UTF-8 code points by skipping continuation bytes, the ones of the form 10xxxxxx. An
    // em dash is three bytes, of which only the first is counted.
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Character and byte counts are held separately, so swapping a typographic character for an ASCII
// one fails the byte count even where the character count stays the same.
TEST(LabFixtures, TextsKeepTheirLengthsAndShapes) {
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t characters;
        std::size_t bytes;
    };
    // Where the two numbers differ, the text holds characters outside ASCII. In meetingMeta the
    // two middle dots take two bytes each, so 31 characters make 33 bytes.
    for (const Case& c :
         {Case{"labQuestion", fixtures::labQuestion, 54, 54}, Case{"labReply", fixtures::labReply, 488, 492},
          Case{"openItemsReply", fixtures::openItemsReply, 100, 100}, Case{"draftOffer", fixtures::draftOffer, 59, 61},
          Case{"pushAsk", fixtures::pushAsk, 31, 31}, Case{"draftBody", fixtures::draftBody, 57, 59},
          Case{"paymentQuestion", fixtures::paymentQuestion, 39, 39}, Case{"dueAnswer", fixtures::dueAnswer, 66, 68},
          Case{"meetingQuestion", fixtures::meetingQuestion, 35, 35}, Case{"meetingAnswer", fixtures::meetingAnswer, 64, 64},
          Case{"meetingReminder", fixtures::meetingReminder, 57, 57},
          Case{"longMeetingReminder", fixtures::longMeetingReminder, 220, 220},
          Case{"meetingMeta", fixtures::meetingMeta, 31, 33}, Case{"invoiceReminder", fixtures::invoiceReminder, 31, 31},
          Case{"paymentApp", fixtures::paymentApp, 8, 8}}) {
        EXPECT_EQ(characters(c.text), c.characters) << c.name;
        EXPECT_EQ(c.text.size(), c.bytes) << c.name;
    }
    EXPECT_TRUE(fixtures::openItemsReply.starts_with("Two things are still open: "));
    EXPECT_NE(fixtures::openItemsReply.find("**waiting on you**"), std::string_view::npos);
    EXPECT_TRUE(fixtures::meetingMeta.starts_with("in 1 min · 30 min · "));

    // The digest: a title line, three bullets of one bold span each (the
    // second with the em dash), two paragraphs led by a bold label.
    std::string_view reply = fixtures::labReply;
    // Splits at newlines and keeps empty lines, since the blank ones are part of the shape checked
    // below.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        std::size_t end = reply.find('\n', start);
        lines.push_back(reply.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // The last line has no newline after it, so it is stored first and the loop ends here;
        // testing before the push would lose it.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Fatal on a mismatch, because the checks below index as far as lines[8].
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Here's today in short:");
    // The blank lines set the title, the bullet list and the two paragraphs apart.
    for (int i : {1, 5, 7}) EXPECT_TRUE(lines[i].empty()) << i;
    for (int i : {2, 3, 4}) {
        EXPECT_TRUE(lines[i].starts_with("- ")) << i;
        // Counts the bold markers, not the spans: one span has an opening and a closing pair, so
        // two are expected. Stepping on by 2 keeps a pair from being counted twice.
        std::size_t stars = 0;
        for (std::size_t at = lines[i].find("**"); at != std::string_view::npos; at = lines[i].find("**", at + 2)) ++stars;
        EXPECT_EQ(stars, 2u) << lines[i];
        EXPECT_EQ(lines[i].find("—") != std::string_view::npos, i == 3) << i;
    }
    for (int i : {6, 8}) {
        EXPECT_TRUE(lines[i].starts_with("**")) << i;
        // The colon belongs inside the bold label, with a space between the closing stars and the
        // text.
        EXPECT_NE(lines[i].find(":** "), std::string_view::npos) << i;
    }
    EXPECT_TRUE(reply.ends_with("."));

    Json notices = fixtures::unreadNotices();
    ASSERT_EQ(notices.size(), 8u);
    const char* ages[] = {"2m", "25m", "1h", "2h", "3h", "5h", "6h", "8h"};
    // The ages run from newest to oldest, so the order of the notices is pinned along with their
    // number.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(notices[i]["at"], ages[i]) << i;
    EXPECT_EQ(notices[4]["message"], "Two mentions in #product you have not read.");
    EXPECT_EQ(notices[5]["message"], "The pricing page draft came back from marketing for your final read.");

    Json paid = fixtures::paidHistory();
    ASSERT_EQ(paid.size(), 4u);
    EXPECT_EQ(paid[0]["via"], fixtures::paymentApp);
    // The paid history is the lab history with two rows put in front. The iterator range builds a
    // new array from row 2 onward, which must match the lab history row for row.
    EXPECT_EQ(Json(paid.begin() + 2, paid.end()), fixtures::labHistory());
}

TEST(SceneTexts, TextsKeepTheirLengthsAndShapes) {
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t characters;
    };
    // Only characters are counted in this table; unlike the fixtures above, these texts have no
    // byte count pinned.
    for (const Case& c : {Case{"threadAssistantRow", fixtures::threadAssistantRow, 70},
                          Case{"paidAnswer", fixtures::paidAnswer, 94},
                          Case{"deckStatusReply", fixtures::deckStatusReply, 326},
                          Case{"deckReplyAsk", fixtures::deckReplyAsk, 29},
                          Case{"longDraftBody", fixtures::longDraftBody, 1579},
                          Case{"longDraftReply", fixtures::longDraftReply, 300},
                          Case{"thursdaySummary", fixtures::thursdaySummary, 544},
                          Case{"threadLongRow", fixtures::threadLongRow, 202},
                          Case{"draftReplyAsk", fixtures::draftReplyAsk, 40},
                          Case{"revenueSlideAsk", fixtures::revenueSlideAsk, 57},
                          Case{"deckReplyRequest", fixtures::deckReplyRequest, 32},
                          Case{"deckReadyMessage", fixtures::deckReadyMessage, 65},
                          Case{"emailAnswerAsk", fixtures::emailAnswerAsk, 37},
                          Case{"deckReadyEmail", fixtures::deckReadyEmail, 57},
                          Case{"runningLateAsk", fixtures::runningLateAsk, 32},
                          Case{"deckAndMeeting", fixtures::deckAndMeeting, 48},
                          Case{"spokenPayment", fixtures::spokenPayment, 46},
                          Case{"shortPayment", fixtures::shortPayment, 24},
                          Case{"receiptLine", fixtures::receiptLine, 42},
                          Case{"shopFollowUp", fixtures::shopFollowUp, 39},
                          Case{"chainedFollowUp", fixtures::chainedFollowUp, 148},
                          Case{"bookingRequest", fixtures::bookingRequest, 29},
                          Case{"invoiceDueNotice", fixtures::invoiceDueNotice, 38},
                          Case{"meetingReplyNotice", fixtures::meetingReplyNotice, 61},
                          Case{"toolTableReply", fixtures::toolTableReply, 497},
                          Case{"codeAndTableReply", fixtures::codeAndTableReply, 184},
                          Case{"receiptFiled", fixtures::receiptFiled, 81},
                          Case{"receiptClosed", fixtures::receiptClosed, 99},
                          Case{"receiptTold", fixtures::receiptTold, 172},
                          Case{"freeQuestion", fixtures::freeQuestion, 29},
                          Case{"freeAnswer", fixtures::freeAnswer, 271},
                          Case{"bookingLine", fixtures::bookingLine, 27},
                          Case{"moveRequest", fixtures::moveRequest, 148},
                          Case{"threeRowText", fixtures::threeRowText, 190},
                          Case{"dictationText", fixtures::dictationText, 174}})
        EXPECT_EQ(characters(c.text), c.characters) << c.name;
    // All 1579 characters form a single line, so any line break seen in a picture of this draft
    // comes from wrapping.
    EXPECT_EQ(fixtures::longDraftBody.find('\n'), std::string_view::npos);
    EXPECT_TRUE(fixtures::thursdaySummary.starts_with("## Thursday, in short\n"));
    // The answer opens with the text of freeSlots itself, so the two fixtures have to be changed
    // together.
    EXPECT_TRUE(fixtures::freeAnswer.starts_with(std::string(fixtures::freeSlots) + " "));
    EXPECT_TRUE(fixtures::deckStatusReply.starts_with("## "));
    // One sample of each kind of markup: bold, link, inline code, bullet and numbered item. The
    // newline in the last two makes sure the marker begins a line.
    for (std::string_view part : {"**", "](", "`", "\n- ", "\n1. "})
        EXPECT_NE(fixtures::deckStatusReply.find(part), std::string_view::npos) << part;
    EXPECT_NE(fixtures::toolTableReply.find("| Tool | Best for | Note |"), std::string_view::npos);
    EXPECT_NE(fixtures::codeAndTableReply.find("```bash\n"), std::string_view::npos);
    EXPECT_NE(fixtures::codeAndTableReply.find("Spend by week:"), std::string_view::npos);

    const Json thread = fixtures::sixRowThread();
    ASSERT_EQ(thread.size(), 6u);
    // The user speaks on even rows and vesk on odd ones, so both rows with a channel checked below
    // are the user's.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(thread[i]["who"], i % 2 ? "vesk" : "user") << i;
    EXPECT_EQ(thread[2]["via"], "Slack");
    EXPECT_EQ(thread[4]["via"], "WhatsApp");
    const Json sixteen = fixtures::sixteenNotices();
    ASSERT_EQ(sixteen.size(), 16u);
    // The first eight are the unread notices unchanged. The second eight repeat their messages in
    // the same order with the age set to 1d, so entry 8 pairs with entry 0.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(sixteen[i], fixtures::unreadNotices()[i]) << i;
        EXPECT_EQ(sixteen[i + 8]["message"], sixteen[i]["message"]) << i;
        EXPECT_EQ(sixteen[i + 8]["at"], "1d") << i;
    }
}

// Which value a key takes once a builder has merged its parts.
TEST(SceneBuilders, LaterPartsWinInEachBuildersOrder) {
    // The two histories differ in speaker and text, so the result shows which one won and that the
    // rows were replaced, not joined.
    const Json history = Json::array({{{"who", "user"}, {"text", "Given row"}}});
    const Json extraHistory = Json::array({{{"who", "vesk"}, {"text", "Extra row"}}});
    const std::string offer(fixtures::draftOffer);
    const std::string ask(fixtures::pushAsk);
    struct Case {
        const char* what;
        Json payload;
        const char* key;
        Json expected; // null: the key is absent
    };
    // Each case looks at one key of one built payload. The caller's extra keys come last: r5 sets
    // _pres to 2 by itself, and an extra of 3 replaces it. Cases expecting null show what a
    // builder leaves out, such as the typography keys that r3 adds and the lab and prod builders
    // don't.
    for (const Case& c : {
             Case{"lab, default ask", scenes::labReplyPayload(Json::object(), false, std::nullopt), "transcript",
                  fixtures::labQuestion},
             Case{"lab, no history asked", scenes::labReplyPayload(Json::object(), false, std::nullopt), "history", nullptr},
             Case{"lab, history", scenes::labReplyPayload(Json::object(), true, offer), "history", fixtures::labHistory()},
             Case{"lab, the reply", scenes::labReplyPayload(Json::object(), true, offer), "replyText", offer},
             Case{"lab, extra over the ask", scenes::labReplyPayload({{"transcript", ask}}, true, std::nullopt), "transcript",
                  ask},
             Case{"lab, no typography", scenes::labReplyPayload(Json::object(), true, std::nullopt), "_typo", nullptr},
             Case{"r3, typography", scenes::r3Payload(Json::object(), false, std::nullopt), "_bub", 4},
             Case{"r3, extra over typography", scenes::r3Payload({{"_typo", 1}}, false, std::nullopt), "_typo", 1},
             Case{"r3, extra over the ask", scenes::r3Payload({{"transcript", ask}}, false, offer), "transcript", ask},
             Case{"r4, the ask", scenes::r4Payload(Json::object(), std::nullopt, std::nullopt, ask), "transcript", ask},
             Case{"r4, no rows given", scenes::r4Payload(Json::object(), std::nullopt, std::nullopt, std::nullopt), "history",
                  nullptr},
             Case{"r4, the rows", scenes::r4Payload(Json::object(), history, std::nullopt, std::nullopt), "history", history},
             Case{"r4, extra over the rows", scenes::r4Payload({{"history", extraHistory}}, history, std::nullopt, std::nullopt),
                  "history", extraHistory},
             Case{"r4, extra over typography", scenes::r4Payload({{"_w", 620}}, std::nullopt, std::nullopt, std::nullopt), "_w",
                  620},
             Case{"r5, bright presence", scenes::r5Payload(Json::object()), "_pres", 2},
             Case{"r5, typography", scenes::r5Payload(Json::object()), "_ufont", 2},
             Case{"r5, extra over the row picks", scenes::r5Payload({{"_pres", 3}}), "_pres", 3},
             Case{"r5, extra over typography", scenes::r5Payload({{"_typo", 1}}), "_typo", 1},
             Case{"r5, always the digest", scenes::r5Payload(Json::object()), "replyText", fixtures::labReply},
             Case{"prod, no bases", scenes::prodPayload(Json::object(), std::nullopt, std::nullopt), "_typo", nullptr},
             Case{"prod, reply and ask", scenes::prodPayload({{"_sent", 0}}, offer, ask), "replyText", offer},
             Case{"prod, extra", scenes::prodPayload({{"_sent", 0}}, offer, ask), "_sent", 0},
         }) {
        // Null stands for absence here, so a key that is present but holds null fails too. In the
        // other branch a missing key reads as null and fails the comparison without throwing.
        if (c.expected.is_null())
            EXPECT_FALSE(c.payload.contains(c.key)) << c.what;
        else
            EXPECT_EQ(c.payload.value(c.key, Json()), c.expected) << c.what;
    }
    EXPECT_EQ(scenes::numberedTurn("s3", 10), "s310");
}

// Six materials with and without reduced transparency give twelve messages, which must all have
// the same shape.
TEST(MaterialFixtures, TheMessageAlwaysCarriesTheFiveTokensAndNoStrings) {
    for (auto material : {NotchMaterial::automatic, NotchMaterial::solid, NotchMaterial::paper, NotchMaterial::darkGlass,
                          NotchMaterial::pearl, NotchMaterial::clear}) {
        for (bool reduced : {false, true}) {
            Json message = materialMessage(material, reduced);
            EXPECT_EQ(message["t"], "config");
            // Only the type of the two paths is checked, so their values may differ from one
            // machine to the next.
            EXPECT_TRUE(message["logoPath"].is_string());
            EXPECT_TRUE(message["fontsPath"].is_string());
            EXPECT_FALSE(message.contains("strings"));
            const Json& tokens = message["tokens"];
            // The exact count catches a sixth token, which the checks by name below would let
            // through.
            EXPECT_EQ(tokens.size(), 5u);
            EXPECT_EQ(tokens["material"], rawValue(material));
            EXPECT_EQ(tokens["reducedTransparency"], reduced);
            // Motion stays reduced in both rounds; the flag given to materialMessage doesn't steer
            // it.
            EXPECT_EQ(tokens["reducedMotion"], true);
            EXPECT_EQ(tokens["fonts"], (Json{{"ui", "Geist"}, {"serif", "Newsreader"}}));
            EXPECT_EQ(tokens["colors"]["accent"], "#16a394");
        }
    }
    // The loop compares with rawValue, so it would follow any change of spelling. This line pins
    // the word itself: automatic is sent as "auto".
    EXPECT_EQ(materialMessage(NotchMaterial::automatic, false)["tokens"]["material"], "auto");
}

TEST(MaterialFixtures, PayloadsTakeTheirExtraKeysLast) {
    Json plain = materialPayload();
    Json expected = {{"transcript", fixtures::labQuestion},
                     {"replyText", fixtures::labReply},
                     {"_typo", 2},
                     {"_md", true},
                     {"_w", 580},
                     {"_ufont", 2},
                     {"_bub", 4},
                     {"_pres", 1},
                     {"_type", 14},
                     {"typeRow", true},
                     {"_turn", 1},
                     {"_capH", 360}};
    // Comparing whole objects also fails on a key too many, so a new default in materialPayload
    // has to be added to the list above.
    EXPECT_EQ(plain, expected);
    EXPECT_FALSE(plain.contains("history"));
    // Both overridden keys have a default in the list above, true and 1, so these lines show a
    // replacement and not merely an added key.
    EXPECT_EQ(materialPayload({{"typeRow", false}})["typeRow"], false);
    EXPECT_EQ(materialPayload({{"_pres", 2}})["_pres"], 2);

    // The production payload keeps to five keys: of the lab's settings only _w, _md and typeRow
    // remain. The picture's name doesn't appear in it.
    Json production = productionScene("M-J-paper.png");
    EXPECT_EQ(production, (Json{{"transcript", fixtures::labQuestion},
                                {"replyText", fixtures::labReply},
                                {"typeRow", true},
                                {"_w", 580},
                                {"_md", true}}));
    // An extra key wins here as well, taking _w from 580 to 620.
    EXPECT_EQ(productionScene("x.png", {{"_w", 620}})["_w"], 620);
}

// Title and height are the two things the finders are tested on, so the width is the same for all
// buttons.
std::shared_ptr<FirstMouseButton> button(const std::string& title, double height) {
    auto b = std::make_shared<FirstMouseButton>(platform::Rect{0, 0, 80, height});
    b->setTitle(title);
    return b;
}

// The tree mixes buttons that should be found with near misses, on two levels. The order in which
// subviews are added decides the expected order of the results.
TEST(ButtonFinders, WalkDepthFirstAndMatchExactly) {
    FlippedView root(platform::Rect{0, 0, 600, 400});
    auto send = button("Send", 30);
    // These two differ from "Send" by a capital and by a trailing space, and neither may be
    // collected.
    auto lower = button("send", 30);
    auto spaced = button("Send ", 30);
    // A row button has no title and is taller than 40. This one at 41 counts, the next at exactly
    // 40 doesn't, and the one titled "Open" doesn't at any height.
    auto row = button("", 41);
    auto exactly40 = button("", 40);
    auto titledTall = button("Open", 60);
    auto card = std::make_shared<FlippedView>(platform::Rect{0, 0, 300, 200});
    auto nestedSend = button("Send", 30);
    auto nestedRow = button("", 50);
    // Carries the dismiss title but sits inside the card, so looking for the dismiss button from
    // the root must pass it over.
    auto nestedClose = button("✕", 20);
    card->addSubview(nestedRow);
    card->addSubview(nestedSend);
    card->addSubview(nestedClose);
    // The card goes in before send and row, so a depth-first walk meets its nested buttons first.
    for (const auto& view : std::vector<std::shared_ptr<platform::View>>{lower, card, spaced, send, exactly40, titledTall, row})
        root.addSubview(view);

    // The finders hand out raw pointers; the shared pointers above keep the buttons alive until
    // the comparisons are done.
    std::vector<FirstMouseButton*> sends;
    collectSend(root, sends);
    EXPECT_EQ(sends, (std::vector<FirstMouseButton*>{nestedSend.get(), send.get()}));
    std::vector<FirstMouseButton*> rows;
    collectRowButtons(root, rows);
    EXPECT_EQ(rows, (std::vector<FirstMouseButton*>{nestedRow.get(), row.get()}));

    // The dismiss button is looked for among the direct subviews only.
    EXPECT_EQ(dismissButton(root), nullptr);
    // The same title directly under the root is found, which shows that depth and not the title
    // ruled out the nested one.
    auto close = button("✕", 20);
    root.addSubview(close);
    EXPECT_EQ(dismissButton(root), close.get());
}

// Frames are taken by setting the view's clock by hand, so the test checks both that the pictures
// differ and that the fields are back at zero afterwards.
TEST_F(RunRig, AnimationFramesStepTheGlyphClockAndSetItBack) {
    // The view must be on the surface before the frames are taken; its state is what each line
    // reports.
    run.sendView("h1", "thinking", Json::object());
    scenes::animFrames(run, "orb", 3);
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i]["file"], "anim-orb-0" + std::to_string(i) + ".png");
    EXPECT_EQ(lines[0]["state"], "thinking");
    // Held by reference, so the checks after the second series read the live view and not an old
    // copy.
    const NotchView& view = machine.surface.view();
    EXPECT_EQ(view.animMode, 0);
    EXPECT_EQ(view.animPhase, 0);
    EXPECT_EQ(view.orbTime, 0);
    // The glyph moves with its clock.
    EXPECT_NE(vesk::test::readFile(dir / "anim-orb-00.png"), vesk::test::readFile(dir / "anim-orb-02.png"));

    // A series is 48 frames unless told otherwise, numbered in two digits.
    lines.clear();
    // Leaving out the count gives 48 frames, numbered 00 to 47. Frame 9 is checked because it is
    // the last that needs a leading zero.
    scenes::animFrames(run, "orb-heartbeat");
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines.front()["file"], "anim-orb-heartbeat-00.png");
    EXPECT_EQ(lines[9]["file"], "anim-orb-heartbeat-09.png");
    EXPECT_EQ(lines.back()["file"], "anim-orb-heartbeat-47.png");
    EXPECT_EQ(view.animMode, 0);
}

// The row is filled by writing to the surface directly, then emptied by the scene. Draft, row
// count, selection and text field hold separate state, and all four must be reset.
TEST_F(RunRig, EmptyingTheRowLeavesOneEmptyLineAndSendsNothing) {
    run.sendView("c1", "reply", scenes::r5Payload(Json::object()));
    auto& compose = SurfaceLabAccess::compose(machine.surface);
    compose.composeDraft = "half a thought";
    compose.composeRows = 3;
    SurfaceLabAccess::composeEditing(machine.surface).composeSel = {4, 2};
    // The text field may not exist, so it is filled and checked only when it does; the compose
    // state is checked either way.
    if (const auto& field = machine.surface.reader().composeView) field->setString("half a thought");
    // Taken after the view above was sent, so that only what emptyTheRow does can move the number.
    const auto seq = run.lastSeq();
    scenes::emptyTheRow(run);
    EXPECT_EQ(machine.surface.compose().composeDraft, "");
    // An empty row still counts as one line, not zero.
    EXPECT_EQ(machine.surface.compose().composeRows, 1);
    EXPECT_EQ(SurfaceLabAccess::composeEditing(machine.surface).composeSel, (platform::TextRange{0, 0}));
    if (const auto& field = machine.surface.reader().composeView) {
        EXPECT_EQ(field->string(), "");
    }
    // An unchanged number means no view was sent, and no line means no picture was taken.
    EXPECT_EQ(run.lastSeq(), seq);
    EXPECT_TRUE(lines.empty());
}

// Plays two scenes in a row and checks that each adds one sequence number and one picture line.
TEST_F(RunRig, ReplyScenesSendOneViewEachAndTakeTheirPicture) {
    const auto seq = run.lastSeq();
    // The row picks are joined with the scene's own keys before r4Scene sees them, and the paid
    // history is passed as the rows.
    scenes::r4Scene(run, "T2-scrolled.png", fixtures::merged(fixtures::rowPicks(), {{"_turn", 2}, {"scrolled", true}}),
                    fixtures::paidHistory(), std::nullopt, std::nullopt, "t42");
    scenes::prodScene(run, "R6.png", {{"actionReceipt", "Sent"}}, std::string(fixtures::draftOffer),
                      std::string(fixtures::pushAsk), "r6a");
    EXPECT_EQ(run.lastSeq(), seq + 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["file"], "T2-scrolled.png");
    EXPECT_EQ(lines[1]["state"], "reply");
    // The second scene has replaced the first: the gate holds r6a and no longer t42.
    EXPECT_EQ(machine.surface.gate().turnId, "r6a");
    // The extra key given to prodScene has come through the builder and the run into the payload
    // the surface holds.
    EXPECT_EQ(machine.surface.snapshot().payload["actionReceipt"], "Sent");
}

} // namespace
} // namespace notch
