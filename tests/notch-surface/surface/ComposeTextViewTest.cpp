// The compose field's cap, its placeholder's key grab and its clip view's anchoring.
#include "tests/notch-surface/surface/ComposeTestSupport.h"

#include "notch-surface/view/ComposeClipView.h"
#include "notch-surface/view/KeyGrabField.h"
#include "platform/core/Text.h"
#include "platform/ui/Window.h"

namespace notch::fieldtests {

// The suite's fixture: a surface whose compose row holds a field.
class ComposeTextView : public testing::ComposeFieldFixture {};

// Three emoji of two UTF-16 units each and two joiners of one unit make the 8. In UTF-8 the same
// text is 18 bytes, so byte counts and unit counts must not be mixed.
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // 8 units

// The room is the cap less what stays after the selection goes, but no more than is being inserted
// and never below zero. With 3,995 held, 5 of 10 units fit. With 4,000 held and 10 selected, all
// 10 fit.
TEST_F(ComposeTextView, TheCapLeavesRoomForWhatFits) {
    struct Case {
        const char* name;
        std::size_t current, replacing, inserting, room;
    };
    // Two rows guard unsigned arithmetic: replacing 9 of 5 and holding 4,100 under a cap of 4,000
    // would both wrap to a huge number if simply subtracted.
    const std::vector<Case> cases{
        {"ten into 3,995", 3'995, 0, 10, 5},         {"one more at the cap", 4'000, 0, 1, 0},
        {"a selection is freed", 4'000, 10, 10, 10}, {"a selection larger than the text", 5, 9, 3, 3},
        {"over the cap already", 4'100, 0, 4, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Surface::composeCapRoom(c.current, c.replacing, c.inserting), c.room) << c.name;
    // The same rule with another cap: 10 units of room beside 19,990 held puts the draft edit cap
    // at 20,000.
    EXPECT_EQ(Surface::capRoom(19'990, 0, 30'000, Surface::draftEditCharCap), 10u);
}

TEST_F(ComposeTextView, TheCutNeverSplitsAComposedCharacter) {
    const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"; // 4 units
    struct Case {
        const char* name;
        std::string replacement;
        std::size_t room;
        std::string kept;
    };
    // Room is counted in UTF-16 units, but the cut falls between whole characters. "abc" plus the
    // family takes 11 units, so room for 6 keeps "abc" and room for 11 keeps the emoji too. The
    // thumb would lose its skin tone at 3 units, and the "e" its accent at 2, so both are dropped
    // whole.
    const std::vector<Case> cases{
        {"plain text", "abcdefghij", 5, "abcde"},
        {"an emoji at the cut", "abc" + family + "d", 6, "abc"},
        {"the emoji fits", "abc" + family + "d", 11, "abc" + family},
        {"a surrogate pair in one unit of room", "\xF0\x9F\x98\x80x", 1, ""},
        {"a skin-toned thumb", "a" + thumb, 3, "a"},
        {"combining marks stay with their letter", "ae\xCC\x81", 2, "a"},
    };
    for (const auto& c : cases) {
        auto kept = Surface::capCut(c.replacement, c.room);
        EXPECT_EQ(kept, c.kept) << c.name;
        // The kept text may be shorter than the room, since a character that does not fit leaves
        // its units unused.
        EXPECT_LE(platform::utf16Length(kept), c.room) << c.name;
    }
}

TEST_F(ComposeTextView, TheClipKeepsItsScrollWithinTheRestHeightWhileRiding) {
    ComposeClipView clip(platform::Rect{0, 0, 200, 30});
    clip.setDocumentView(std::make_shared<platform::View>(platform::Rect{0, 0, 200, 100}));
    // Kept as the yardstick: what the clip allows while no rest height is set.
    auto free = clip.constrainBoundsRect({0, 75, 200, 30});
    clip.restHeight = 40;
    // The limit is the document's 100 less the rest height of 40, which gives 60. The clip's own
    // height of 30 does not count here.
    EXPECT_EQ(clip.constrainBoundsRect({0, 75, 200, 30}).y, 60);
    EXPECT_EQ(clip.constrainBoundsRect({0, -5, 200, 30}).y, 0);
    // Only the scroll position is held back by the rest height, and the size comes out as before.
    EXPECT_EQ(clip.constrainBoundsRect({0, 75, 200, 30}).height, free.height);
    clip.restHeight.reset();
    EXPECT_EQ(clip.constrainBoundsRect({0, 75, 200, 30}), free);
}

TEST_F(ComposeTextView, AnEditThatDoesNotFitGoesInAsFarAsItFitsAndIsRefusedOnce) {
    install();
    struct Case {
        const char* name;
        std::size_t held;
        platform::TextRange selection;
        std::string pasted;
        std::size_t length;
        std::string tail;
        std::size_t refusals;
    };
    // In the emoji row 3,994 are held, so 6 units are free. "xy" takes 2 and the family needs 8,
    // so the text ends at 3,996, and the "z" after the emoji is not let in either. In the last row
    // the selection frees exactly what the paste needs, so nothing is refused.
    const std::vector<Case> cases{
        {"ten into 3,995", 3'995, {3'995, 0}, "0123456789", 4'000, "a01234", 1},
        {"one more at the cap", 4'000, {4'000, 0}, "b", 4'000, "aa", 1},
        {"an emoji at the cut is dropped whole", 3'994, {3'994, 0}, "xy" + family + "z", 3'996, "axy", 1},
        {"a selection is freed", 4'000, {0, 10}, "0123456789", 4'000, "9a", 0},
    };
    for (const auto& c : cases) {
        field->setString(std::string(c.held, 'a'));
        field->setSelectedRange(c.selection);
        sent.clear();
        board.clearContents();
        board.setString(c.pasted);
        field->pasteboard = &board;
        field->paste();
        EXPECT_EQ(field->length(), c.length) << c.name;
        // A refused paste is checked at the end of the text. The full one replaces the first ten
        // characters, so its last digit stands at index 9, followed by the old text.
        EXPECT_EQ(c.refusals ? field->string().rfind(c.tail) : field->string().find(c.tail),
                  c.refusals ? field->string().size() - c.tail.size() : 9)
            << c.name;
        if (c.refusals) {
            EXPECT_EQ(field->selectedRange(), (platform::TextRange{field->length(), 0})) << "caret after the part, " << c.name;
        }
        // One refusal gives one log line, however many characters were left out, and a paste that
        // fits gives none.
        EXPECT_EQ(logs(), std::vector<std::string>(c.refusals, "compose cap refused input at 4000")) << c.name;
        EXPECT_EQ(surface.compose().composeDraft, field->string()) << "the shortened text is what the surface holds, " << c.name;
    }
}

TEST_F(ComposeTextView, ReturnSubmitsUnlessAnInputMethodIsComposing) {
    install();
    // Marked text is a composition the input method has not committed yet. The first Return ends
    // it and keeps the text, and only the second one submits.
    field->setMarkedText("ka", {2, 0});
    EXPECT_TRUE(field->doCommand("insertNewline:"));
    EXPECT_FALSE(field->hasMarkedText());
    EXPECT_EQ(field->string(), "ka");
    EXPECT_TRUE(sentOf("typeSubmit").empty()) << "Return only committed the composition";
    EXPECT_TRUE(placeholder->isHidden());

    field->doCommand("insertNewline:");
    ASSERT_EQ(sentOf("typeSubmit").size(), 1u);
    EXPECT_EQ(sentOf("typeSubmit")[0]["text"], "ka");
}

TEST_F(ComposeTextView, TheLineBreakCommandsInsertANewlineAndNeverSubmit) {
    install();
    type("a");
    field->doCommand("insertLineBreak:");
    field->doCommand("insertNewlineIgnoringFieldEditor:");
    type("b");
    EXPECT_EQ(field->string(), "a\n\nb");
    EXPECT_TRUE(sentOf("typeSubmit").empty());
    EXPECT_EQ(surface.compose().composeDraft, "a\n\nb");
}

TEST_F(ComposeTextView, UndoAndRedoUseTheFieldsOwnStackAndReportTheChange) {
    install();
    type("hello");
    // Splits the typing into two undo steps, so that one undo takes away " you" and leaves
    // "hello".
    field->breakUndoCoalescing();
    type(" you");
    EXPECT_FALSE(SurfaceLabAccess::window(surface).undoManager().canUndo()) << "the window's stack is never used";
    field->doCommand("undo:");
    EXPECT_EQ(field->string(), "hello");
    EXPECT_EQ(surface.compose().composeDraft, "hello");
    field->doCommand("redo:");
    EXPECT_EQ(field->string(), "hello you");
    EXPECT_EQ(surface.compose().composeDraft, "hello you");

    // The text and the undo stack have to go together, otherwise the undo below would bring the
    // old text back.
    field->clearTextAndUndoForComposeReset();
    EXPECT_TRUE(field->string().empty());
    EXPECT_FALSE(field->composeUndoManager.canUndo()) << "a cleared field has nothing to undo";
    field->doCommand("undo:");
    EXPECT_TRUE(field->string().empty());
}

TEST_F(ComposeTextView, UndoInAnEmptyFieldWithNothingPutAsideUndoesTheLastEdit) {
    install();
    type("abc");
    // Ends the typing step, so the undo below takes back deletions and not the typed letters.
    field->breakUndoCoalescing();
    for (int i = 0; i < 3; ++i) field->doCommand("deleteBackward:");
    ASSERT_TRUE(surface.compose().composeDraft.empty());
    field->doCommand("undo:");
    // How many letters come back depends on how the deletions were grouped, so the test asks only
    // that some do.
    EXPECT_FALSE(field->string().empty()) << "the deletion comes back";
    EXPECT_EQ(surface.compose().composeDraft, field->string());
    EXPECT_TRUE(placeholder->isHidden());
}

TEST_F(ComposeTextView, TypingAttributesAndHeightsFollowTheFieldsFont) {
    install();
    field->setFont(platform::Font::system(13));
    field->setTextColor(platform::Color::white());
    field->setAlignment(platform::TextAlignment::center);
    // Called after the font, colour and alignment are set, because it carries their current values
    // into the typing attributes.
    field->syncTypingAttributes();
    const auto& typing = field->typingAttributes();
    ASSERT_TRUE(typing.paragraphStyle);
    EXPECT_EQ(typing.paragraphStyle->alignment, platform::TextAlignment::center);
    EXPECT_EQ(typing.paragraphStyle->lineBreakMode, platform::LineBreakMode::wordWrapping);
    EXPECT_EQ(typing.font, platform::Font::system(13));
    EXPECT_EQ(typing.foreground, platform::Color::white());
    EXPECT_GT(field->lineBoxHeight(), 13);
    type("one");
    double one = field->usedTextHeight();
    type("\ntwo\nthree");
    // The comparison is with twice the height of one line, so a measure that missed the last line
    // would fail.
    EXPECT_GT(field->usedTextHeight(), 2 * one) << "three lines measure taller than two";
}

TEST_F(ComposeTextView, TheWheelGoesToTheThreadUnlessTheFieldCanScrollThatWay) {
    install(40);
    struct Case {
        const char* name;
        double docHeight, deltaY, top;
        double after;
    };
    // The field shows 40 points. An overflow of 0.5 still counts as fitting, while 0.6 scrolls,
    // and then only by the 0.6 there is and not the 10 asked for. A positive delta scrolls up, so
    // 5 from a top of 20 gives 15.
    const std::vector<Case> cases{
        {"text that fits", 40.5, -10, 0, 0},
        {"0.6 of overflow scrolls down", 40.6, -10, 0, 0.6},
        {"at the top, up goes to the thread", 40.6, 10, 0, 0},
        {"below the top, up scrolls the field", 60, 5, 20, 15},
    };
    for (const auto& c : cases) {
        field->setFrame({0, 0, 300, c.docHeight});
        scroll->contentView().scrollToPoint({0, c.top});
        field->scrollWheel(platform::Event::scroll({30, 30}, nullptr, 0, c.deltaY));
        // 40.6 less 40 is not exact in binary, hence the small tolerance.
        EXPECT_NEAR(scroll->contentView().bounds().y, c.after, 1e-9) << c.name;
    }
}

TEST_F(ComposeTextView, WithoutASurfaceThePlaceholderFollowsTheTextAndPasteIsPlain) {
    install();
    // Detached only after install(), so the scroll view and the placeholder are still in place.
    field->surface = nullptr;
    board.setString("hi");
    board.writeFileUrls({"/tmp/a.txt"});
    field->pasteboard = &board;
    field->paste();
    // The board holds a file as well, but without a surface the paste takes the text alone.
    EXPECT_EQ(field->string(), "hi");
    EXPECT_TRUE(placeholder->isHidden());
    field->doCommand("deleteBackward:");
    field->doCommand("deleteBackward:");
    EXPECT_FALSE(placeholder->isHidden());
    field->doCommand("insertNewline:");
    field->doCommand("cancelOperation:");
    EXPECT_TRUE(sent.empty()) << "Return and Escape do nothing without a surface";
}

TEST_F(ComposeTextView, TheClipShowsTheIBeamOnlyOverAnEditableFieldInAWindowThatTakesTheMouse) {
    // A window of its own: the surface's pointer pass would decide the cursor too.
    platform::Window window(rig.app, {0, 0, 400, 200});
    auto text = std::make_shared<platform::TextView>(platform::Rect{0, 0, 300, 40});
    auto scroller = std::make_shared<platform::ScrollView>(platform::Rect{0, 0, 300, 40});
    auto clipView = std::make_shared<ComposeClipView>();
    scroller->setContentView(clipView);
    scroller->setDocumentView(text);
    window.setContentView(scroller);
    auto& clip = *clipView;
    ASSERT_TRUE(clip.window());
    EXPECT_TRUE(clip.textCursorArea) << "a view in a window tracks the pointer";
    auto moved = platform::Event::mouse(platform::EventType::mouseMoved, {30, 30}, &window);
    // The click-through case has to come first, while no I-beam has been set that could hide a
    // wrong change.
    window.setIgnoresMouseEvents(true);
    clip.mouseEntered(moved);
    EXPECT_EQ(rig.app.currentCursor(), platform::Cursor::arrow) << "a click-through window keeps its cursor";
    EXPECT_FALSE(clip.setTextCursor);
    window.setIgnoresMouseEvents(false);
    clip.mouseMoved(moved);
    EXPECT_EQ(rig.app.currentCursor(), platform::Cursor::iBeam);
    clip.mouseExited(moved);
    EXPECT_EQ(rig.app.currentCursor(), platform::Cursor::arrow);

    clip.mouseEntered(moved);
    // Stands for some other view choosing a cursor while the pointer is inside the clip.
    rig.app.setCursor(platform::Cursor::pointingHand);
    clip.mouseExited(moved);
    EXPECT_EQ(rig.app.currentCursor(), platform::Cursor::pointingHand) << "only its own I-beam goes back";
    text->setEditable(false);
    // Back to the arrow, so that an I-beam set over the locked text would show.
    rig.app.setCursor(platform::Cursor::arrow);
    clip.mouseEntered(moved);
    EXPECT_EQ(rig.app.currentCursor(), platform::Cursor::arrow);
}

TEST_F(ComposeTextView, AClickOnTheFieldTakesKeyFocusAndTheFocusHidesTheInviteCaret) {
    install();
    // Switched on by hand, so that the click has a caret to hide.
    SurfaceLabAccess::view(surface).inviteCaretVisible = true;
    EXPECT_TRUE(field->acceptsFirstMouse(nullptr));
    field->mouseDown(platform::Event::mouse(platform::EventType::leftMouseDown, {5, 5}, &SurfaceLabAccess::window(surface)));
    EXPECT_TRUE(surface.window().allowKey);
    EXPECT_EQ(surface.window().firstResponder(), field.get());
    EXPECT_FALSE(surface.view().inviteCaretVisible);
    // Taking focus depends on being editable, so a locked field refuses it.
    field->setEditable(false);
    EXPECT_FALSE(field->acceptsFirstResponder());
}

// Uses the plain controls fixture, as the grab field is tested on its own without a compose field
// behind it.
class KeyGrab : public testing::ControlsFixture {};

TEST_F(KeyGrab, AClickOnTheFieldTakesKeyFocusAtOnce) {
    surface.start();
    auto field = std::make_shared<KeyGrabField>(platform::Rect{0, 0, 80, 20});
    field->surface = &surface;
    SurfaceLabAccess::content(surface).addSubview(field);
    EXPECT_TRUE(field->acceptsFirstMouse(nullptr));
    // Shows that the window does not accept key focus until the click, so the change below comes
    // from mouseDown.
    EXPECT_FALSE(surface.window().allowKey);
    field->mouseDown(platform::Event::mouse(platform::EventType::leftMouseDown, {5, 5}, nullptr));
    EXPECT_TRUE(surface.window().allowKey);
}

} // namespace notch::fieldtests
