// The draft the host keeps for each conversation: when it is published, how a
// restore, a flush, a prefill and a clear treat the field, what a rebuild puts
// back, and the live field's Return and Escape.
#include "tests/notch-surface/surface/ComposeTestSupport.h"

#include "platform/core/Utf8.h"
#include "platform/core/Json.h"

namespace notch {
namespace {

using platform::Json;

// Checks both directions of the draft traffic. restore() and send() play the host, type() and the
// field play the user, and the helpers read what the surface sent back. The epoch 5 and turn t
// from the constructor show up in the answers, so the expected lines depend on them.
class ComposeDraft : public testing::ComposeFieldFixture {
public:
    ComposeDraft() {
        view("reply", R"({"replyText":"hi"})", 5, "t");
        install();
        sent.clear();
    }
    void restore(const std::string& session, const std::string& text, int epoch, const std::string& request = "r") {
        send(Json{{"t", "composeDraftRestore"}, {"sessionId", session}, {"text", text}, {"epoch", epoch}, {"requestId", request}}
                 .dump());
    }
    // The keys of each "composeDraftChanged", the envelope left out.
    std::vector<Json> drafts() const {
        std::vector<Json> out;
        for (auto event : sentOf("composeDraftChanged")) {
            event.erase("t");
            event.erase("turnId");
            out.push_back(event);
        }
        return out;
    }
    std::vector<bool> applied() const {
        std::vector<bool> out;
        for (const auto& event : sentOf("composeDraftRestored")) out.push_back(event["applied"].get<bool>());
        return out;
    }
    // A row the builder makes, focused.
    ComposeTextView* standRow() {
        stand(SurfaceState::reply, Json::object(), row);
        ComposeTextView* built = surface.composeField();
        if (built) surface.beginKey(*built);
        return built;
    }
    const Surface::Controls row{{"typeField", {10, 200, 300, 54}}, {"typeSubmit", {250, 210, 40, 34}}};
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& event : sent) out.push_back(platform::writeJson(event).value_or("unwritable"));
        return out;
    }
};

// Typing, clearing and a flush each publish a draft in the other tests; with no session to file
// the text under, none does here. The flush is still answered, without a sessionId, so a host
// waiting for it is not left hanging.
TEST_F(ComposeDraft, WithoutASessionEditsAreNeverPublished) {
    surface.beginKey(*field);
    type("typed before any restore");
    surface.clearCompose();
    send(R"({"t":"composeDraftFlush","requestId":"f"})");
    EXPECT_TRUE(drafts().empty());
    EXPECT_EQ(lines().back(), R"({"t":"composeDraftFlushed","epoch":5,"turnId":"t","requestId":"f"})");
}

TEST_F(ComposeDraft, StaleRestoresAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        int epoch;
        bool applied;
    };
    // The gate holds epoch 5; a restore at 7 raises the bar to 7.
    const std::vector<Case> cases{
        {"older than the gate", 4, false},         {"the gate's epoch", 5, true},         {"newer", 7, true},
        {"older than the last restore", 6, false}, {"the last restore's epoch", 7, true},
    };
    // The cases share one surface and build on each other, so their order matters: 6 would pass
    // against the gate's 5 and is refused because the 7 before it raised the bar. An equal epoch
    // is accepted. The case name doubles as the restored text, which makes each applied restore
    // visible in the field.
    for (const auto& c : cases) {
        const std::string before = field->string();
        restore("s", c.name, c.epoch);
        ASSERT_EQ(applied().back(), c.applied) << c.name;
        EXPECT_EQ(field->string(), c.applied ? c.name : before) << c.name;
    }
    EXPECT_EQ(surface.compose().composeDraftRestoreEpoch, 7);
}

TEST_F(ComposeDraft, AnAppliedRestoreFillsTheFieldAndTheNextEditIsPublishedUnderTheLargerEpoch) {
    restore("s1", "héllo 😀", 9);
    // The compose state goes out before the answer, and there is no composeDraftChanged. Both
    // lines carry the gate's 5 although the restore came with 9; the larger of the two is used for
    // the drafts further down.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  R"({"t":"composeState","epoch":5,"turnId":"t","focused":false,"hasText":true,"holds":true})",
                  R"({"t":"composeDraftRestored","epoch":5,"turnId":"t","sessionId":"s1","requestId":"r","applied":true})",
              }))
        << "the restored text is the host's own: it is not sent back";
    EXPECT_EQ(field->string(), "héllo 😀");
    // Five letters and a space are six units and the emoji takes two, which gives 8; the accented
    // letter counts once.
    EXPECT_EQ(field->selectedRange(), (platform::TextRange{8, 0})) << "the caret at the end, in UTF-16 units";
    EXPECT_EQ(surface.composeEditing().composeSel, (platform::TextRange{8, 0}));

    surface.beginKey(*field);
    type("!");
    EXPECT_EQ(drafts(), (std::vector<Json>{{{"epoch", 9}, {"sessionId", "s1"}, {"text", "héllo 😀!"}}}));
    SurfaceLabAccess::gate(surface).epoch = 12;
    type("?");
    EXPECT_EQ(drafts().back()["epoch"], 12) << "the gate's epoch when it is the larger";
}

