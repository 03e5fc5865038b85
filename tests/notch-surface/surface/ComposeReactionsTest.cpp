// What the surface records and sends after each edit of the compose field.
#include "tests/notch-surface/surface/ComposeTestSupport.h"

namespace notch {
namespace {

using platform::TextRange;

// Edits a compose field installed on a surface, then checks the surface's mirror of it (draft,
// selection, dictation anchor, placeholder, invite caret) and the messages sent to the host. Time
// comes from the rig's clock, which moves only on advance(), so throttling and fades can be
// checked at exact moments. Tests set private state directly where they need a known start, and
// then let an ordinary edit change it.
class ComposeReactions : public testing::ComposeFieldFixture {};

// The second is counted from the last event sent, not from the last keystroke. The ten characters
// fall at 0 to 0.5625 s and only the first is sent; "b" at 1.0 s is sent although the last "a" was
// just 0.4375 s earlier.
TEST_F(ComposeReactions, TypingIsSentAtMostOnceASecond) {
    install();
    for (int i = 0; i < 10; ++i) {
        type("a");
        rig.advance(0.0625);
    }
    EXPECT_EQ(sentOf("typing").size(), 1u) << "ten characters within a second";
    // Steps of 0.0625 are exact in binary, so the remaining 0.375 s lands on 1.0 precisely and
    // tests the inclusive edge.
    rig.advance(1.0 - 10 * 0.0625);
    type("b");
    EXPECT_EQ(sentOf("typing").size(), 2u) << "a character 1.0 s after the last event";
    for (RunMode mode : {RunMode::selftest, RunMode::probe, RunMode::snapshot}) {
        testing::ModeRun run(mode);
        // Five seconds is well past the throttle, so silence here can only come from the run mode.
        rig.advance(5);
        type("c");
    }
    EXPECT_EQ(sentOf("typing").size(), 2u) << "only the normal run tells the host of typing";
}

TEST_F(ComposeReactions, EveryEditLeavesTheDraftAndSelectionMirroringTheField) {
    install();
    // Set beforehand, so that the false at the end is the work of the edits.
    editing().composeAutoFocusedUntouched = true;
    type("hello");
    // Selects "ell", which "EY" replaces: "h" + "EY" + "o", with the caret at 1 + 2 = 3.
    field->setSelectedRange({1, 3});
    type("EY");
    EXPECT_EQ(surface.compose().composeDraft, "hEYo");
    EXPECT_TRUE(surface.compose().composeDraftLocallyChanged);
    EXPECT_EQ(surface.composeEditing().composeSel, (TextRange{3, 0}));
    EXPECT_FALSE(surface.composeEditing().composeAutoFocusedUntouched) << "any edit touches the field";
}

TEST_F(ComposeReactions, TheDictationAnchorFollowsEditsAroundIt) {
    struct Case {
        const char* name;
        TextRange edit;
        std::size_t inserted;
        TextRange anchor;
    };
    // The anchor {10, 5} covers 10 up to 15. An edit that ends at or before 10 shifts it by
    // inserted minus removed, so (0, 4) by 1 gives 10 + 1 - 4 = 7. An edit starting at 15 or later
    // leaves it alone. One that cuts into it collapses it to an empty range behind the new text:
    // 12 + 3 = 15, or 8 + 1 = 9.
    const std::vector<Case> cases{
        {"inserting 3 before it", {2, 0}, 3, {13, 5}},       {"inserting 3 at its start", {10, 0}, 3, {13, 5}},
        {"inserting 3 inside it", {12, 0}, 3, {15, 0}},      {"inserting 3 at its end", {15, 0}, 3, {10, 5}},
        {"replacing (8, 4) by 1", {8, 4}, 1, {9, 0}},        {"replacing (0, 4) by 1", {0, 4}, 1, {7, 5}},
        {"replacing (15, 2) after it", {15, 2}, 1, {10, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::shiftDictationAnchor({10, 5}, c.edit, c.inserted), c.anchor) << c.name;
    }
}

TEST_F(ComposeReactions, TypedTextMovesTheAnchorButDictatedWordsDoNot) {
    install();
    field->setString("0123456789");
    editing().dictationAnchor = TextRange{5, 0};
    field->setSelectedRange({0, 0});
    type("ab");
    EXPECT_EQ(surface.composeEditing().dictationAnchor, (TextRange{7, 0}));
    // With this flag up, the same kind of insertion ahead of the anchor leaves it at 7; without it
    // "cd" would push it to 9.
    editing().applyingDictation = true;
    type("cd");
    EXPECT_EQ(surface.composeEditing().dictationAnchor, (TextRange{7, 0}));
}

TEST_F(ComposeReactions, ARefusedEditLogsTheCapWhateverTheWhisperSays) {
    config("{}", R"({"composeCap":"Too long for one line"})");
    install();
    // Fills the field exactly to the cap, so that one more character is already too many.
    field->setString(std::string(4'000, 'a'));
    sent.clear();
    type("x");
    type("y");
    EXPECT_EQ(logs(), (std::vector<std::string>{"compose cap refused input at 4000", "compose cap refused input at 4000"}))
        << "one refusal for each keystroke";
}

TEST_F(ComposeReactions, ThePlaceholderShowsOnlyForAnEmptyFieldWithNothingMarked) {
    install();
    placeholder->setHidden(false);
    type("a");
    EXPECT_TRUE(placeholder->isHidden());
    EXPECT_FALSE(surface.composeEditing().placeholderReturnAt);
    // Moves the clock on, so that a return time left over from an earlier moment would not equal
    // the current one.
    rig.advance(3);
    field->doCommand("deleteBackward:");
    EXPECT_FALSE(placeholder->isHidden());
    EXPECT_EQ(surface.composeEditing().placeholderReturnAt, rig.clock.mediaTime()) << "the return fades in from now";
    type("b");
    EXPECT_TRUE(placeholder->isHidden());
    EXPECT_FALSE(surface.composeEditing().placeholderReturnAt) << "typing again cancels the return";
    // Empties the field first, so the hiding below is due to the marked text and not to the "b".
    field->doCommand("deleteBackward:");
    field->setMarkedText("ni", {2, 0});
    EXPECT_TRUE(placeholder->isHidden()) << "an input method's composition hides it too";
}

TEST_F(ComposeReactions, EditsOfAFieldThatIsNotTheComposeViewOnlyHideTheInviteCaret) {
    install();
    ComposeTextView other;
    // The second field knows the surface but is not its compose view, so its text must not reach
    // the draft or the host.
    other.surface = &surface;
    SurfaceLabAccess::view(surface).inviteCaretVisible = true;
    other.insertText("elsewhere");
    EXPECT_TRUE(surface.compose().composeDraft.empty());
    EXPECT_TRUE(sentOf("typing").empty());
    EXPECT_FALSE(surface.view().inviteCaretVisible);
}

TEST_F(ComposeReactions, AtFourRowsEachEditScrollsTheCaretIntoView) {
    for (int rows : {1, 4}) {
        install(40);
        field->setFrame({0, 0, 300, 400});
        // Set by hand, so both rounds share one layout and differ only in the row count that
        // decides about scrolling.
        SurfaceLabAccess::compose(surface).composeRows = rows;
        field->setString(std::string(12, '\n'));
        // Back to the top, so a scroll offset seen afterwards comes from the edit.
        scroll->contentView().scrollToPoint({0, 0});
        type("x");
        if (rows == 4) {
            EXPECT_GT(scroll->contentView().bounds().y, 0) << "the caret on the last line shows";
            EXPECT_LE(field->caretRect().maxY(), scroll->contentView().bounds().maxY());
        } else {
            EXPECT_EQ(scroll->contentView().bounds().y, 0) << "a short field does not scroll";
        }
    }
}

TEST_F(ComposeReactions, FocusLandingOrLeavingHidesTheInviteCaret) {
    install();
    auto& window = SurfaceLabAccess::window(surface);
    SurfaceLabAccess::view(surface).inviteCaretVisible = true;
    ASSERT_TRUE(window.makeFirstResponder(field.get()));
    EXPECT_FALSE(surface.view().inviteCaretVisible);
    SurfaceLabAccess::view(surface).inviteCaretVisible = true;
    // Gaining focus hides the caret at once, but losing it only queues the change. Code that reads
    // the flag straight after a resign still sees the old value until the loop has run.
    ASSERT_TRUE(window.makeFirstResponder(nullptr));
    EXPECT_TRUE(surface.view().inviteCaretVisible) << "the caret goes on the next turn, not inside the resign";
    rig.loop.runUntilIdle();
    EXPECT_FALSE(surface.view().inviteCaretVisible);
}

} // namespace
} // namespace notch
