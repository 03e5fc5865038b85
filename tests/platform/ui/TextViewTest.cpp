/*
 * Drives a text view through typed keys, mouse events and direct calls, then checks its string,
 * selection, undo steps and drawn pixels. Key presses go to the window's first responder, so the
 * main fixture gives its text view focus before each test, and edits register with the window's
 * undo manager. Positions count UTF-16 units while strings hold UTF-8, so a character of several
 * bytes may move the caret by just one. Other tests cover the undo manager alone, a field that
 * edits through a shared text view, and the drawing of links.
 */
#include "InputFixture.h"

#include "platform/core/Text.h"
#include "platform/ui/ActionTarget.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/UndoManager.h"
#include "platform/ui/ViewRendering.h"

#include <algorithm>
#include <vector>

using namespace platform;
using platform::testing::InputFixture;

namespace {

// Three characters of two units each and two joiners of one make 3 * 2 + 2 = 8. The caret treats
// the whole sequence as a single character.
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // 8 UTF-16 units
const std::string eAcute = "e\xCC\x81";          // e + combining acute: 2 units
const std::string thumbsUp = "\xF0\x9F\x91\x8D"; // 2 units

class TextViewTest : public InputFixture {
protected:
    std::shared_ptr<TextView> text = std::make_shared<TextView>(Rect{10, 10, 300, 100});
    Pasteboard board{"text-view-test"};

    void SetUp() override {
        // The base setup runs before content and window are used below.
        InputFixture::SetUp();
        text->pasteboard = &board;
        content->addSubview(text);
        // Without focus, typed keys would not reach this view, so setup stops here if it is
        // refused.
        ASSERT_TRUE(window.makeFirstResponder(text.get()));
    }
};

} // namespace

TEST_F(TextViewTest, TypingInsertsAtTheCaretAndUndoTakesBackTheRunOfTyping) {
    type("hello");
    EXPECT_EQ(text->string(), "hello");
    EXPECT_EQ(text->selectedRange(), (TextRange{5, 0}));

    // An arrow key carries no characters, so only its code matters.
    press(KeyCode::leftArrow, "");
    type("X");
    EXPECT_EQ(text->string(), "hellXo");

    text->undo();
    EXPECT_EQ(text->string(), "hello") << "moving the caret ends a run of typing";
    text->undo();
    EXPECT_EQ(text->string(), "");
    // Two undos empty the stack: one for the X and one for the whole of hello.
    EXPECT_FALSE(window.undoManager().canUndo());
    text->redo();
    EXPECT_EQ(text->string(), "hello");
    text->redo();
    EXPECT_EQ(text->string(), "hellXo");
    EXPECT_FALSE(window.undoManager().canRedo());
}

TEST_F(TextViewTest, BackspacesJoinTheTypingTheyErase) {
    // Setting the string directly leaves no undo step, which is why the stack is empty at the end
    // of this test.
    text->setString("ab");
    type("cd");
    press(KeyCode::deleteBackward, "\x7F");
    press(KeyCode::deleteBackward, "\x7F");
    // The first two presses erase the typed letters, and this one goes past them into the b that
    // was there before.
    press(KeyCode::deleteBackward, "\x7F");
    EXPECT_EQ(text->string(), "a");
    text->undo();
    EXPECT_EQ(text->string(), "ab") << "one undo puts back the erased text typed before the run";
    EXPECT_FALSE(window.undoManager().canUndo());
}

TEST_F(TextViewTest, MarkedTextComposesAndCommitsAsOneTypedCharacter) {
    type("ab");
    // The second argument is a selection within the marked text, so {1, 0} puts the caret after
    // its one unit. In the whole string that is 2 + 1 = 3. The character takes three bytes but one
    // unit, hence the marked length of 1.
    text->setMarkedText("\xE3\x84\x8E", {1, 0}); // ㅎ
    EXPECT_TRUE(text->hasMarkedText());
    EXPECT_EQ(text->markedRange(), (TextRange{2, 1}));
    // Each new call replaces the marked text rather than adding to it, so the range still starts
    // at 2.
    text->setMarkedText("\xED\x95\x98", {1, 0}); // 하
    EXPECT_EQ(text->string(), "ab\xED\x95\x98");
    EXPECT_EQ(text->markedRange(), (TextRange{2, 1}));
    EXPECT_EQ(text->selectedRange(), (TextRange{3, 0}));

    // Inserting while text is marked replaces the marked part and ends the composition, which is
    // why the string doesn't hold both syllables.
    text->insertText("\xED\x95\x9C"); // 한
    EXPECT_FALSE(text->hasMarkedText());
    EXPECT_EQ(text->string(), "ab\xED\x95\x9C");
    EXPECT_EQ(text->selectedRange(), (TextRange{3, 0}));

    text->undo();
    EXPECT_EQ(text->string(), "ab") << "the composed character is one step of its own";
    text->redo();
    EXPECT_EQ(text->string(), "ab\xED\x95\x9C");
}