TEST_F(ComposeDraft, TheSameSessionKeepsLocalEditsAndPublishesThemInstead) {
    surface.beginKey(*field);
    type("mine");
    // The text was typed before there was a session, and a first restore does not overwrite it.
    // The session s1 and epoch 6 are taken all the same, which lets the surface publish "mine" at
    // once.
    restore("s1", "theirs", 6, "first");
    EXPECT_EQ(applied(), std::vector<bool>{false});
    EXPECT_EQ(drafts(), (std::vector<Json>{{{"epoch", 6}, {"sessionId", "s1"}, {"text", "mine"}}}))
        << "a first session hears the local text";
    EXPECT_EQ(field->string(), "mine");

    restore("s1", "theirs again", 7, "second");
    EXPECT_EQ(applied(), (std::vector<bool>{false, false}));
    EXPECT_EQ(drafts().size(), 1u) << "already published";
    EXPECT_EQ(field->string(), "mine");
    EXPECT_EQ(surface.compose().composeDraftRestoreEpoch, 7) << "the epoch is taken even when the text is not";
}

TEST_F(ComposeDraft, AnotherSessionResetsTheFieldItsUndoPressAnswersAndQueuedLines) {
    restore("s1", "", 6);
    surface.beginKey(*field);
    type("for s1");
    ASSERT_TRUE(field->undoManager()->canUndo());
    SurfaceLabAccess::press(surface).pressAnswers.push_back({});
    SurfaceLabAccess::localQueue(surface).localQueued.push_back({"nq-1", "queued", false, std::nullopt});
    sent.clear();

    // The epoch is the same 6 that s1 had, so it is the change of session that clears things.
    // Unlike in the test before, the user's own edits do not hold the restore back: they belong to
    // s1.
    restore("s2", "for s2", 6);
    EXPECT_EQ(applied(), std::vector<bool>{true});
    EXPECT_EQ(field->string(), "for s2");
    EXPECT_FALSE(field->undoManager()->canUndo()) << "undo cannot reach the other conversation's text";
    EXPECT_TRUE(surface.press().pressAnswers.empty());
    EXPECT_TRUE(surface.localQueue().localQueued.empty());
    EXPECT_FALSE(surface.compose().composeDraftLocallyChanged);
    EXPECT_TRUE(drafts().empty());
    type("+");
    EXPECT_EQ(drafts(), (std::vector<Json>{{{"epoch", 6}, {"sessionId", "s2"}, {"text", "for s2+"}}}));
}

TEST_F(ComposeDraft, AFlushPublishesFirstEvenUnchangedThenAnswers) {
    restore("s1", "kept", 9);
    sent.clear();
    // The draft has to go out first, so that a host waiting for composeDraftFlushed already has
    // the text when it arrives. Here both lines carry the restore's 9, above the gate's 5.
    send(R"({"t":"composeDraftFlush","requestId":"f1"})");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           R"({"t":"composeDraftChanged","epoch":9,"turnId":"t","sessionId":"s1","text":"kept"})",
                           R"({"t":"composeDraftFlushed","epoch":9,"turnId":"t","requestId":"f1","sessionId":"s1"})",
                       }));
}

