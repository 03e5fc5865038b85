// Return, Escape and paste in the compose field, as the host and the user see them.
#include "tests/notch-surface/surface/ComposeTestSupport.h"

#include "platform/core/Text.h"

namespace notch {
namespace {

using platform::Json;

// Drives a compose field with key commands and pastes, then reads back three things: the events
// the host was sent, the surface's own snapshot, and the press answers it still holds open. A
// typical test puts up a view, installs a field, submits a line and compares. The state of that
// view decides the path: a free turn paints the line as the new question, while a busy one queues
// it. The run mode decides how much of this happens at all, and tests that change it do so through
// a scoped guard.
class ComposeSubmit : public testing::ComposeFieldFixture {
public:
    // The row builder puts a new field in where a rebuild let the old one go.
    void submit(const std::string& text) {
        // The row builder's field when a rebuild made one, else one put in its place.
        if (auto built = std::dynamic_pointer_cast<ComposeTextView>(SurfaceLabAccess::reader(surface).composeView))
            field = built;
        else
            install();
        // The field has to be looked up first, because view() may have rebuilt the rows since the
        // test last set its pointer.
        type(text);
        field->doCommand("insertNewline:");
    }
    const Json& payload() const { return surface.snapshot().payload; }
    std::vector<std::string> localIds() const {
        std::vector<std::string> ids;
        // Id and text are joined, so one vector comparison checks both along with the order of the
        // queue.
        for (const auto& entry : surface.localQueue().localQueued) ids.push_back(entry.id + ":" + entry.text);
        return ids;
    }
};

// Covers the whole free-turn path: the event for the host, the emptied field, the repainted
// payload and the open press answer. The view put up here already has a question, a reply and one
// history row, so the move into history shows as well.
TEST_F(ComposeSubmit, AFreeTurnSendsTheLineAsTypedAndShowsItAsTheQuestion) {
    view("dormant", R"({"transcript":"before","replyText":"answer","history":[{"who":"user","text":"older"}]})");
    install();
    sent.clear();
    submit("  hi  ");
    auto submits = sentOf("typeSubmit");
    ASSERT_EQ(submits.size(), 1u);
    const Json& event = submits[0];
    EXPECT_EQ(event["text"], "  hi  ") << "the spaces stay";
    std::string id = event["clientId"];
    // The prefix "nq-" takes three of the 24 characters, which leaves 21 for the rest of the id.
    EXPECT_EQ(id.size(), 24u);
    EXPECT_EQ(id.rfind("nq-", 0), 0u);
    EXPECT_EQ(event["epoch"], 1);
    EXPECT_EQ(event["turnId"], "a");
    EXPECT_FALSE(event.contains("sessionId")) << "no draft session, no key";
    // The five keys are t, text, clientId, epoch and turnId. Checking the size catches an extra
    // key that the lines above would miss.
    EXPECT_EQ(event.size(), 5u) << event.dump();

    EXPECT_TRUE(field->string().empty());
    EXPECT_TRUE(surface.compose().composeDraft.empty());
    EXPECT_EQ(surface.snapshot().state, SurfaceState::reply);
    EXPECT_EQ(payload()["transcript"], "  hi  ");
    EXPECT_EQ(payload()["pending"], true);
    // The old answer has to go at once, or it would stand under the new question while that is
    // pending.
    EXPECT_EQ(payload()["replyText"], "");
    EXPECT_EQ(payload()["typeRow"], true);
    // The exchange that was on show goes below the older row as two rows, question first and then
    // answer.
    EXPECT_EQ(payload()["history"], Json::parse(R"([{"who":"user","text":"older"},{"who":"user","text":"before"},
                                                   {"who":"vesk","text":"answer"}])"));
    ASSERT_EQ(surface.press().pressAnswers.size(), 1u);
    EXPECT_EQ(surface.press().pressAnswers[0].kind, PressAnswer::Kind::typeSubmit);
    // The press answer carries the clientId that was sent, which ties the painted line to that one
    // submit.
    EXPECT_EQ(surface.press().pressAnswers[0].submittedId, id);
}

TEST_F(ComposeSubmit, AReplyWithoutAQuestionAddsNoHistoryRow) {
    // The first two payloads have no question to pair with the reply. The third has one but is
    // still pending, so that submit is queued and the exchange stays where it is.
    for (const char* before : {R"({"replyText":"answer"})", R"({"transcript":"","replyText":"answer"})",
                               R"({"transcript":"q","replyText":"a","pending":true})"}) {
        view("reply", before);
        install();
        submit("next");
        // The history key may be absent altogether, so a missing key and an empty list both pass.
        EXPECT_EQ(payload().value("history", Json::array()), Json::array()) << before;
    }
}

TEST_F(ComposeSubmit, InTheErrorStateTheLeadGoesBeforeTheTrimmedLine) {
    struct Case {
        const char* name;
        Json payload;
        std::string transcript;
    };
    // With a lead, the line is trimmed, its CRLF becomes a plain line feed and the lead goes on a
    // line above. Without one, the transcript keeps the outer spaces and the CRLF exactly as
    // typed.
    const std::vector<Case> cases{
        {"with a lead", {{"sendLead", "Retry this:"}, {"chips", {"x"}}}, "Retry this:\nhi\nthere"},
        {"without a lead", {{"chips", {"x"}}}, "  hi\r\nthere  "},
    };
    for (const auto& c : cases) {
        install();
        // The snapshot is written directly, so that the error and the thread beneath it are both
        // in place before Return.
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.state = SurfaceState::error;
        snapshot.payload = c.payload;
        snapshot.threadUnderError = Json{{"transcript", "earlier"}, {"replyText", "said"}, {"chips", {"old"}}};
        // setString is not typing, so the draft is given the same text by hand to keep the surface
        // and the field in step.
        SurfaceLabAccess::compose(surface).composeDraft = "  hi\r\nthere  ";
        field->setString("  hi\r\nthere  ");
        field->doCommand("insertNewline:");
        EXPECT_EQ(payload()["transcript"], c.transcript) << c.name;
        EXPECT_EQ(payload()["chips"], Json::array({"x"})) << "the error's chips, " << c.name;
        // The two rows are "earlier" and "said", taken from the thread under the error.
        EXPECT_EQ(payload()["history"].size(), 2u) << "the exchange under the error moves up, " << c.name;
    }
}

TEST_F(ComposeSubmit, ABusySubmitIsPaintedAsAQueuedLineUntilTheHostListsItOrTimeRunsOut) {
    view("thinking");
    install();
    submit("  later  ");
    std::string id = sentOf("typeSubmit").at(0)["clientId"];
    // The painted line is trimmed to "later" although spaces were typed around it.
    EXPECT_EQ(localIds(), std::vector<std::string>{id + ":later"});
    EXPECT_EQ(surface.composeEditing().lastQueuedSubmitId, id);
    ASSERT_EQ(surface.press().pressAnswers.size(), 1u);
    EXPECT_EQ(surface.press().pressAnswers[0].kind, PressAnswer::Kind::queuedTypeSubmit);
    EXPECT_EQ(surface.snapshot().state, SurfaceState::thinking) << "the turn goes on";
    // The local line is still there after 2.4 seconds and gone at 2.5, together with its press
    // answer.
    rig.advance(2.4);
    EXPECT_EQ(localIds().size(), 1u);
    rig.advance(0.1);
    EXPECT_TRUE(localIds().empty());
    EXPECT_TRUE(surface.press().pressAnswers.empty());

    submit("again");
    std::string second = sentOf("typeSubmit").at(1)["clientId"];
    // The host's list names the clientId of the second submit, so the local copy goes without any
    // time passing.
    view("thinking", R"({"queued":[{"id":")" + second + R"(","text":"again"}]})");
    EXPECT_TRUE(localIds().empty()) << "the host's own line takes over";
    EXPECT_TRUE(surface.press().pressAnswers.empty());
}

// Two separate choices are checked here: whether the submit counts as queued, seen in the kind of
// press answer, and whether a local line is painted. Listening gives the first without the second.
TEST_F(ComposeSubmit, WhileListeningOrPendingTheSubmitIsQueuedButOnlyABusyTurnPaintsIt) {
    view("listening");
    install();
    submit("one");
    EXPECT_EQ(sentOf("typeSubmit").size(), 1u);
    EXPECT_TRUE(localIds().empty()) << "no local bubble while listening";
    ASSERT_EQ(surface.press().pressAnswers.size(), 1u);
    EXPECT_EQ(surface.press().pressAnswers[0].kind, PressAnswer::Kind::queuedTypeSubmit);

    view("reply", R"({"transcript":"q","pending":true})");
    submit("two");
    EXPECT_EQ(localIds().size(), 1u) << "a pending reply is busy";
    EXPECT_EQ(payload()["transcript"], "q") << "the question stays";
}

TEST_F(ComposeSubmit, ADraftSessionIsEchoed) {
    install();
    // Set after install() and before the submit, since the event takes the session id from the
    // compose state.
    SurfaceLabAccess::compose(surface).composeDraftSessionId = "s-7";
    submit("hi");
    EXPECT_EQ(sentOf("typeSubmit").at(0)["sessionId"], "s-7");
}

// Space, newline and tab alone count as blank. The text is left in the field rather than cleared.
TEST_F(ComposeSubmit, ABlankLineSendsNothingAndKeepsTheFieldFocused) {
    install();
    submit(" \n\t ");
    EXPECT_TRUE(sentOf("typeSubmit").empty());
    EXPECT_EQ(field->string(), " \n\t ");
    EXPECT_EQ(surface.window().firstResponder(), field.get());
    EXPECT_TRUE(surface.compose().composeFocused);
}

TEST_F(ComposeSubmit, AFocusedFieldStaysFocusedForTheNextLine) {
    view("reply", R"({"transcript":"q","pending":true})");
    install();
    // The field takes key focus before the submit, so the checks below show that sending does not
    // drop it.
    surface.beginKey(*field);
    submit("hi");
    EXPECT_TRUE(surface.compose().composeFocused);
    EXPECT_TRUE(surface.composeEditing().composeAutoFocusedUntouched);
}

// The event and the clearing do not depend on the run mode, but the painted question and the press
// answer do. The view therefore stays dormant after the submit.
TEST_F(ComposeSubmit, TheSnapshotRunSendsAndClearsButPaintsNothing) {
    testing::ModeRun run(RunMode::snapshot);
    view("dormant");
    install();
    submit("hi");
    EXPECT_EQ(sentOf("typeSubmit").size(), 1u);
    EXPECT_TRUE(field->string().empty());
    EXPECT_EQ(surface.snapshot().state, SurfaceState::dormant);
    EXPECT_TRUE(surface.press().pressAnswers.empty());
}

TEST_F(ComposeSubmit, ARollingFilmShowsTheSubmitAsTheHostWouldSeeIt) {
    testing::ModeRun run(RunMode::snapshot);
    view("dormant");
    install();
    // With the film rolling, the same run mode paints the question again, unlike in the test
    // above.
    surface.rollFilm(true);
    submit("hi");
    EXPECT_EQ(surface.snapshot().state, SurfaceState::reply);
    EXPECT_EQ(payload()["transcript"], "hi");
    // The guard restores only the run mode, so the film is stopped by hand.
    surface.rollFilm(false);
}

TEST_F(ComposeSubmit, ALineThatIsNotValidTextIsRepairedBeforeItIsSent) {
    install();
    // The bytes FF and FE never occur in valid UTF-8. The checks ask for a valid result with its
    // start intact and leave open what takes their place.
    field->setString("ok \xff\xfe end");
    field->doCommand("insertNewline:");
    auto submits = sentOf("typeSubmit");
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_TRUE(platform::isValidUtf8(submits[0]["text"].get<std::string>()));
    EXPECT_EQ(submits[0]["text"].get<std::string>().rfind("ok ", 0), 0u);
}

TEST_F(ComposeSubmit, EscapeFirstCancelsTheRowsDictationThenPutsTheTextAside) {
    install();
    type("words");
    // A running dictation is set up by hand. Its anchor, offset 5 with length 0, is the end of
    // "words".
    editing().rowDictation = "listening";
    editing().dictationCaptureId = "mic-1-abcd1234";
    editing().dictationAnchor = platform::TextRange{5, 0};
    editing().dictationSendOnLand = true;
    field->doCommand("cancelOperation:");
    auto mic = sentOf("composeMic");
    ASSERT_EQ(mic.size(), 1u);
    EXPECT_EQ(mic[0]["op"], "cancel");
    EXPECT_EQ(mic[0]["captureId"], "mic-1-abcd1234");
    EXPECT_EQ(field->string(), "words") << "the text stays";
    EXPECT_EQ(surface.composeEditing().rowDictation, "idle");
    EXPECT_FALSE(surface.composeEditing().dictationAnchor);
    EXPECT_FALSE(surface.composeEditing().dictationSendOnLand);
    EXPECT_EQ(surface.composeEditing().retiredCaptureIds, std::vector<std::string>{"mic-1-abcd1234"});
    EXPECT_TRUE(sentOf("escapeHint").empty());

    field->doCommand("cancelOperation:");
    EXPECT_TRUE(field->string().empty());
    EXPECT_TRUE(surface.compose().composeDraft.empty());
    ASSERT_EQ(sentOf("escapeHint").size(), 1u);
    EXPECT_EQ(sentOf("escapeHint")[0].size(), 1u) << "no keys, and no stamp before a view: " << sentOf("escapeHint")[0].dump();
    // The second Escape finds the dictation idle, so no further cancel goes out.
    EXPECT_EQ(sentOf("composeMic").size(), 1u);
}

TEST_F(ComposeSubmit, EscapeTellsTheHostOnlyInTheNormalRun) {
    install();
    field->doCommand("cancelOperation:");
    EXPECT_EQ(sentOf("escapeHint").size(), 1u) << "an empty field too";
    testing::ModeRun run(RunMode::selftest);
    type("x");
    field->doCommand("cancelOperation:");
    // This is still the one hint from the normal run. The selftest run clears the field without
    // telling the host.
    EXPECT_EQ(sentOf("escapeHint").size(), 1u);
    EXPECT_TRUE(field->string().empty());
}

TEST_F(ComposeSubmit, PastedFilesAreDroppedAndTheirTextIsNotTyped) {
    install();
    struct Case {
        const char* name;
        int files;
        std::size_t sentPaths;
    };
    // At most six paths are sent, so of eight files the first six go and the last two are left
    // out.
    for (const auto& c : std::vector<Case>{{"two files and text", 2, 2}, {"eight files", 8, 6}}) {
        sent.clear();
        // Without this, the files of the case before could still be on the board.
        board.clearContents();
        std::vector<std::string> paths;
        for (int i = 0; i < c.files; ++i) paths.push_back("/tmp/f" + std::to_string(i) + ".txt");
        board.writeFileUrls(paths);
        board.setString("some text");
        field->pasteboard = &board;
        field->doCommand("paste:");
        auto drops = sentOf("fileDrop");
        ASSERT_EQ(drops.size(), 1u) << c.name;
        std::vector<std::string> got = drops[0]["paths"];
        EXPECT_EQ(got, std::vector<std::string>(paths.begin(), paths.begin() + c.sentPaths)) << c.name;
        EXPECT_TRUE(field->string().empty()) << c.name;
    }
    testing::ModeRun run(RunMode::selftest);
    sent.clear();
    // The board still holds the eight files of the last case, so only the run mode differs.
    field->doCommand("paste:");
    EXPECT_TRUE(sentOf("fileDrop").empty()) << "drops go to the host in the normal run only";
}

TEST_F(ComposeSubmit, PlainTextIsTypedOnlyIntoAnEditableField) {
    install();
    board.setString("pasted");
    field->pasteboard = &board;
    field->doCommand("paste:");
    EXPECT_EQ(field->string(), "pasted");
    EXPECT_EQ(surface.compose().composeDraft, "pasted");
    field->setEditable(false);
    field->doCommand("paste:");
    // A second paste that went in would have made it "pastedpasted".
    EXPECT_EQ(field->string(), "pasted");
}

TEST_F(ComposeSubmit, WhatAPasteCarriesFollowsFilesThenImagesThenText) {
    struct Case {
        bool files, image, text;
        PasteKind kind;
    };
    // Each row takes away the kind that won in the row before, which fixes the whole order of
    // precedence.
    const std::vector<Case> cases{
        {true, true, true, PasteKind::files},
        {false, true, true, PasteKind::image},
        {false, false, true, PasteKind::text},
        {false, false, false, PasteKind::nothing},
    };
    for (const auto& c : cases) EXPECT_EQ(rawValue(classifyPaste(c.files, c.image, c.text)), rawValue(c.kind));
}

} // namespace
} // namespace notch
