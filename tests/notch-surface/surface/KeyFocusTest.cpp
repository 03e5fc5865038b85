// The end of key focus, the editors' state across rebuilds, and the small rules
// a view message applies to the compose row and its dictation.
#include "tests/notch-surface/surface/EditorsTestSupport.h"

namespace notch {
namespace {

using platform::Json;
using testing::RunAs;

// Adds nothing to the editors' fixture, which supplies the compose field, the draft editor and the
// record of sent messages used below. The name of its own only keeps these tests in a suite apart.
class KeyFocus : public testing::EditorsFixture {};

TEST_F(KeyFocus, EndingFocusGivesTheKeyWindowBackAndKeepsTheSurfaceOnScreenUnlessHidden) {
    RunAs normal(RunMode::normal);
    for (bool hidden : {false, true}) {
        auto field = composeField("draft");
        surface.beginKey(*field);
        ASSERT_TRUE(window().isKeyWindow());
        ASSERT_TRUE(rig.app.isActive());
        SurfaceLabAccess::presence(surface).hidden = hidden;
        window().orderOut(); // the window's resign ends the key at once
        surface.endKeyIfNeeded();
        EXPECT_FALSE(window().isKeyWindow()) << hidden;
        EXPECT_FALSE(window().allowKey) << hidden;
        EXPECT_EQ(window().firstResponder(), nullptr) << hidden;
        EXPECT_FALSE(rig.app.isActive()) << hidden;
        // The window was ordered out above, so being visible here means that ending the focus
        // brought it back. That happens only while the surface is not hidden.
        EXPECT_EQ(window().isVisible(), !hidden);
    }
}

TEST_F(KeyFocus, EndingFocusTellsTheDraftEditorsBlurOnceAndOnlyInTheNormalRun) {
    for (RunMode mode : {RunMode::normal, RunMode::selftest}) {
        RunAs as(mode);
        sent.clear();
        standEditing(draftPayload("Hi Ann"));
        ASSERT_NE(editor(), nullptr);
        surface.beginKey(*editor());
        ASSERT_TRUE(surface.draftEditFocused());
        // The second call finds the focus already gone and must send nothing more. In the selftest
        // run the focus is still tracked, but neither the gain nor the loss is sent.
        surface.endKeyIfNeeded();
        surface.endKeyIfNeeded();
        EXPECT_FALSE(surface.draftEditFocused());
        auto focus = sentOf("draftEditFocus");
        if (mode == RunMode::normal) {
            ASSERT_EQ(focus.size(), 2u) << "gained, then lost once";
            EXPECT_EQ(focus[1]["focused"], false);
        } else {
            EXPECT_TRUE(focus.empty());
        }
    }
}

TEST_F(KeyFocus, EndingFocusCapturesBothEditorsAndClearsTheComposeFocus) {
    standEditing(draftPayload("Hi Ann"));
    // The text goes in at the end: "Hi Ann" has 6 characters and " and Bo" has 7, so the captured
    // caret below stands at 13 with nothing selected.
    editor()->insertText(" and Bo");
    auto field = composeField("typed");
    field->setSelectedRange({1, 2});
    surface.beginKey(*field);
    SurfaceLabAccess::compose(surface).composeFocused = true;
    SurfaceLabAccess::view(surface).inviteCaretVisible = true;
    surface.endKeyIfNeeded();
    EXPECT_EQ(surface.compose().composeDraft, "typed");
    EXPECT_TRUE(surface.compose().composeDraftLocallyChanged);
    EXPECT_EQ(surface.composeEditing().composeSel, (platform::TextRange{1, 2}));
    EXPECT_EQ(surface.editors().draftEditText, std::optional<std::string>("Hi Ann and Bo"));
    EXPECT_EQ(surface.editors().draftEditSel, (platform::TextRange{13, 0}));
    EXPECT_FALSE(surface.compose().composeFocused);
    EXPECT_FALSE(surface.view().inviteCaretVisible);
}

TEST_F(KeyFocus, EndingFocusDoesNothingWhenTheWindowNeitherAllowsNorHoldsTheKey) {
    auto field = composeField("not captured");
    // beginKey was not called, so the call must return before it captures anything. The field's
    // text staying out of composeDraft is the proof.
    surface.endKeyIfNeeded();
    EXPECT_EQ(surface.compose().composeDraft, "");
    EXPECT_TRUE(sent.empty());
}

TEST_F(KeyFocus, TheComposeRowSurvivesWithinATurnAndAcrossTurnsOnlyWhileInUse) {
    struct Case {
        const char* name;
        std::string builtTurn;
        std::string text;
        bool marked;
        bool focused;
        SurfaceState state;
        bool typeField;
        RunMode mode;
        bool survives;
    };
    // The current turn is always "a", so "old" marks a row built for an earlier turn. Across
    // turns, text, marked text or focus is each enough to keep the row. The last three rows set
    // text and focus and still lose it, because the layout, the state or the run mode overrides
    // use.
    const std::vector<Case> cases{
        {"same turn", "a", "", false, false, SurfaceState::reply, true, RunMode::normal, true},
        {"new turn, empty and unfocused", "old", "", false, false, SurfaceState::reply, true, RunMode::normal, false},
        {"new turn with text", "old", "hello", false, false, SurfaceState::reply, true, RunMode::normal, true},
        {"new turn while composing", "old", "", true, false, SurfaceState::reply, true, RunMode::normal, true},
        {"new turn while focused", "old", "", false, true, SurfaceState::reply, true, RunMode::normal, true},
        {"the layout lost the field", "a", "hello", false, true, SurfaceState::reply, false, RunMode::normal, false},
        {"at rest", "a", "hello", false, true, SurfaceState::dormant, true, RunMode::normal, false},
        {"a snapshot without a film", "a", "hello", false, true, SurfaceState::reply, true, RunMode::snapshot, false},
    };
    for (const auto& c : cases) {
        RunAs as(c.mode);
        turn("a");
        auto field = composeField(c.text);
        // Inserting and deleting one character leaves the text as it was but puts an entry in the
        // undo history. That history is what later tells a kept field from a fresh one.
        field->setSelectedRange({field->length(), 0});
        field->insertText("x");
        field->deleteBackward();
        if (c.marked) field->setMarkedText("ka", {2, 0});
        SurfaceLabAccess::compose(surface).composeDraft = c.text;
        SurfaceLabAccess::compose(surface).composeFocused = c.focused;
        editors().composeBuiltTurn = c.builtTurn;
        Surface::Controls controls;
        if (c.typeField) controls["typeField"] = {10, 200, 300, 30};
        stand(c.state, Json::object(), controls);
        auto* kept = SurfaceLabAccess::reader(surface).composeView.get();
        EXPECT_EQ(kept == field.get(), c.survives) << c.name;
        if (!c.survives && kept) {
            EXPECT_FALSE(kept->undoManager()->canUndo()) << c.name << ": a field that does not survive is let go";
        }
        if (c.survives) {
            EXPECT_EQ(kept->enclosingScrollView()->superview(), &surface.content()) << c.name;
            EXPECT_TRUE(kept->undoManager()->canUndo()) << c.name << ": the undo history stays";
        }
        SurfaceLabAccess::reader(surface).composeView.reset();
        SurfaceLabAccess::compose(surface) = {};
    }
}

TEST_F(KeyFocus, TheDraftEditorSurvivesOnlyForTheSameDraftRevisionOfTheSameTurn) {
    struct Case {
        const char* name;
        Json payload;
        std::string turn;
        RunMode mode;
        bool survives;
    };
    const std::vector<Case> cases{
        {"the same draft", draftPayload("Hi Ann"), "a", RunMode::normal, true},
        {"a new revision", draftPayload("Hi Ann", 2), "a", RunMode::normal, false},
        {"a new turn", draftPayload("Hi Ann"), "b", RunMode::normal, false},
        {"no draft", Json{{"replyText", "x"}}, "a", RunMode::normal, false},
        {"a snapshot without a film", draftPayload("Hi Ann"), "a", RunMode::snapshot, false},
    };
    for (const auto& c : cases) {
        // A snapshot row also builds its first editor in the normal run, so that there is an
        // edited editor to lose. The second RunAs below then switches the mode for the rebuild,
        // and the two are undone in reverse order at the end of the pass.
        RunAs as(c.mode == RunMode::snapshot ? RunMode::normal : c.mode);
        turn("a");
        // An editor or a saved text from the row before could otherwise be reused, and the draft
        // would not start at "Hi Ann".
        editors().editField.reset();
        editors().draftEditText.reset();
        standEditing(draftPayload("Hi Ann"));
        // Held, so that a new editor cannot take the old one's address.
        auto first = surface.editors().editField;
        ASSERT_NE(first, nullptr) << c.name;
        first->insertText(" typed");
        RunAs rebuildAs(c.mode);
        turn(c.turn);
        standEditing(c.payload);
        EXPECT_EQ(editor() == first.get(), c.survives) << c.name;
        // A row may end with no editor, so the text is checked only if one stands. In the snapshot
        // row the turn and payload match the first draft, so the keys are equal and the new editor
        // must read "Hi Ann typed".
        if (!c.survives && editor()) {
            // A new editor for the same draft gets the edit back; another draft starts from its prefill.
            const bool sameDraft =
                Surface::draftEditKeyFor(c.turn, c.payload) == Surface::draftEditKeyFor("a", draftPayload("Hi Ann")) ||
                Surface::draftEditKeyFor(c.turn, c.payload).empty();
            const std::string typed = editor()->string();
            EXPECT_EQ(typed, sameDraft ? "Hi Ann typed" : Surface::draftPrefill(c.payload, "")) << c.name;
            EXPECT_EQ(editor()->selectedRange(), (platform::TextRange{editor()->length(), 0})) << c.name;
        }
    }
}

TEST_F(KeyFocus, AnErrorCardKeepsTheRowWhileTheFieldIsInUse) {
    for (int bits = 0; bits < 8; ++bits) {
        // Each bit of the counter is one condition, so the loop covers all eight combinations: 5
        // means focused and composing without text. Only 0, with nothing in use, lets the row go.
        bool focused = bits & 1, hasText = bits & 2, composing = bits & 4;
        EXPECT_EQ(Surface::errorCardKeepsRow(focused, hasText, composing), bits != 0) << bits;
    }
}

TEST_F(KeyFocus, AFocusRequestIsHeldOnlyByTheSameView) {
    platform::View row, other;
    EXPECT_TRUE(Surface::focusRequestIsHeld(&row, &row));
    EXPECT_FALSE(Surface::focusRequestIsHeld(&row, &other));
    EXPECT_FALSE(Surface::focusRequestIsHeld(&row, nullptr));
    // Comparing the pointers alone would say yes to two nulls; the absence of a request must not
    // count as held.
    EXPECT_FALSE(Surface::focusRequestIsHeld(nullptr, nullptr));
}

TEST_F(KeyFocus, ResetComposeCapturesAndDropsTheFocus) {
    auto field = composeField("kept");
    SurfaceLabAccess::compose(surface).composeFocused = true;
    SurfaceLabAccess::composeEditing(surface).composeAutoFocusedUntouched = true;
    surface.resetCompose();
    // The test never writes composeDraft itself, so the text here can only have come from a
    // capture made during the reset.
    EXPECT_EQ(surface.compose().composeDraft, "kept");
    EXPECT_FALSE(surface.compose().composeFocused);
    EXPECT_FALSE(surface.composeEditing().composeAutoFocusedUntouched);
}

TEST_F(KeyFocus, TheRowCountIsWrittenIntoThePayloadFromTwoRows) {
    SurfaceLabAccess::snapshot(surface).payload = Json{{"composeRows", 2}};
    // One row is expressed by leaving the key out, so the stale 2 has to be removed and not
    // overwritten with 1. With three rows the key is written again.
    SurfaceLabAccess::compose(surface).composeRows = 1;
    surface.syncComposePayload();
    EXPECT_FALSE(surface.snapshot().payload.contains("composeRows"));
    SurfaceLabAccess::compose(surface).composeRows = 3;
    surface.syncComposePayload();
    EXPECT_EQ(surface.snapshot().payload["composeRows"], 3);
}

TEST_F(KeyFocus, ADictationWhoseRowWentAwayIsStopped) {
    struct Case {
        const char* phase;
        bool rowThere;
        bool stops;
        const char* after;
    };
    // Only listening and opening send a stop when the row is gone. Listening moves on to
    // transcribing at once, while opening keeps its phase. With the row still there, even
    // listening is left alone.
    const std::vector<Case> cases{
        {"listening", false, true, "transcribing"},     {"opening", false, true, "opening"},
        {"transcribing", false, false, "transcribing"}, {"idle", false, false, "idle"},
        {"listening", true, false, "listening"},
    };
    for (const auto& c : cases) {
        sent.clear();
        SurfaceLabAccess::reader(surface).composeView.reset();
        if (c.rowThere) composeField();
        SurfaceLabAccess::composeEditing(surface).rowDictation = c.phase;
        SurfaceLabAccess::composeEditing(surface).dictationCaptureId = "mic-1-abcdefgh";
        surface.dictationRowLeft();
        auto mic = sentOf("composeMic");
        ASSERT_EQ(mic.size(), c.stops ? 1u : 0u) << c.phase;
        if (c.stops) {
            EXPECT_EQ(mic[0]["op"], "stop");
            EXPECT_EQ(mic[0]["captureId"], "mic-1-abcdefgh");
        }
        EXPECT_EQ(surface.composeEditing().rowDictation, c.after) << c.phase;
    }
}

TEST_F(KeyFocus, TheLabDictationHookSetsTheRowOnlyInTheLabRuns) {
    const Json dict = Json::parse(R"({"_dict":{"phase":"failed","levels":[1,2,3,4,5,6,7,8,9,10],"anchor":[4,0]}})");
    {
        RunAs normal(RunMode::normal);
        surface.applyLabDictation(dict);
        EXPECT_EQ(surface.composeEditing().rowDictation, "idle");
        EXPECT_FALSE(surface.composeEditing().dictationAnchor);
    }
    RunAs lab(RunMode::selftest);
    // Ten levels go in and the last eight stay, 3 to 10. The anchor is a location and a length, so
    // [4,0] is a caret at 4.
    surface.applyLabDictation(dict);
    EXPECT_EQ(surface.composeEditing().rowDictation, "failed");
    EXPECT_EQ(surface.editors().micInkFrom, 1.0);
    EXPECT_EQ(surface.editors().micInkTo, 1.0);
    EXPECT_EQ(surface.editors().micLevels, (std::vector<double>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(surface.composeEditing().dictationAnchor, (platform::TextRange{4, 0}));

    // Converting 1e300 to an integer type that cannot hold it is undefined in C++, so the clamp
    // has to happen while the value is still a double. The result is 2147483647, the largest
    // signed 32-bit value.
    surface.applyLabDictation(Json::parse(R"({"_dict":{"phase":"transcribing","anchor":[1e300,-5]}})"));
    EXPECT_EQ(surface.editors().micInkTo, 0.45);
    ASSERT_TRUE(surface.composeEditing().dictationAnchor);
    EXPECT_EQ(surface.composeEditing().dictationAnchor->length, 0u) << "a negative anchor is clamped to 0";
    EXPECT_EQ(surface.composeEditing().dictationAnchor->location, 2'147'483'647u) << "a huge anchor is clamped, not wrapped";

    // Each part is checked by itself and a bad one leaves the old value: the phase from the second
    // call, the eight levels from the first, and the anchor from the second, since one number is
    // not a pair.
    surface.applyLabDictation(Json::parse(R"({"_dict":{"phase":"singing","levels":[1,"x"],"anchor":[1]}})"));
    EXPECT_EQ(surface.composeEditing().rowDictation, "transcribing") << "an unknown phase changes nothing";
    EXPECT_EQ(surface.editors().micLevels.size(), 8u) << "levels that are not all numbers change nothing";
    EXPECT_EQ(surface.composeEditing().dictationAnchor->location, 2'147'483'647u);
}

} // namespace
} // namespace notch