TEST_F(ComposeDraft, APrefillNeverOverwritesADraftAndCarriesItsSubmissionId) {
    restore("s1", "", 6);
    sent.clear();
    // The queued line's id matches the clientId of the prefill. The text goes back to the field,
    // so its line has to leave the queue, or the same text would stand in both.
    SurfaceLabAccess::localQueue(surface).localQueued.push_back({"nq-a", "back", false, std::nullopt});
    send(R"({"t":"composePrefill","sessionId":"s1","clientId":"nq-a","text":"back","note":"Sent back to you"})");
    EXPECT_EQ(field->string(), "back");
    EXPECT_TRUE(surface.localQueue().localQueued.empty());
    EXPECT_EQ(drafts(),
              (std::vector<Json>{{{"epoch", 6}, {"sessionId", "s1"}, {"text", "back"}, {"restoredSubmissionId", "nq-a"}}}));
    EXPECT_EQ(surface.whisperText(Surface::WhisperKind::compose), "Sent back to you");

    struct Case {
        const char* name;
        std::string text;
    };
    SurfaceLabAccess::localQueue(surface).localQueued.push_back({"nq-b", "x", false, std::nullopt});
    for (const Case& c : {Case{"over a draft", "other"}, Case{"empty text", ""}}) {
        const bool was = surface.applyComposePrefill(c.text, "nq-b");
        EXPECT_FALSE(was) << c.name;
        EXPECT_EQ(field->string(), "back") << c.name;
    }
    // Through the host message the refused prefill still drops its queued line.
    send(R"({"t":"composePrefill","clientId":"nq-b","text":"other"})");
    EXPECT_TRUE(surface.localQueue().localQueued.empty());
    EXPECT_EQ(field->string(), "back");

    // A clear forgets the submission the text came from.
    surface.clearCompose();
    type("new");
    EXPECT_FALSE(drafts().back().contains("restoredSubmissionId")) << drafts().back().dump();
}

TEST_F(ComposeDraft, ClearingAFourLineFieldPublishesEmptyTextAndShrinksOnTheNextTurn) {
    restore("s1", "one\ntwo\nthree\nfour", 6);
    // The count of rows is kept in three places, all set to 4 here. The clear resets the first to
    // 1 and removes the payload's at once; the laid-out one follows when the loop next runs, which
    // advance(0) does without moving time.
    SurfaceLabAccess::compose(surface).composeRows = 4;
    SurfaceLabAccess::rides(surface).laidOutComposeRows = 4;
    SurfaceLabAccess::snapshot(surface).payload["composeRows"] = 4;
    sent.clear();
    surface.clearCompose();
    EXPECT_EQ(drafts(), (std::vector<Json>{{{"epoch", 6}, {"sessionId", "s1"}, {"text", ""}}}));
    EXPECT_EQ(surface.compose().composeRows, 1);
    EXPECT_FALSE(surface.snapshot().payload.contains("composeRows"));
    EXPECT_EQ(surface.composeEditing().composeSel, (platform::TextRange{0, 0}));
    EXPECT_FALSE(field->undoManager()->canUndo());
    EXPECT_EQ(surface.rides().laidOutComposeRows, 4) << "the row shrinks on the next turn, not inside the clear";
    rig.advance(0);
    EXPECT_EQ(surface.rides().laidOutComposeRows, 1);
}

