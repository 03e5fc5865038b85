// Draft editing: when the editor opens, what it is prefilled with, the local
// edit across rebuilds, dirtiness, submit, reset and close, and the events the
// host hears of it (in the normal run only).
#include "tests/notch-surface/surface/EditorsTestSupport.h"

namespace notch {
namespace {

using platform::Json;
using testing::RunAs;

// Follows a draft edit from the host's view message through typing, rebuilds, submit and cancel,
// and reads the events sent back. The first tests call the surface's static rules on bare
// payloads; the others show a draft with viewDraft and act on the editor that results. The local
// edit is held beside the editor view, in draftEditKey, draftEditText and draftEditSel, so it can
// outlive the view and be put back into a new one. Tests that need a new view in a run that would
// keep the old one drop editField first. Events depend on the run mode, so it is set before the
// draft is shown wherever they are checked.
class DraftEditing : public testing::EditorsFixture {
public:
    // Runs the work queued on the loop, such as the focus given back after a rebuild. A check made
    // before this call sees only what happened at once.
    void settle() { rig.loop.runUntilIdle(); }
    // The flags come in the order they were sent, so a test checks both their values and how often
    // they were sent.
    std::vector<bool> dirties() const {
        std::vector<bool> out;
        for (const auto& o : sentOf("draftEditDirty")) out.push_back(o.at("dirty").get<bool>());
        return out;
    }
    // A draft as the host sends it, shown in the reply state through the real layout.
    void viewDraft(const Json& draft, int epoch = 4, const std::string& turn = "t1") {
        // The epoch and turn given here come back as stamps on the events, and the turn is also
        // part of the key that ties a local edit to its draft.
        view("reply", Json{{"replyText", "Here it is."}, {"draft", draft}}.dump(), epoch, turn);
    }
};

TEST_F(DraftEditing, OnlyAnEditableUncappedDraftWithTextOpensTheEditor) {
    struct Case {
        const char* name;
        Json payload;
        bool opens;
    };
    // A body that isn't a string falls through to the text, but an editable flag that isn't a
    // boolean counts as false. Blanks, tabs and line breaks alone don't count as text.
    const std::vector<Case> cases{
        {"a body", {{"draft", {{"body", "Hi"}, {"editable", true}}}}, true},
        {"text when the body is a number", {{"draft", {{"body", 5}, {"text", "Hi"}, {"editable", true}}}}, true},
        {"a body of blanks and breaks", {{"draft", {{"body", " \n\t \r\n"}, {"editable", true}}}}, false},
        {"capped", {{"draft", {{"body", "Hi"}, {"editable", true}, {"bodyCapped", true}}}}, false},
        {"not editable", {{"draft", {{"body", "Hi"}}}}, false},
        {"editable mistyped", {{"draft", {{"body", "Hi"}, {"editable", "yes"}}}}, false},
        {"a draft that is a string", {{"draft", "Hi"}}, false},
        {"no draft", Json::object(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(Surface::draftOpensEditable(c.payload), c.opens) << c.name;
}

TEST_F(DraftEditing, ThePrefillKeyAndBusyKindReadMistypedValuesAsTheirDefaults) {
    struct Case {
        const char* name;
        Json payload;
        const char* prefill;
        std::string key;
        std::optional<std::string> busy;
    };
    // The key is the turn, a 0x01 byte and the revision. The literal is split because "\x013"
    // would be read as a single hex escape. A mistyped or missing revision counts as 0 and 2.9 is
    // cut to 2, while a draft that isn't an object has an empty key.
    const std::vector<Case> cases{
        {"body, revision 3, sending",
         {{"draft", {{"body", "B"}, {"text", "T"}, {"revision", 3}, {"busy", "send"}}}},
         "B",
         std::string("turn\x01") + "3",
         "send"},
        {"text when body is a number",
         {{"draft", {{"body", 5}, {"text", "T"}, {"busy", "save"}}}},
         "T",
         std::string("turn\x01") + "0",
         "save"},
        {"neither: the reply text",
         {{"draft", {{"text", Json()}, {"revision", "x"}, {"busy", "SEND"}}}},
         "reply",
         std::string("turn\x01") + "0",
         std::nullopt},
        {"a fractional revision is cut",
         {{"draft", {{"revision", 2.9}, {"busy", 1}}}},
         "reply",
         std::string("turn\x01") + "2",
         std::nullopt},
        {"a draft that is not an object", {{"draft", "x"}}, "reply", "", std::nullopt},
        {"no draft", Json::object(), "reply", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // The second argument is the fallback, returned when neither the body nor the text is a
        // string; a null text counts as none.
        EXPECT_EQ(Surface::draftPrefill(c.payload, "reply"), c.prefill) << c.name;
        EXPECT_EQ(Surface::draftEditKeyFor("turn", c.payload), c.key) << c.name;
        EXPECT_EQ(Surface::draftBusyKind(c.payload), c.busy) << c.name;
    }
}

TEST_F(DraftEditing, DirtyMeansACardAndATextThatDiffersFromWhatWasPushed) {
    struct Case {
        std::optional<std::string> text;
        const char* pushed;
        bool card;
        bool dirty;
    };
    // Clearing the text is an edit, so an empty string differs from "b" and is dirty, while no
    // text at all is not. Without a card nothing is dirty, whatever the text.
    const std::vector<Case> cases{
        {"a", "b", true, true},   {"a", "a", true, false}, {std::nullopt, "a", true, false},
        {"a", "b", false, false}, {"", "b", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Surface::draftEditIsDirty(c.text, c.pushed, c.card), c.dirty) << c.text.value_or("<none>") << "/" << c.pushed;
    // These payloads carry just their own value; the type, epoch and turn are added on sending, as
    // the next test shows.
    EXPECT_EQ(Surface::draftEditFocusPayload(true), (Json{{"focused", true}}));
    EXPECT_EQ(Surface::draftEditDirtyPayload(false), (Json{{"dirty", false}}));
}

TEST_F(DraftEditing, TheFirstDirtinessIsAlwaysSentThenOnlyItsChangesStamped) {
    RunAs normal(RunMode::normal);
    viewDraft({{"body", "Hi"}, {"editable", true}, {"revision", 1}});
    ASSERT_NE(editor(), nullptr);
    // The last sent value starts out unset, so even false counts as a change and the host hears of
    // it before any typing.
    EXPECT_EQ(dirties(), std::vector<bool>{false}) << "the first computation is sent";
    const auto first = sentOf("draftEditDirty").front();
    EXPECT_EQ(first, (Json{{"t", "draftEditDirty"}, {"epoch", 4}, {"turnId", "t1"}, {"dirty", false}}));
    editor()->setSelectedRange({2, 0});
    editor()->insertText("!");
    editor()->insertText("!");
    EXPECT_EQ(dirties(), (std::vector<bool>{false, true})) << "typing sends true once";
    // The text is now "Hi!!". Replacing the two units from 2 with nothing brings back "Hi", which
    // equals what was pushed.
    editor()->setSelectedRange({2, 2});
    editor()->insertText("");
    EXPECT_EQ(dirties(), (std::vector<bool>{false, true, false})) << "typing back sends false once";
    viewDraft({{"body", "Hi"}, {"editable", true}, {"revision", 1}});
    EXPECT_EQ(dirties().size(), 3u) << "a rebuild that changes nothing sends nothing";
}

TEST_F(DraftEditing, TheLocalEditSurvivesARebuildOfItsRevisionAndANewRevisionDropsIt) {
    viewDraft({{"body", "Hello Ann"}, {"editable", true}, {"revision", 1}});
    ASSERT_NE(editor(), nullptr);
    // The range covers "Ann" in "Hello Ann", so the insert gives "Hello Bo". The selection set
    // afterwards lies away from the end, to tell a restored one from the default caret.
    editor()->setSelectedRange({6, 3});
    editor()->insertText("Bo");
    editor()->setSelectedRange({1, 3});
    struct Case {
        const char* name;
        int revision;
        std::string turn;
        std::string text;
        platform::TextRange sel;
    };
    // The cases run in order on the same surface, so the edit is still there when the second one
    // comes. Revision 2 makes another key, and the prefill returns with the caret at its end, 9.
    const std::vector<Case> cases{
        {"same turn and revision", 1, "t1", "Hello Bo", {1, 3}},
        {"a new revision", 2, "t1", "Hello Ann", {9, 0}},
    };
    for (const auto& c : cases) {
        // Without a film the snapshot mode builds a new editor each time: the edit comes back by restoring.
        RunAs snapshot(RunMode::snapshot);
        viewDraft({{"body", "Hello Ann"}, {"editable", true}, {"revision", c.revision}}, 4, c.turn);
        ASSERT_NE(editor(), nullptr) << c.name;
        EXPECT_EQ(editor()->string(), c.text) << c.name;
        EXPECT_EQ(editor()->selectedRange(), c.sel) << c.name;
    }
}

TEST_F(DraftEditing, ARestoreNeverOverwritesMarkedTextAndClampsTheSelection) {
    viewDraft({{"body", "Hi"}, {"editable", true}});
    // The planted edit needs the key of the draft on show, since an edit held under another key is
    // not restored.
    editors().draftEditKey = surface.draftEditKeyFor("t1", surface.snapshot().payload);
    editors().draftEditText = "Local";
    // This lies beyond the 5 units of "Local": the start is cut to 5, which leaves no room for a
    // length, hence {5, 0} below.
    editors().draftEditSel = {40, 9};
    editor()->setMarkedText("ka", {2, 0});
    SurfaceLabAccess::restoreDraftEdit(surface);
    EXPECT_EQ(editor()->string(), "Hika") << "the input method's composition stays";
    // Marked text is still being composed, and replacing it would break the input method's work.
    // Once unmarkText has ended the composition, the same call goes through.
    editor()->unmarkText();
    SurfaceLabAccess::restoreDraftEdit(surface);
    EXPECT_EQ(editor()->string(), "Local");
    EXPECT_EQ(editor()->selectedRange(), (platform::TextRange{5, 0}));
}

TEST_F(DraftEditing, AFocusedEditorIsFocusedAgainOnTheNextTurnAfterARebuild) {
    RunAs normal(RunMode::normal);
    viewDraft({{"body", "Hi"}, {"editable", true}});
    surface.beginKey(*editor());
    EXPECT_EQ(sentOf("draftEditFocus").back().at("focused"), true);
    // Dropping the view makes the next one build a new editor; otherwise the focused one would be
    // kept and there would be no focus to give back.
    editors().editField.reset();
    viewDraft({{"body", "Hi"}, {"editable", true}});
    ASSERT_NE(editor(), nullptr);
    EXPECT_NE(window().firstResponder(), editor()) << "not within the rebuild";
    settle();
    EXPECT_EQ(window().firstResponder(), editor());
}

TEST_F(DraftEditing, TheEditButtonSaysSoOpensTheEditorAndFocusesIt) {
    RunAs normal(RunMode::normal);
    // Without the editable flag the draft is shown but no editor opens, so the tap below is what
    // opens it.
    viewDraft({{"body", "Hi"}, {"revision", 1}});
    EXPECT_FALSE(surface.snapshot().editingDraft);
    EXPECT_EQ(editor(), nullptr);
    surface.editTapped();
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_EQ(clicks().front(), (Json{{"t", "click"}, {"target", "edit"}, {"epoch", 4}, {"turnId", "t1"}}));
    EXPECT_TRUE(surface.snapshot().editingDraft);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->string(), "Hi");
    // No settle() comes first: the tap focuses the editor at once, unlike a rebuild.
    EXPECT_EQ(window().firstResponder(), editor());
    EXPECT_EQ(sentOf("draftEditFocus").back(),
              (Json{{"t", "draftEditFocus"}, {"epoch", 4}, {"turnId", "t1"}, {"focused", true}}));
}

TEST_F(DraftEditing, SubmitSendsTheTextAsTypedButNeverABlankOne) {
    RunAs normal(RunMode::normal);
    viewDraft({{"body", "Hi"}, {"editable", true}});
    editor()->setString(" \n ");
    EXPECT_FALSE(surface.editFieldSubmitted());
    EXPECT_TRUE(sentOf("editSubmit").empty());
    EXPECT_EQ(window().firstResponder(), editor()) << "the blank editor keeps the focus";

    // The refused text is 3 units long, so this range covers all of it and the insert replaces it.
    editor()->setSelectedRange({0, 3});
    editor()->insertText("  Hi Ann \n");
    EXPECT_EQ(dirties().back(), true);
    EXPECT_TRUE(surface.editFieldSubmitted());
    ASSERT_EQ(sentOf("editSubmit").size(), 1u);
    EXPECT_EQ(sentOf("editSubmit").front().at("text"), "  Hi Ann \n");
    EXPECT_EQ(sentOf("editSubmit").front().at("send"), true);
    // The host must hear the submit before the reset, so the very next event is checked. The count
    // asserted above keeps find_if from returning the end, where std::next would be undefined.
    const auto submitted = std::find_if(sent.begin(), sent.end(), [](const Json& o) { return o.value("t", "") == "editSubmit"; });
    ASSERT_NE(std::next(submitted), sent.end());
    EXPECT_EQ(*std::next(submitted), (Json{{"t", "draftEditDirty"}, {"epoch", 4}, {"turnId", "t1"}, {"dirty", false}}))
        << "a submit resets the dirtiness";
    EXPECT_FALSE(window().allowKey);
    EXPECT_TRUE(surface.snapshot().editingDraft) << "the draft still opens editable";

    editors().editField.reset();
    EXPECT_FALSE(surface.editFieldSubmitted()) << "no editor";
}

TEST_F(DraftEditing, CancelShowsThePrefillAgainAndClosesADraftThatNoLongerOpens) {
    RunAs normal(RunMode::normal);
    viewDraft({{"body", "Hi"}, {"editable", true}});
    editor()->setSelectedRange({2, 0});
    editor()->insertText(" there");
    send(R"({"t":"editCancel"})");
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->string(), "Hi");
    EXPECT_EQ(editor()->selectedRange(), (platform::TextRange{2, 0}));
    EXPECT_EQ(dirties(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(surface.snapshot().editingDraft);

    surface.editTapped();
    // The cap goes into the snapshot without a new view, so the editor is still open when the
    // cancel arrives. The cancel then finds that the draft no longer opens and closes it.
    SurfaceLabAccess::snapshot(surface).payload["draft"]["bodyCapped"] = true;
    send(R"({"t":"editCancel"})");
    EXPECT_FALSE(surface.snapshot().editingDraft);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(window().allowKey);
}

TEST_F(DraftEditing, OutsideTheNormalRunTheStateChangesButNoEventIsSent) {
    for (RunMode mode : {RunMode::selftest, RunMode::snapshot, RunMode::probe}) {
        RunAs as(mode);
        // Each mode starts with no recorded events, no last dirtiness and no editor, so nothing
        // from the pass before can satisfy its checks.
        sent.clear();
        editors().lastDraftEditDirty.reset();
        editors().editField.reset();
        // The mode's number serves as the revision, which gives each pass its own edit key. With a
        // shared key the "Hi!" typed in one pass would be restored in the next.
        viewDraft({{"body", "Hi"}, {"editable", true}, {"revision", static_cast<int>(mode)}});
        ASSERT_NE(editor(), nullptr);
        surface.beginKey(*editor());
        editor()->insertText("!");
        // The dirtiness is still tracked here; only the sending is held back.
        EXPECT_EQ(surface.editors().lastDraftEditDirty, true);
        surface.endKeyIfNeeded();
        EXPECT_EQ(surface.editors().draftEditText, "Hi!");
        for (const char* type : {"draftEditDirty", "draftEditFocus", "editEnded"}) EXPECT_TRUE(sentOf(type).empty()) << type;
    }
}

} // namespace
} // namespace notch