TEST_F(TextViewTest, MarkedTextReplacesTheSelectionAndUnmarkKeepsIt) {
    text->setString("one two");
    text->setSelectedRange({4, 3});
    text->setMarkedText("e", {1, 0});
    EXPECT_EQ(text->string(), "one e");
    // The accented letter is two units long, so the marked range grows from 1 to 2.
    text->setMarkedText(eAcute, {2, 0});
    EXPECT_EQ(text->markedRange(), (TextRange{4, 2}));
    text->unmarkText();
    EXPECT_FALSE(text->hasMarkedText());
    EXPECT_EQ(text->string(), "one " + eAcute);
    // The undo goes back past both marked versions to the word that was selected. The steps in
    // between don't become undo steps.
    text->undo();
    EXPECT_EQ(text->string(), "one two") << "undo of the commit brings back what the composition replaced";

    text->setSelectedRange({0, 0});
    text->setMarkedText("x", {1, 0});
    // An empty marked string takes out the x and ends the composition, leaving the text as it was
    // before.
    text->setMarkedText("", {0, 0});
    EXPECT_FALSE(text->hasMarkedText());
    EXPECT_EQ(text->string(), "one two") << "marking nothing cancels the composition";
}

TEST_F(TextViewTest, RangesCountUtf16UnitsAndEditsKeepClustersWhole) {
    text->setString("a" + family + eAcute + "z");
    // 1 + 8 + 2 + 1 = 12 units, so the places where the caret may stop are 0, 1, 9, 11 and 12.
    EXPECT_EQ(text->length(), 12u);
    EXPECT_EQ(text->selectedRange(), (TextRange{12, 0}));

    struct Step {
        int keyCode;
        std::size_t caret;
    };
    // The caret starts at 12, and each step crosses one whole cluster: 1 unit for z, 2 for the
    // accented letter, 8 for the family. The arrows to the right return over the same stops.
    const Step steps[] = {{KeyCode::leftArrow, 11},
                          {KeyCode::leftArrow, 9},
                          {KeyCode::leftArrow, 1},
                          {KeyCode::rightArrow, 9},
                          {KeyCode::rightArrow, 11}};
    for (const auto& s : steps) {
        press(s.keyCode, "");
        EXPECT_EQ(text->selectedRange(), (TextRange{s.caret, 0})) << "step to " << s.caret;
    }
    // From 11, one backspace removes both units of the accented letter, and the next removes all 8
    // of the family.
    press(KeyCode::deleteBackward, "\x7F");
    EXPECT_EQ(text->string(), "a" + family + "z");
    press(KeyCode::deleteBackward, "\x7F");
    EXPECT_EQ(text->string(), "az");
    EXPECT_EQ(text->selectedRange(), (TextRange{1, 0}));
    // Both backspaces belong to one run, so a single undo restores both clusters. The checks below
    // rely on that: the range {1, 8} is the family, and the accented letter follows it.
    text->undo();
    text->setSelectedRange({1, 8});
    text->copy();
    EXPECT_EQ(board.string(), family);
    press(KeyCode::rightArrow, "", ModifierFlags::shift);
    // The selection grows from 8 to 8 + 2 = 10 units with one key press.
    EXPECT_EQ(text->selectedRange(), (TextRange{1, 10})) << "shift-right takes the accented letter whole";
}

TEST_F(TextViewTest, PasteInsertsThePasteboardStringAsOneUndoStep) {
    type("x");
    board.clearContents();
    board.setString("pasted " + thumbsUp);
    text->paste();
    EXPECT_EQ(text->string(), "xpasted " + thumbsUp);
    // The caret lands after 1 typed unit, 7 for the word and its space, and 2 for the emoji: 10 in
    // all.
    EXPECT_EQ(text->selectedRange(), (TextRange{10, 0}));
    type("y");
    text->undo();
    EXPECT_EQ(text->string(), "xpasted " + thumbsUp) << "typing after a paste is a step of its own";
    text->undo();
    EXPECT_EQ(text->string(), "x");

    // Clearing the board without setting a string leaves paste with nothing to insert, so the text
    // must stay as the undo left it.
    board.clearContents();
    text->paste();
    EXPECT_EQ(text->string(), "x") << "an empty pasteboard pastes nothing";
}