TEST_F(ComposeDraft, HostTextLandsWholeBeyondTheTypingCap) {
    // The cap holds what is typed; a draft the user already owned comes back whole.
    const std::string head(3'999, 'a');
    // 3,999 letters put the emoji on UTF-16 units 4,000 and 4,001, so a cut after 4,000 units
    // would split it, and one after 4,000 characters would lose the tail.
    const std::string saved = head + "😀" + "tail";
    restore("s1", saved, 6);
    EXPECT_EQ(surface.compose().composeDraft, saved);
    EXPECT_EQ(field->string(), saved);
    surface.clearCompose();
    const std::string refused = std::string(9'000, 'z') + "é😀";
    EXPECT_TRUE(surface.applyComposePrefill(refused, std::nullopt));
    EXPECT_EQ(surface.compose().composeDraft, refused);
    EXPECT_EQ(field->string(), refused);
    EXPECT_EQ(drafts().back()["text"], refused) << "the host hears the whole text it handed back";
}

TEST_F(ComposeDraft, AHandedBackSubmitLandsWholePastTheTypingCap) {
    const std::string owned = std::string(8'999, 'z') + "😀";
    EXPECT_TRUE(surface.applyComposePrefill(owned, std::nullopt));
    EXPECT_EQ(surface.compose().composeDraft, owned);
    EXPECT_EQ(field->string(), owned);
    field->setSelectedRange({field->length(), 0});
    // The text is 8,999 + 2 = 9,001 units, already past what typing may reach, so the added y is
    // refused and the text is left as it was, not cut down to the cap.
    field->insertText("y", field->selectedRange());
    EXPECT_EQ(surface.compose().composeDraft, owned) << "typing stays under the cap";
}

TEST_F(ComposeDraft, MistypedHostMessagesAreSilentNoOps) {
    // Each message has a key that is missing or of the wrong type, such as an epoch sent as the
    // text "6". It is dropped as a whole: no answer, no text, and no session taken, which the
    // check on composeDraftSessionId shows.
    const std::vector<std::string> messages{
        R"({"t":"composeDraftRestore","sessionId":"s","text":"x","requestId":"a"})",
        R"({"t":"composeDraftRestore","sessionId":7,"text":"x","epoch":6,"requestId":"b"})",
        R"({"t":"composeDraftRestore","sessionId":"s","text":["x"],"epoch":6,"requestId":"c"})",
        R"({"t":"composeDraftRestore","sessionId":"s","text":"x","epoch":"6","requestId":"d"})",
        R"({"t":"composeDraftFlush"})",
        R"({"t":"composeDraftFlush","requestId":5})",
        R"({"t":"composePrefill","sessionId":5,"text":7})",
        R"({"t":"composePrefill","text":{"a":1}})",
    };
    for (const auto& message : messages) send(message);
    // The streamed part is evaluated only when the check fails, which means sent has at least one
    // line for front() to return.
    EXPECT_TRUE(sent.empty()) << lines().front();
    EXPECT_TRUE(field->string().empty());
    EXPECT_FALSE(surface.compose().composeDraftSessionId);
    // A restore without a request id is applied but not answered.
    send(R"({"t":"composeDraftRestore","sessionId":"s","text":"x","epoch":6,"requestId":9})");
    EXPECT_EQ(field->string(), "x");
    EXPECT_TRUE(sentOf("composeDraftRestored").empty());
}

TEST_F(ComposeDraft, TheLabModesKeepThePublishedTextButSendNoDraft) {
    testing::LabRun lab;
    restore("s1", "", 6);
    type("quiet");
    EXPECT_TRUE(drafts().empty());
    // The edit is recorded as published although no message went out, so the state moves on as it
    // does in a normal run.
    EXPECT_EQ(surface.compose().lastPublishedComposeDraft, "quiet");
    EXPECT_EQ(applied(), std::vector<bool>{true}) << "the answers still go out";
}

TEST_F(ComposeDraft, ARebuiltRowGetsTheDraftAClampedSelectionAndFocusOnTheNextTurn) {
    ComposeTextView* built = standRow();
    ASSERT_TRUE(built);
    built->insertText("hello world");
    built->setSelectedRange({6, 5});
    // An empty set of controls takes the row away, and the field with it. From here the text,
    // selection and focus live in the surface alone.
    stand(SurfaceState::reply, Json::object(), {});
    ASSERT_FALSE(surface.composeField()) << "the row is gone; its draft, selection and focus are kept";

    struct Case {
        const char* name;
        platform::TextRange kept, shown;
    };
    // The kept selection is fitted to the 11 units of "hello world". A start of 50 moves to the
    // end, 11, with nothing selected; a start of 4 stays, and its length of 50 is cut to 11 - 4 =
    // 7.
    for (const Case& c :
         {Case{"as captured", {6, 5}, {6, 5}}, Case{"past the end", {50, 50}, {11, 0}}, Case{"too long", {4, 50}, {4, 7}}}) {
        SurfaceLabAccess::composeEditing(surface).composeSel = c.kept;
        stand(SurfaceState::reply, Json::object(), row);
        ComposeTextView* again = surface.composeField();
        ASSERT_TRUE(again) << c.name;
        EXPECT_EQ(again->string(), "hello world") << c.name;
        EXPECT_EQ(again->selectedRange(), c.shown) << c.name;
        EXPECT_NE(surface.window().firstResponder(), again) << "focus waits for the next turn, " << c.name;
        rig.advance(0);
        EXPECT_EQ(surface.window().firstResponder(), again) << c.name;
        // Removing the row again makes the next case build a new field; otherwise the field in use
        // would survive, as the next test shows, with the selection it already has.
        stand(SurfaceState::reply, Json::object(), {});
    }
}

TEST_F(ComposeDraft, ARebuildLeavesAnInputMethodsMarkedTextAlone) {
    ComposeTextView* built = standRow();
    ASSERT_TRUE(built);
    built->insertText("ni");
    built->setMarkedText("ka", {1, 0});
    const std::string text = built->string();
    const auto selection = built->selectedRange();
    // The row is stood again without being removed first, so the same field is kept. Writing the
    // draft or the selection into it now would break off the input method's unfinished text.
    stand(SurfaceState::reply, Json::object(), row);
    ASSERT_EQ(surface.composeField(), built) << "a field in use survives";
    EXPECT_TRUE(built->hasMarkedText());
    EXPECT_EQ(built->string(), text);
    EXPECT_EQ(built->selectedRange(), selection);
    EXPECT_EQ(surface.window().firstResponder(), built);
}

TEST_F(ComposeDraft, TheLiveFieldSendsItsTrimmedLineAndEscapeNamesItsLayer) {
    surface.buildCompanionLiveField({0, 0, 240, 22});
    KeyGrabField* live = nullptr;
    for (const auto& v : SurfaceLabAccess::view(surface).subviews()) {
        if (auto* f = dynamic_cast<KeyGrabField*>(v.get()); f && f == surface.cmpLiveField()) live = f;
    }
    ASSERT_TRUE(live);
    surface.beginKey(*live);
    platform::TextView* editor = live->currentEditor();
    ASSERT_TRUE(editor);
    editor->insertText(" \n  ");
    EXPECT_TRUE(editor->doCommand("insertNewline:"));
    EXPECT_TRUE(sentOf("liveTyped").empty());
    EXPECT_EQ(live->stringValue(), " \n  ") << "a blank line is left as typed";

    // 4,001 characters, each an emoji of two units: the first 4,000 go, trimmed.
    std::string many;
    for (int i = 0; i < 4'001; ++i) many += "😀";
    // The spaces are trimmed before the cut to 4,000: cutting first would let the two leading ones
    // use up places and leave 3,998 emoji. The count is of characters, as 4,000 UTF-16 units would
    // be just 2,000 emoji.
    editor->setString("  " + many + "  ");
    EXPECT_TRUE(editor->doCommand("insertNewline:"));
    ASSERT_EQ(sentOf("liveTyped").size(), 1u);
    const Json typed = sentOf("liveTyped")[0];
    EXPECT_EQ(typed["text"], many.substr(0, many.size() - std::string("😀").size()));
    EXPECT_EQ(typed["epoch"], 5);
    EXPECT_EQ(live->stringValue(), "");

    const std::size_t before = sent.size();
    editor->doCommand("insertTab:");
    EXPECT_EQ(sent.size(), before) << "other commands are the field's own";
    EXPECT_TRUE(editor->doCommand("cancelOperation:"));
    EXPECT_EQ(lines().back(), R"({"t":"escapeHint","epoch":5,"turnId":"t","layer":"liveType"})");
    EXPECT_FALSE(surface.window().allowKey) << "Escape gives the keyboard back";
}

TEST_F(ComposeDraft, EscapeInAnotherFieldOfTheSurfaceSendsABareHint) {
    auto other = std::make_shared<platform::TextField>(platform::Rect{0, 30, 200, 20});
    // With the surface as delegate, this field's commands reach the surface as those of the live
    // field do. The surface has to tell the two apart: here it sends no typed line on Return and
    // names no layer in the escape hint.
    other->delegate = &surface;
    SurfaceLabAccess::content(surface).addSubview(other);
    surface.beginKey(*other);
    ASSERT_TRUE(other->currentEditor());
    other->currentEditor()->doCommand("insertNewline:");
    EXPECT_TRUE(sentOf("liveTyped").empty()) << "Return is the field's own outside the live call";
    EXPECT_TRUE(other->currentEditor()->doCommand("cancelOperation:"));
    EXPECT_EQ(lines().back(), R"({"t":"escapeHint","epoch":5,"turnId":"t"})");
}

TEST(ComposePasteArm, OnlyAnOpenVisibleUnfocusedFieldArms) {
    struct Case {
        SurfaceState state;
        bool visible, hasCompose, focused, editingDraft, arms;
    };
    // Each refused row differs from the accepted {reply, true, true, false, false} in one place,
    // so every condition is shown to matter by itself. Among the states tried, reply, error and
    // thinking arm, while dormant and hint do not.
    const std::vector<Case> cases{
        {SurfaceState::reply, true, true, false, false, true},    {SurfaceState::error, true, true, false, false, true},
        {SurfaceState::thinking, true, true, false, false, true}, {SurfaceState::dormant, true, true, false, false, false},
        {SurfaceState::hint, true, true, false, false, false},    {SurfaceState::reply, false, true, false, false, false},
        {SurfaceState::reply, true, false, false, false, false},  {SurfaceState::reply, true, true, true, false, false},
        {SurfaceState::reply, true, true, false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::pasteArmEligible(c.state, c.visible, c.hasCompose, c.focused, c.editingDraft), c.arms)
            << static_cast<int>(c.state) << c.visible << c.hasCompose << c.focused << c.editingDraft;
    }
}

} // namespace
} // namespace notch