TEST_F(TextViewTest, ARefusedChangeLeavesTextAndUndoAlone) {
    struct Capped : TextView {
        using TextView::TextView;
        // The view asks this before it changes its text, and a refusal must leave everything as it
        // was. The rule works out the length after the change: with three letters in place, typing
        // a fourth gives 3 - 0 + 1 = 4 and is refused. A change without a replacement string is
        // allowed through.
        bool shouldChangeText(TextRange range, const std::optional<std::string>& replacement) override {
            return !replacement || length() - range.length + utf16Length(*replacement) <= 3;
        }
    };
    auto capped = std::make_shared<Capped>(Rect{0, 0, 100, 20});
    content->addSubview(capped);
    // Focus moves from the fixture's own text view to this one, so the typing below lands here.
    window.makeFirstResponder(capped.get());
    type("abcd");
    EXPECT_EQ(capped->string(), "abc");
    // The cap holds for composition too: 3 + 2 = 5 is over the limit, so no marked text may
    // appear.
    capped->setMarkedText("xy", {2, 0});
    EXPECT_FALSE(capped->hasMarkedText());
    EXPECT_EQ(capped->string(), "abc");
}

TEST_F(TextViewTest, SelectionByIndexAndByPoint) {
    text->setString("hello world");
    Rect six = text->caretRect(6);
    Rect seven = text->caretRect(7);
    EXPECT_LT(six.x, seven.x);
    EXPECT_GT(six.height, 5);
    EXPECT_EQ(text->characterIndexAt({six.x + 1, six.y + six.height / 2}), 6u);
    // Points outside the text are pulled to the nearest end: 0 on the left and the length, 11, on
    // the right.
    EXPECT_EQ(text->characterIndexAt({-50, 5}), 0u);
    EXPECT_EQ(text->characterIndexAt({1000, 5}), 11u);

    // Caret rectangles are in the view's own coordinates, so the view's origin of (10, 10) is
    // added to reach the content view. The extra 1 moves the point just right of the caret, onto
    // the character that follows.
    auto inContent = [&](Rect caret) { return Point{caret.x + 10 + 1, caret.y + 10 + caret.height / 2}; };
    click(inContent(six));
    EXPECT_EQ(text->selectedRange(), (TextRange{6, 0}));
    // The second argument is the click count. The word at 6 is five letters long, so the selection
    // becomes {6, 5}.
    click(inContent(six), 2);
    EXPECT_EQ(text->selectedRange(), (TextRange{6, 5})) << "a double click takes the word";

    Point from = inContent(text->caretRect(0)), to = inContent(text->caretRect(5));
    // A drag has to be sent as separate press, move and release events, because the fixture's
    // click doesn't move in between.
    app.sendEvent(Event::mouse(EventType::leftMouseDown, inWindow(from), &window));
    app.sendEvent(Event::mouse(EventType::leftMouseDragged, inWindow(to), &window));
    app.sendEvent(Event::mouse(EventType::leftMouseUp, inWindow(to), &window));
    EXPECT_EQ(text->selectedRange(), (TextRange{0, 5}));
    // The drag began at 0, which stays the anchor, so extending to 8 gives {0, 8} and not a new
    // selection from 5.
    click(inContent(text->caretRect(8)), 1, ModifierFlags::shift);
    EXPECT_EQ(text->selectedRange(), (TextRange{0, 8})) << "shift-click extends from the anchor";

    std::vector<Rect> rects = text->rectsForRange({0, 5});
    // A range on a single line gives one rectangle, as wide as the distance between the carets at
    // its two ends.
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0].width, text->caretRect(5).x - text->caretRect(0).x, 0.5);
}

TEST_F(TextViewTest, WrappingLaysLinesOutInTheWidthAndSingleLineDoesNot) {
    text->setFrameSize({80, 200});
    text->setString("alpha beta gamma delta epsilon");
    std::vector<Rect> rects = text->rectsForRange({0, text->length()});
    // There is one rectangle for each line the range touches, so more than two means that the text
    // wrapped.
    ASSERT_GT(rects.size(), 2u);
    EXPECT_LE(rects.front().maxX(), 80.5);
    Rect below = rects[1];
    // The point is just inside the left edge, halfway down the second line. The index it gives
    // must belong to that line, so its caret has to sit lower than the first one.
    std::size_t index = text->characterIndexAt({1, below.y + below.height / 2});
    EXPECT_GT(index, 0u);
    EXPECT_GT(text->caretRect(index).y, text->caretRect(0).y);

    text->setWrapsLines(false);
    EXPECT_EQ(text->rectsForRange({0, text->length()}).size(), 1u);
    // With wrapping off, the text runs on past the 80-point frame instead of breaking.
    EXPECT_GT(text->usedRect().width, 80);
}

TEST_F(TextViewTest, TypingAttributesStyleWhatIsTypedAndRichTextFollowsTheCaret) {
    TextAttributes red;
    red.foreground = Color::rgb(1, 0, 0);
    text->setTypingAttributes(red);
    type("ab");
    EXPECT_EQ(text->textStorage().attributesAt(1).foreground, Color::rgb(1, 0, 0));

    TextAttributes blue;
    blue.foreground = Color::rgb(0, 0, 1);
    text->setAttributes({0, 1}, blue);
    // At position 1 the character before the caret is blue and the one after it is red, so this
    // shows that typing takes its style from the character before.
    text->setSelectedRange({1, 0});
    EXPECT_EQ(text->typingAttributes().foreground, Color::rgb(0, 0, 1));
    text->isRichText = false;
    text->setTypingAttributes(red);
    text->setSelectedRange({2, 0});
    EXPECT_EQ(text->typingAttributes().foreground, Color::rgb(1, 0, 0)) << "plain text keeps its typing attributes";
}

TEST(UndoManager, GroupsUndoTogetherAndRedoReversesThem) {
    UndoManager undo;
    std::vector<std::string> log;
    // Each action logs its name and registers itself again. When that happens during an undo the
    // new action goes to the redo side, and during a redo it goes back to undo, so the log shows
    // the order in both directions.
    std::function<void(std::string)> record = [&](std::string name) {
        log.push_back(name);
        // The name is copied because the parameter is gone once the call returns, while the
        // registered action runs later. The function itself is captured by reference, which holds
        // only as long as this test's locals do.
        undo.registerUndo([&, name] { record(name); });
    };
    undo.beginUndoGrouping();
    undo.registerUndo([&] { record("one"); });
    undo.registerUndo([&] { record("two"); });
    undo.endUndoGrouping();
    undo.registerUndo([&] { record("three"); });
    ASSERT_TRUE(undo.canUndo());

    undo.undo();
    EXPECT_EQ(log, (std::vector<std::string>{"three"}));
    undo.undo();
    // Undoing a group runs its actions last first, so two comes before one, and both run in a
    // single undo.
    EXPECT_EQ(log, (std::vector<std::string>{"three", "two", "one"}));
    EXPECT_FALSE(undo.canUndo());
    ASSERT_TRUE(undo.canRedo());
    undo.redo();
    // The undo registered two and then one, and the redo runs these backwards, which restores the
    // original order of one and two.
    EXPECT_EQ(log, (std::vector<std::string>{"three", "two", "one", "one", "two"}));
    EXPECT_TRUE(undo.canUndo());

    undo.registerUndo([] {});
    // One redo after two undos leaves the third action waiting to be redone, so there is something
    // for the new registration to discard.
    EXPECT_FALSE(undo.canRedo()) << "a new action forgets what could be redone";
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
}

namespace {

// The target and the delegate write to one list, so a test can check their calls in the order they
// came.
struct FieldActions : ActionTarget, TextFieldDelegate {
    std::vector<std::string> calls;
    bool performAction(std::string_view selector, View&) override {
        calls.push_back(std::string(selector));
        return true;
    }
    bool controlTextViewDoCommand(TextField&, TextView&, std::string_view selector) override {
        // Returning false hands the command back to the field. That is how Return still sends the
        // field's action, while Escape stops here.
        if (selector != "cancelOperation:") return false;
        calls.push_back("escape");
        return true;
    }
    void controlTextDidEndEditing(TextField& field) override { calls.push_back("ended " + field.stringValue()); }
};

} // namespace

TEST_F(InputFixture, TextFieldEditsThroughTheWindowFieldEditor) {
    auto field = std::make_shared<TextField>(Rect{10, 10, 200, 24});
    auto other = std::make_shared<TextView>(Rect{10, 50, 200, 24});
    content->addSubview(field);
    content->addSubview(other);
    FieldActions actions;
    field->setStringValue("hi");
    field->setAction("fieldSubmitted:");
    field->setTarget(&actions);
    field->delegate = &actions;

    click({20, 20});
    // The field has no text view of its own to edit in. It uses one only while it has focus, and
    // this pointer is kept to check where that view goes afterwards.
    TextView* editor = field->currentEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(window.firstResponder(), editor);
    EXPECT_EQ(editor->selectedRange(), (TextRange{0, 2})) << "focus selects the field's text";
    // Focus selected the old text, so typing replaces it instead of adding to it.
    type("yo");
    EXPECT_EQ(field->stringValue(), "yo");
    press(KeyCode::returnKey, "\r");
    press(KeyCode::escape, "\x1B");
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"fieldSubmitted:", "escape"}));
    EXPECT_EQ(editor->string(), "yo") << "Return inserts no newline in a field";

    // This point is inside the other view, which spans y 50 to 74. Taking focus there ends the
    // editing, removes the editor from the view tree and leaves the typed text in the field.
    click({20, 60});
    EXPECT_EQ(window.firstResponder(), other.get());
    EXPECT_EQ(field->currentEditor(), nullptr);
    EXPECT_EQ(editor->superview(), nullptr);
    EXPECT_EQ(field->stringValue(), "yo");
    EXPECT_EQ(actions.calls.back(), "ended yo");
}

TEST_F(TextViewTest, DrawsSelectionCaretAndPlaceholder) {
    // Counts dark, mostly opaque pixels. The rectangles are in points, which match pixels because
    // these renders use scale 1. A rectangle one point wide covers exactly one column even when
    // its x has a fraction, since both ends are cut down the same way.
    auto ink = [](const Bitmap& b, Rect r) {
        int dark = 0;
        for (int y = int(r.minY()); y < int(r.maxY()); ++y)
            for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
                Color c = b.pixel(x, y);
                if (c.alpha > 0.5 && c.red < 0.6) ++dark;
            }
        return dark;
    };
    AttributedString placeholder("Type here", TextAttributes{});
    text->setPlaceholder(placeholder);
    // An empty range in an empty text still gives a rectangle, and its height limits the search to
    // the first line.
    Rect area = text->rectsForRange({0, 0}).front();
    EXPECT_GT(ink(renderToBitmap(*text, 1), {0, 0, 120, area.height}), 0) << "an empty field shows its placeholder";

    text->setString("wide");
    Rect caret = text->caretRect();
    Bitmap shown = renderToBitmap(*text, 1);
    // The caret stands after the last letter, so its column holds no part of a glyph. The same
    // column must be empty once focus is gone.
    EXPECT_GT(ink(shown, {caret.x, caret.y, 1, caret.height}), 0) << "the focused view shows its caret";
    window.makeFirstResponder(nullptr);
    EXPECT_EQ(ink(renderToBitmap(*text, 1), {caret.x, caret.y, 1, caret.height}), 0);

    text->setSelectedRange({0, 4});
    Rect selection = text->rectsForRange({0, 4}).front();
    // The probe sits one pixel inside the bottom left corner of the selection, where it should
    // meet the background and not a letter.
    Color under = renderToBitmap(*text, 1).pixel(int(selection.minX()) + 1, int(selection.maxY()) - 1);
    EXPECT_NEAR(under.blue, text->selectedTextAttributes.background->blue, 0.02);
    EXPECT_NEAR(under.red, text->selectedTextAttributes.background->red, 0.02);

    text->setSelectedRange({4, 0});
    text->markedTextAttributes.foreground = Color::rgb(1, 0, 0);
    text->setMarkedText("mm", {2, 0});
    Rect marked = text->rectsForRange(*text->markedRange()).front();
    // The probe is 1.5 points above the bottom of the marked range. The letters have nothing below
    // the baseline, so red at this height comes from the underline.
    Color underline = renderToBitmap(*text, 1).pixel(int(marked.midX()), int(marked.maxY() - 1.5));
    EXPECT_GT(underline.red, 0.9) << "marked text is underlined in its ink";
    EXPECT_LT(underline.green, 0.1);
}

TEST_F(TextViewTest, AReadOnlyViewSelectsAndCopiesButNeverEdits) {
    text->setString("fixed");
    text->setEditable(false);
    text->selectAll();
    press(KeyCode::c, "c", ModifierFlags::command);
    EXPECT_EQ(board.string(), "fixed");
    type("x");
    press(KeyCode::deleteBackward, "\x7F");
    // The board now holds different text, so a paste that got through would show up in the string.
    board.setString("other");
    press(KeyCode::v, "v", ModifierFlags::command);
    // Composition is tried as well, since it changes the text by a different route from typing and
    // pasting.
    text->setMarkedText("m", {1, 0});
    EXPECT_EQ(text->string(), "fixed");
    EXPECT_FALSE(text->hasMarkedText());
    EXPECT_FALSE(window.undoManager().canUndo());
    EXPECT_TRUE(window.firstResponder() == text.get()) << "a selectable view still takes focus";
}

TEST_F(TextViewTest, PointsNeverLandInsideAClusterOfSeveralUnits) {
    text->setString("a" + family + eAcute + "z");
    const std::vector<std::size_t> boundaries{0, 1, 9, 11, 12};
    Rect first = text->caretRect(0);
    std::vector<std::size_t> seen;
    // The sweep starts left of the text and ends beyond its last caret in half-point steps, so it
    // passes over every cluster, including the wide ones.
    for (double x = -5; x < text->caretRect(12).x + 10; x += 0.5) {
        std::size_t at = text->characterIndexAt({x, first.y + first.height / 2});
        EXPECT_NE(std::find(boundaries.begin(), boundaries.end(), at), boundaries.end()) << "x " << x << " gave " << at;
        // Only changes of index are recorded. The list can therefore equal the boundaries only if
        // each one turns up, in order, without going back.
        if (seen.empty() || seen.back() != at) seen.push_back(at);
    }
    EXPECT_EQ(seen, boundaries) << "every boundary is reachable, left to right";
    // A point exactly on a boundary's caret must give that same boundary, so caret positions and
    // hit testing agree.
    for (std::size_t b : boundaries) EXPECT_EQ(text->characterIndexAt({text->caretRect(b).x, first.midY()}), b);
}

namespace {

// Pixels drawn mostly red, and drawn at all, in the left and right halves of a text view.
std::pair<int, int> redInHalves(TextView& view) {
    auto bitmap = renderToBitmap(view, 1);
    int left = 0, right = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            auto p = bitmap.pixel(x, y);
            // The test asks for strong red and little green, so blue text and pale edge pixels are
            // left out. The condition picks which of the two counters the addition applies to.
            if (p.alpha > 0.5 && p.red > 0.8 && p.green < 0.3) (x < bitmap.width() / 2 ? left : right) += 1;
        }
    }
    return {left, right};
}

} // namespace

TEST(TextViewLinks, LinkRunsShowInTheLinkAttributesOverTheirOwn) {
    TextView view({0, 0, 240, 30});
    view.setWrapsLines(false);
    TextAttributes plain;
    plain.font = Font::system(14);
    plain.foreground = Color::rgb(0, 0, 1);
    view.setTypingAttributes(plain);
    view.setString("WWWWWWWWWW WWWWWWWWWW");
    TextAttributes linked = plain;
    linked.link = "https://example.com";
    // The first word and the space take units 0 to 10, so the link covers exactly the second word.
    view.setAttributes({11, 10}, linked);
    // The link has a colour of its own, blue, and keeps it until the view is given link
    // attributes.
    EXPECT_EQ(redInHalves(view), (std::pair<int, int>{0, 0}));

    TextAttributes look;
    look.foreground = Color::rgb(1, 0, 0);
    look.underline = UnderlineStyle::single;
    view.setLinkTextAttributes(look, Cursor::pointingHand);
    auto [left, right] = redInHalves(view);
    // This relies on the first word and the space filling at least the left 120 pixels. A narrower
    // font would let the link begin in the left half and count as red there.
    EXPECT_EQ(left, 0) << "text without a link keeps its own colour";
    EXPECT_GT(right, 20);
    EXPECT_EQ(view.linkCursor(), Cursor::pointingHand);
    // Index 12 is inside the link, and its stored colour is still blue: the red is applied only
    // when drawing.
    EXPECT_EQ(view.textStorage().attributesAt(12).foreground, Color::rgb(0, 0, 1)) << "the text itself is not changed";
}
