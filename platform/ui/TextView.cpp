/*
 * Edits styled text held in storage_, with ranges counted in UTF-16 units. Keys become command
 * names, offered to the delegate first, or text to insert; typing, deleting and pasting go through
 * edit(), which asks permission, swaps the text, records undo, moves the caret and tells the
 * delegate. Marked text of a composition enters the storage at once but is recorded for undo when
 * it is committed or emptied. The layout is built on demand, so code that changes the text, width
 * or look has to reset it.
 */
#include "platform/ui/TextView.h"

#include "platform/core/Text.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/text/LineLimit.h"
#include "platform/ui/Event.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>

namespace platform {

// A run of typing that one undo takes back: the range it inserted (in the
// current text) and the text it replaced or deleted.
struct TextView::TypingRun {
    // Grows while typing continues. The undo closure shares this object and so takes back the
    // whole run, not just its first character.
    TextRange range;
    AttributedString replaced;
};

namespace {

AttributedString slice(const AttributedString& text, TextRange range) {
    AttributedString result;
    if (range.length == 0) return result;
    text.forEachRun(range, [&](const AttributedString::Run& run) { result.append(text.substring(run.range), run.attributes); });
    return result;
}

AttributedString concat(const AttributedString& a, const AttributedString& b) {
    AttributedString result = a;
    result.append(b);
    return result;
}

// Separators of words for double-click selection.
bool separates(std::string_view grapheme) {
    // Only single-byte graphemes are classified; one of several bytes, such as an accented letter,
    // counts as part of the word.
    if (grapheme.size() != 1) return false;
    unsigned char c = static_cast<unsigned char>(grapheme[0]);
    return !(std::isalnum(c) || c == '_' || c == '\'');
}

std::string validText(std::string_view text) { return isValidUtf8(text) ? std::string(text) : repairUtf8(text); }

bool printable(const std::string& characters) {
    if (characters.empty()) return false;
    unsigned char first = static_cast<unsigned char>(characters[0]);
    if (first < 0x20 || first == 0x7F) return false;
    // Function keys arrive as characters of the private-use range U+F700 to U+F8FF.
    if (characters.size() >= 3 && first == 0xEF) {
        // In UTF-8 that range runs from EF 9C 80 to EF A3 BF, so the second byte alone tells these
        // keys from other characters that begin with EF.
        unsigned char second = static_cast<unsigned char>(characters[1]);
        if (second >= 0x9C && second <= 0xA3) return false;
    }
    return true;
}

} // namespace

// self_ is a token of the view's life: undo closures hold it weakly, so one left in a window's
// undo manager does nothing once the view is gone.
TextView::TextView(const Rect& frame) : View(frame), self_(std::make_shared<TextView*>(this)) {
    typingAttributes_.font = Font::system(13);
    typingAttributes_.foreground = Color::black();
}

TextView::~TextView() = default;

// Text.

AttributedString TextView::typed(std::string_view text) const {
    // New text takes the typing attributes, with the default paragraph style filling in when they
    // carry none.
    TextAttributes attributes = typingAttributes_;
    if (!attributes.paragraphStyle) attributes.paragraphStyle = defaultParagraphStyle_;
    return AttributedString(validText(text), attributes);
}

AttributedString TextView::attributedSubstring(TextRange range) const { return slice(storage_, clamp(range)); }

// Cuts a range to the text: with 10 units, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
TextRange TextView::clamp(TextRange range) const {
    std::size_t length = storage_.length();
    std::size_t location = std::min(range.location, length);
    return {location, std::min(range.length, length - location)};
}

// Rebuilds the storage as head, replacement and tail, and returns the text taken out for undo to
// keep. The selection, anchor and marked range are left alone, so the caller must set them to fit
// the new length.
AttributedString TextView::swap(TextRange range, const AttributedString& replacement) {
    range = clamp(range);
    AttributedString old = slice(storage_, range);
    AttributedString head = slice(storage_, {0, range.location});
    AttributedString tail = slice(storage_, {range.end(), storage_.length() - range.end()});
    storage_ = concat(concat(head, replacement), tail);
    textChanged();
    return old;
}

void TextView::textChanged() {
    layout_.reset();
    setNeedsDisplay(true);
}

// Replaces everything without asking shouldChangeText, recording undo or telling the delegate.
// Coalescing is broken first, so that later typing cannot extend a run whose range belonged to the
// old text.
void TextView::setString(std::string text) {
    breakUndoCoalescing();
    marked_.reset();
    storage_ = text.empty() ? AttributedString() : typed(text);
    selected_ = {storage_.length(), 0};
    anchor_ = selected_.location;
    textChanged();
}

// A direct change without undo or notification. The new text takes the attributes found at the
// start of the range, and the selection is cut to the new length but not shifted along with the
// text.
void TextView::replaceCharacters(TextRange range, std::string_view text) {
    range = clamp(range);
    TextAttributes attributes = storage_.empty() ? typingAttributes_ : storage_.attributesAt(range.location);
    swap(range, text.empty() ? AttributedString() : AttributedString(validText(text), attributes));
    marked_.reset();
    selected_ = clamp(selected_);
    anchor_ = std::min(anchor_, storage_.length());
}

void TextView::setAttributes(TextRange range, const TextAttributes& attributes) {
    storage_.setAttributes(clamp(range), attributes);
    textChanged();
}

// Selection.

void TextView::setSelectedRange(TextRange range) {
    range = clamp(range);
    if (range != selected_) breakUndoCoalescing();
    selected_ = range;
    anchor_ = range.location;
    // In rich text, typing carries on in the style of the character before the selection, or of
    // the first character when the selection starts at 0.
    if (isRichText && !storage_.empty()) typingAttributes_ = storage_.attributesAt(range.location > 0 ? range.location - 1 : 0);
    setNeedsDisplay(true);
}

void TextView::moveCaret(std::size_t location, bool extend) {
    if (!extend) {
        setSelectedRange({location, 0});
        return;
    }
    breakUndoCoalescing();
    // The anchor stays put while the other end moves: with the anchor at 5, moving to 2 selects
    // {2, 3}, and moving on to 7 selects {5, 2}.
    std::size_t a = std::min(anchor_, location), b = std::max(anchor_, location);
    selected_ = clamp({a, b - a});
    setNeedsDisplay(true);
}

// Grapheme ends come as byte offsets, so the UTF-16 lengths are summed on the way. In "a😀b" the
// boundaries are 0, 1, 3 and 4: from 3 this gives 1, stepping over both units of the emoji.
std::size_t TextView::previousBoundary(std::size_t location) const {
    const std::string& s = storage_.string();
    std::size_t previous = 0, units = 0, byte = 0;
    for (std::size_t end : graphemeEnds(s)) {
        units += utf16Length(std::string_view(s).substr(byte, end - byte));
        byte = end;
        if (units >= location) break;
        previous = units;
    }
    return previous;
}

// The first boundary beyond the location: in "a😀b" position 1 leads to 3. At or past the end it
// gives the text's length, so callers can test for no movement.
std::size_t TextView::nextBoundary(std::size_t location) const {
    const std::string& s = storage_.string();
    std::size_t units = 0, byte = 0;
    for (std::size_t end : graphemeEnds(s)) {
        units += utf16Length(std::string_view(s).substr(byte, end - byte));
        byte = end;
        if (units > location) return units;
    }
    return storage_.length();
}

// Marked text.

void TextView::setMarkedText(std::string_view text, TextRange selectedRange, std::optional<TextRange> replacementRange) {
    // An open composition is replaced as a whole, and replacementRange is then ignored. Otherwise
    // the given range, or the selection, becomes the place of the new composition.
    TextRange target = marked_ ? *marked_ : clamp(replacementRange.value_or(selected_));
    std::string clean = validText(text);
    if (!editable_ || !shouldChangeText(target, clean)) return;
    if (!marked_) {
        breakUndoCoalescing();
        // Kept from the first call on, because later calls replace only earlier marked text. Undo
        // must bring back what stood here before the composition began.
        markedReplaced_ = slice(storage_, target);
    }
    swap(target, clean.empty() ? AttributedString() : typed(clean));
    std::size_t length = utf16Length(clean);
    if (length == 0) {
        // Marking nothing ends the composition without text.
        marked_.reset();
        // The replaced text is gone although nothing took its place, so the step covers an empty
        // range at which undo puts it back.
        if (markedReplaced_.length() > 0) recordUndo({target.location, 0}, markedReplaced_, false);
        markedReplaced_ = {};
        selected_ = {target.location, 0};
    } else {
        marked_ = TextRange{target.location, length};
        // The requested selection counts from the start of the marked text: {1, 0} in text marked
        // at 4 puts the caret at 5.
        std::size_t location = std::min(selectedRange.location, length);
        selected_ = {target.location + location, std::min(selectedRange.length, length - location)};
    }
    anchor_ = selected_.location;
    didChangeText();
}

// Commits the composition: its text is already in the storage, so only the mark goes and one undo
// step is recorded, with the text from before the composition as what it replaced.
void TextView::unmarkText() {
    if (!marked_) return;
    TextRange committed = *marked_;
    marked_.reset();
    recordUndo(committed, std::move(markedReplaced_), true);
    markedReplaced_ = {};
    setNeedsDisplay(true);
}

void TextView::insertText(std::string_view text, std::optional<TextRange> replacementRange) {
    if (marked_) {
        TextRange range = *marked_;
        // Undo of the commit should restore the text from before the composition, not the marked
        // text that edit() is about to take out, so that is handed over separately.
        AttributedString replaced = std::move(markedReplaced_);
        markedReplaced_ = {};
        marked_.reset();
        if (!edit(range, text, true, &replaced)) {
            // A refused commit leaves the composition as it was, now plain text.
            recordUndo(range, std::move(replaced), true);
        }
        return;
    }
    edit(replacementRange.value_or(selected_), text, true, nullptr);
}

// Editing.

bool TextView::shouldChangeText(TextRange, const std::optional<std::string>&) { return editable_; }

void TextView::didChangeText() {
    if (delegate) delegate->textDidChange(*this);
}

// In a window the view uses the window's undo manager, so its steps may lie among those of other
// users of that manager. Outside one it falls back on its own.
UndoManager* TextView::undoManager() { return window() ? &window()->undoManager() : &ownUndo_; }

bool TextView::edit(TextRange range, std::string_view text, bool typing, const AttributedString* undoReplaced) {
    range = clamp(range);
    std::string clean = validText(text);
    // A subclass that answers the change hook itself still cannot edit a read-only view.
    if (!editable_ || !shouldChangeText(range, clean)) return false;
    // swap() returns the old text with its attributes, which is what undo needs to restore the
    // styling as well.
    AttributedString old = swap(range, clean.empty() ? AttributedString() : typed(clean));
    TextRange inserted{range.location, utf16Length(clean)};
    recordUndo(inserted, undoReplaced ? *undoReplaced : std::move(old), typing);
    // The caret goes behind the new text before the delegate is told, so a delegate that reads the
    // selection finds it settled.
    selected_ = {inserted.end(), 0};
    anchor_ = selected_.location;
    didChangeText();
    return true;
}

// Adds to the current typing run where the change continues it, else registers a new step.
// `inserted` is measured in the text after the change, `replaced` is what the change took out.
void TextView::recordUndo(TextRange inserted, AttributedString replaced, bool typing) {
    UndoManager* manager = undoManager();
    if (!allowsUndo || !manager) return;
    if (typing && typing_) {
        TypingRun& run = *typing_;
        // Typing right behind the run lengthens it: {3, 2} followed by one unit at 5 becomes {3,
        // 3}, with no new step.
        if (replaced.length() == 0 && inserted.location == run.range.end()) {
            run.range.length += inserted.length;
            return;
        }
        TextRange deleted{inserted.location, replaced.length()};
        // Deleting back from the run's end also stays in the run. From {3, 4}, deleting the unit
        // at 6 leaves {3, 3}, since typed text that was deleted again needs no restoring.
        if (inserted.length == 0 && deleted.length > 0 && deleted.end() == run.range.end()) {
            if (deleted.location >= run.range.location) {
                run.range.length = deleted.location - run.range.location;
            } else {
                // The deletion reached text older than the run. With the run at {3, 1} and {2, 2}
                // deleted, the unit at 2 is put in front of the replaced text and the run becomes
                // {2, 0}.
                run.replaced = concat(slice(replaced, {0, run.range.location - deleted.location}), run.replaced);
                run.range = {deleted.location, 0};
            }
            return;
        }
    }
    auto run = std::make_shared<TypingRun>(TypingRun{inserted, std::move(replaced)});
    std::weak_ptr<TextView*> weak = self_;
    manager->registerUndo([weak, run] {
        if (auto self = weak.lock()) (*self)->undoSwap(run->range, run->replaced);
    });
    // A change that is not typing leaves no open run, so the next typed character starts a step of
    // its own.
    typing_ = typing ? run : nullptr;
}

// Puts the old text back and records the opposite swap as a step of its own. The restored text
// ends up selected, and breaking the run first keeps later typing from extending a range that no
// longer fits.
void TextView::undoSwap(TextRange range, const AttributedString& replacement) {
    breakUndoCoalescing();
    marked_.reset();
    range = clamp(range);
    AttributedString old = swap(range, replacement);
    recordUndo({range.location, replacement.length()}, std::move(old), false);
    selected_ = {range.location, replacement.length()};
    anchor_ = range.location;
}

// Commands.

bool TextView::doCommand(std::string_view selector) {
    // The delegate can take over a command by answering true; a text field uses this to catch
    // Return in its editor.
    if (delegate && delegate->textViewDoCommand(*this, selector)) return true;
    return tryToPerform(selector);
}

bool TextView::tryToPerform(std::string_view selector) {
    using Command = void (TextView::*)();
    static const std::map<std::string_view, Command> commands{
        {"insertNewline:", &TextView::insertNewline},
        {"insertLineBreak:", &TextView::insertLineBreak},
        {"insertNewlineIgnoringFieldEditor:", &TextView::insertNewlineIgnoringFieldEditor},
        {"insertTab:", &TextView::insertTab},
        {"deleteBackward:", &TextView::deleteBackward},
        {"deleteForward:", &TextView::deleteForward},
        {"cancelOperation:", &TextView::cancelOperation},
        {"moveLeft:", &TextView::moveLeft},
        {"moveRight:", &TextView::moveRight},
        {"moveLeftAndModifySelection:", &TextView::moveLeftAndModifySelection},
        {"moveRightAndModifySelection:", &TextView::moveRightAndModifySelection},
        {"moveToBeginningOfDocument:", &TextView::moveToBeginningOfDocument},
        {"moveToEndOfDocument:", &TextView::moveToEndOfDocument},
        {"selectAll:", &TextView::selectAll},
        {"copy:", &TextView::copy},
        {"cut:", &TextView::cut},
        {"paste:", &TextView::paste},
        {"pasteAsPlainText:", &TextView::pasteAsPlainText},
        {"undo:", &TextView::undo},
        {"redo:", &TextView::redo},
    };
    auto found = commands.find(selector);
    if (found == commands.end()) return false;
    (this->*found->second)();
    // True means that the selector is known, even when the command had nothing to do, such as
    // deleting backwards at the start.
    return true;
}

void TextView::insertNewline() {
    // A field editor leaves Return to its field.
    if (!isFieldEditor) insertText("\n");
}

// Unlike insertNewline(), this and the next method work in a field editor too; commandForKey()
// ties them to Control-Return and Option-Return.
void TextView::insertLineBreak() { insertText("\n"); }
void TextView::insertNewlineIgnoringFieldEditor() { insertText("\n"); }

void TextView::insertTab() {
    if (!isFieldEditor) insertText("\t");
}

void TextView::deleteBackward() {
    if (selected_.length > 0) {
        edit(selected_, "", true, nullptr);
        return;
    }
    std::size_t at = selected_.location;
    if (at == 0) return;
    // A whole grapheme goes at once, so an emoji of two UTF-16 units is not split into invalid
    // text.
    std::size_t from = previousBoundary(at);
    edit({from, at - from}, "", true, nullptr);
}

void TextView::deleteForward() {
    if (selected_.length > 0) {
        edit(selected_, "", true, nullptr);
        return;
    }
    std::size_t at = selected_.location;
    std::size_t to = nextBoundary(at);
    // At the end of the text nextBoundary() returns the same position, and no empty edit is sent.
    if (to > at) edit({at, to - at}, "", true, nullptr);
}

void TextView::cancelOperation() {}

// A selection collapses to its near edge instead of moving by a character: {3, 4} leaves the caret
// at 3 here and at 7 in moveRight().
void TextView::moveLeft() { moveCaret(selected_.length > 0 ? selected_.location : previousBoundary(selected_.location), false); }

void TextView::moveRight() { moveCaret(selected_.length > 0 ? selected_.end() : nextBoundary(selected_.location), false); }

void TextView::moveLeftAndModifySelection() {
    // The end away from the anchor is the one that moves. With the anchor at 3 and {3, 2} selected
    // that is 5, so a step left selects {3, 1}.
    std::size_t moving = selected_.location == anchor_ ? selected_.end() : selected_.location;
    moveCaret(previousBoundary(moving), true);
}

void TextView::moveRightAndModifySelection() {
    std::size_t moving = selected_.location == anchor_ ? selected_.end() : selected_.location;
    moveCaret(nextBoundary(moving), true);
}

void TextView::moveToBeginningOfDocument() { moveCaret(0, false); }
void TextView::moveToEndOfDocument() { moveCaret(storage_.length(), false); }

// Sets the selection directly, so unlike setSelectedRange() it leaves the typing attributes alone.
void TextView::selectAll() {
    breakUndoCoalescing();
    selected_ = {0, storage_.length()};
    anchor_ = 0;
    setNeedsDisplay(true);
}

void TextView::copy() {
    if (selected_.length == 0) return;
    Pasteboard& board = pasteboard ? *pasteboard : Pasteboard::general();
    board.clearContents();
    board.setString(storage_.substring(selected_));
}

void TextView::cut() {
    if (selected_.length == 0 || !editable_) return;
    // Copying comes first, as the edit collapses the selection. The edit is not marked as typing,
    // so a cut is undone on its own.
    copy();
    breakUndoCoalescing();
    edit(selected_, "", false, nullptr);
}

void TextView::paste() { pasteAsPlainText(); }

void TextView::pasteAsPlainText() {
    Pasteboard& board = pasteboard ? *pasteboard : Pasteboard::general();
    std::optional<std::string> text = board.string();
    if (!text || !editable_) return;
    breakUndoCoalescing();
    // A composition is committed before the paste, because edit() does not adjust the marked range
    // and the mark would then cover the wrong text.
    if (marked_) unmarkText();
    edit(selected_, *text, false, nullptr);
    breakUndoCoalescing();
}

void TextView::undo() {
    UndoManager* manager = undoManager();
    if (!manager || !manager->canUndo()) return;
    // An open composition is committed first, so the manager deals with recorded text and not with
    // a half-entered one.
    if (marked_) unmarkText();
    breakUndoCoalescing();
    manager->undo();
    breakUndoCoalescing();
}

void TextView::redo() {
    UndoManager* manager = undoManager();
    if (!manager || !manager->canRedo()) return;
    breakUndoCoalescing();
    manager->redo();
    breakUndoCoalescing();
}

// Behaviour and attributes.

void TextView::setEditable(bool editable) {
    editable_ = editable;
    // Text being composed stays in place as plain text when the view becomes read-only.
    if (!editable) unmarkText();
}

void TextView::setWrapsLines(bool wraps) {
    wraps_ = wraps;
    // Wrapping decides the container's width, on which the cached line breaks depend.
    layout_.reset();
}

void TextView::setFont(const Font& font) {
    // Set on the typing attributes as well as on the text, so that what is typed next, or into an
    // empty view, matches.
    typingAttributes_.font = font;
    storage_.modifyAttributes({0, storage_.length()}, [&](TextAttributes& a) { a.font = font; });
    textChanged();
}

void TextView::setTextColor(const Color& color) {
    typingAttributes_.foreground = color;
    storage_.modifyAttributes({0, storage_.length()}, [&](TextAttributes& a) { a.foreground = color; });
    textChanged();
}

void TextView::setAlignment(TextAlignment alignment) {
    defaultParagraphStyle_.alignment = alignment;
    auto align = [&](TextAttributes& a) {
        // Keeps a run's other paragraph settings and changes only the alignment. A run without a
        // style starts from the default one, which already has the new alignment.
        ParagraphStyle style = a.paragraphStyle.value_or(defaultParagraphStyle_);
        style.alignment = alignment;
        a.paragraphStyle = style;
    };
    align(typingAttributes_);
    storage_.modifyAttributes({0, storage_.length()}, align);
    textChanged();
}

void TextView::setPlaceholder(AttributedString placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay(true);
}

// Geometry.

double TextView::containerWidth() const { return wraps_ ? std::max(0.0, frame().width - 2 * textContainerInset.width) : 0; }

namespace {

// What is set in `over` replaces the run's own.
void layOver(TextAttributes& a, const TextAttributes& over) {
    // A paragraph style or link in `over` is not carried across.
    if (over.font) a.font = over.font;
    if (over.foreground) a.foreground = over.foreground;
    if (over.background) a.background = over.background;
    if (over.kern) a.kern = over.kern;
    if (over.underline) a.underline = over.underline;
    if (over.underlineColor) a.underlineColor = over.underlineColor;
}

} // namespace

void TextView::setLinkTextAttributes(TextAttributes attributes, std::optional<Cursor> cursor) {
    linkTextAttributes_ = std::move(attributes);
    linkCursor_ = cursor;
    // A link font or kerning can change glyph widths, so a redraw alone would not be enough.
    layout_.reset();
    setNeedsDisplay(true);
}

// The first run's paragraph style speaks for the whole text; empty text, or a first run without a
// style, takes the default.
LineBreakMode TextView::lineBreakModeOf(const AttributedString& text) const {
    const auto& runs = text.runs();
    if (runs.empty() || !runs.front().attributes.paragraphStyle) return defaultParagraphStyle_.lineBreakMode;
    return runs.front().attributes.paragraphStyle->lineBreakMode;
}

const TextLayout& TextView::layout() const {
    // Both values can change without layout_ being reset, so they are compared with those the
    // cached layout was made for. A negative line count is treated as 0.
    const std::pair<int, bool> limit{std::max(0, maximumNumberOfLines), truncatesLastLine};
    if (layout_ && layoutLimit_ == limit) return *layout_;
    layoutLimit_ = limit;
    auto laidOut = [&](const AttributedString& text) {
        const double width = containerWidth();
        const auto lines = static_cast<std::size_t>(limit.first);
        // A paragraph that truncates stays on one line and is cut at the container's
        // edge; an unbounded container cuts nothing.
        if (!(width > 0)) return std::make_unique<TextLayout>(limitedLayout(text, width, lines, limit.second));
        return std::make_unique<TextLayout>(
            limitedLayout(cutToWidth(text, lineBreakModeOf(text), width), width, lines, limit.second));
    };
    // Without a link in the text the link look changes nothing, and the storage can be laid out
    // directly instead of from an altered copy.
    const bool linkLook = linkTextAttributes_ != TextAttributes{} &&
                          std::any_of(storage_.runs().begin(), storage_.runs().end(),
                                      [](const AttributedString::Run& run) { return run.attributes.link.has_value(); });
    if (!layoutManager_ && !linkLook) {
        layout_ = laidOut(storage_);
        return *layout_;
    }
    // The changes go into a copy, so the storage keeps its backgrounds for draw() to pass to the
    // layout manager, and the loop below walks runs that do not change under it.
    AttributedString shown = storage_;
    for (const auto& run : storage_.runs()) {
        // The manager paints the backgrounds; a background changes no glyph's place.
        if (layoutManager_ && run.attributes.background)
            shown.modifyAttributes(run.range, [](TextAttributes& a) { a.background.reset(); });
        // Applied after the background was removed, so a background belonging to the link look
        // still reaches the layout.
        if (linkLook && run.attributes.link)
            shown.modifyAttributes(run.range, [this](TextAttributes& a) { layOver(a, linkTextAttributes_); });
    }
    layout_ = laidOut(shown);
    return *layout_;
}

Rect TextView::caretRect(std::size_t location) const {
    Rect r = layout().caretRect(std::min(location, storage_.length()));
    // Empty text has no characters to give the caret its height, so it is at least one line of the
    // typing font.
    if (storage_.empty() && typingAttributes_.font) r.height = std::max(r.height, typingAttributes_.font->defaultLineHeight());
    return {r.x + textContainerInset.width, r.y + textContainerInset.height, 1, r.height};
}

std::size_t TextView::characterIndexAt(Point p) const {
    if (storage_.empty()) return 0;
    // The layout knows nothing of the inset, so it is taken off here; caretRect() and
    // rectsForRange() add it back.
    return layout().characterIndexAt({p.x - textContainerInset.width, p.y - textContainerInset.height});
}

// Gives one rectangle for each line the range touches, in the view's coordinates. A range {3, 4}
// over lines {0, 5} and {5, 4} runs from 3 to the first line's right edge, then from the second
// line's start to 7.
std::vector<Rect> TextView::rectsForRange(TextRange range) const {
    range = clamp(range);
    std::vector<Rect> rects;
    const TextLayout& text = layout();
    for (const auto& line : text.lineFragments()) {
        std::size_t lineEnd = line.range.end();
        bool lastLine = &line == &text.lineFragments().back();
        // A position on a line's end belongs to the next line, except on the last: with lines {0,
        // 5} and {5, 4}, the empty range {5, 0} gives its rectangle on the second.
        if (range.location > lineEnd || (range.location == lineEnd && !lastLine) || range.end() < line.range.location) continue;
        if (range.length == 0 && !(range.location >= line.range.location && (range.location < lineEnd || lastLine))) continue;
        double x0 =
            range.location <= line.range.location ? text.caretRect(line.range.location).x : text.caretRect(range.location).x;
        // A range that reaches the end of a line is drawn to that line's right edge, since the
        // caret position for that index may lie on the next line.
        double x1 = range.end() >= lineEnd && !lastLine ? line.rect.maxX() : text.caretRect(range.end()).x;
        // A start beyond the right edge is pulled back to it, which leaves a width of 0.
        if (range.end() >= lineEnd && !lastLine) x0 = std::min(x0, line.rect.maxX());
        rects.push_back(
            {x0 + textContainerInset.width, line.rect.y + textContainerInset.height, std::max(0.0, x1 - x0), line.rect.height});
        if (range.length == 0) break;
    }
    return rects;
}

// View.

bool TextView::becomeFirstResponder() {
    setNeedsDisplay(true);
    return true;
}

bool TextView::resignFirstResponder() {
    unmarkText();
    breakUndoCoalescing();
    setNeedsDisplay(true);
    // Told last, once the composition is committed: a text field answers by reading the string,
    // detaching the editor and clearing its delegate.
    if (isFieldEditor && delegate) delegate->textDidEndEditing(*this);
    return true;
}

void TextView::mouseDown(const Event& event) {
    if (!isSelectable()) {
        View::mouseDown(event);
        return;
    }
    if (window() && window()->firstResponder() != this) window()->makeFirstResponder(this);
    unmarkText();
    std::size_t at = characterIndexAt(event.locationIn(this));
    // Shift is tested before the click count, so a Shift double-click extends the selection and
    // does not pick a word.
    if (event.has(ModifierFlags::shift)) {
        moveCaret(at, true);
        return;
    }
    if (event.clickCount >= 3) {
        selectAll();
        return;
    }
    if (event.clickCount == 2) {
        const std::string& s = storage_.string();
        // Both ends walk outwards from the click until a separator: in "foo bar" a click at 5
        // grows to 4 and 7 and selects {4, 3}.
        std::size_t start = at, end = at;
        auto graphemeAt = [&](std::size_t from, std::size_t to) {
            // Boundaries are UTF-16 positions while the string is UTF-8, so they are converted
            // before cutting.
            std::size_t a = utf8OffsetFromUtf16(s, from), b = utf8OffsetFromUtf16(s, to);
            return std::string_view(s).substr(a, b - a);
        };
        while (start > 0) {
            std::size_t before = previousBoundary(start);
            if (separates(graphemeAt(before, start))) break;
            start = before;
        }
        while (end < storage_.length()) {
            std::size_t after = nextBoundary(end);
            if (separates(graphemeAt(end, after))) break;
            end = after;
        }
        setSelectedRange({start, end - start});
        return;
    }
    setSelectedRange({at, 0});
}

void TextView::mouseDragged(const Event& event) {
    if (!isSelectable()) {
        View::mouseDragged(event);
        return;
    }
    // Extends from the anchor that mouseDown() left, so dragging back across it turns the
    // selection round.
    moveCaret(characterIndexAt(event.locationIn(this)), true);
}

std::optional<std::string> TextView::commandForKey(const Event& event) const {
    using namespace ModifierFlags;
    // Masks out other modifiers, such as Caps Lock, which would make the exact comparisons below
    // fail.
    unsigned mods = event.modifierFlags & (shift | control | option | command);
    if (mods & command) {
        std::string key = lowercased(event.charactersIgnoringModifiers);
        if (mods == command) {
            static const std::map<std::string, std::string, std::less<>> plain{
                {"a", "selectAll:"}, {"c", "copy:"}, {"x", "cut:"}, {"v", "paste:"}, {"z", "undo:"}};
            auto found = plain.find(key);
            if (found != plain.end()) return found->second;
        }
        if (mods == (command | shift) && key == "z") return "redo:";
        if (mods == (command | shift | option) && key == "v") return "pasteAsPlainText:";
        if (mods == command && event.keyCode == KeyCode::upArrow) return "moveToBeginningOfDocument:";
        if (mods == command && event.keyCode == KeyCode::downArrow) return "moveToEndOfDocument:";
        // Any other Command chord ends here, so Command with the left arrow is not taken for a
        // plain moveLeft:.
        return std::nullopt;
    }
    switch (event.keyCode) {
    case KeyCode::returnKey:
        if (mods & option) return "insertNewlineIgnoringFieldEditor:";
        if (mods & control) return "insertLineBreak:";
        return "insertNewline:";
    case KeyCode::keypadEnter: return "insertNewline:";
    case KeyCode::deleteBackward: return "deleteBackward:";
    case KeyCode::deleteForward: return "deleteForward:";
    case KeyCode::escape: return "cancelOperation:";
    case KeyCode::tab: return "insertTab:";
    case KeyCode::leftArrow: return (mods & shift) ? "moveLeftAndModifySelection:" : "moveLeft:";
    case KeyCode::rightArrow: return (mods & shift) ? "moveRightAndModifySelection:" : "moveRight:";
    case KeyCode::home: return "moveToBeginningOfDocument:";
    case KeyCode::end: return "moveToEndOfDocument:";
    default: return std::nullopt;
    }
}

void TextView::keyDown(const Event& event) {
    if (!isSelectable()) {
        View::keyDown(event);
        return;
    }
    if (auto command = commandForKey(event)) {
        // The key counts as handled whatever the command returns, so it is not inserted or passed
        // on as well.
        doCommand(*command);
        return;
    }
    // Option is not counted as a chord, because on the Mac it types characters of its own.
    bool chord = event.has(ModifierFlags::command) || event.has(ModifierFlags::control);
    if (editable_ && !chord && printable(event.characters)) {
        insertText(event.characters);
        return;
    }
    View::keyDown(event);
}

std::optional<Cursor> TextView::cursor() const {
    if (isSelectable()) return Cursor::iBeam;
    return std::nullopt;
}

void TextView::setLayoutManager(std::shared_ptr<LayoutManager> manager) {
    layoutManager_ = std::move(manager);
    // layout() leaves out run backgrounds when there is a manager, so the cached layout is wrong
    // after a change.
    layout_.reset();
    setNeedsDisplay(true);
}

void TextView::frameDidChangeFrom(const Rect& old) {
    // Line breaks depend on the width, not on the height or position.
    if (old.width != frame().width) layout_.reset();
}

TextAttributes TextView::defaultSelectedTextAttributes() {
    TextAttributes attributes;
    attributes.background = Color::rgb(0.7, 0.82, 1.0);
    return attributes;
}

// Paints from back to front: the manager's backgrounds, selection, marked background, text,
// composition underline and caret. The selection would hide the glyphs if it were drawn after
// them.
void TextView::draw(GraphicsContext& context, const Rect&) {
    Point origin{textContainerInset.width, textContainerInset.height};
    if (storage_.empty() && !marked_) {
        if (!placeholder_.empty()) TextLayout(placeholder_, containerWidth()).draw(context, origin);
    } else {
        // Backgrounds under the selection, as the plain layout would put them.
        if (layoutManager_) layoutManager_->drawBackground(context, layout(), storage_, origin);
        if (selected_.length > 0 && selectedTextAttributes.background) {
            for (const Rect& r : rectsForRange(selected_)) context.fillRect(r, *selectedTextAttributes.background);
        }
        if (marked_ && markedTextAttributes.background) {
            for (const Rect& r : rectsForRange(*marked_)) context.fillRect(r, *markedTextAttributes.background);
        }
        layout().draw(context, origin);
        if (marked_) {
            // The underline takes its own colour if set, then the marked text's foreground, then
            // that of the first marked character, and black last.
            Color ink = markedTextAttributes.underlineColor.value_or(markedTextAttributes.foreground.value_or(
                storage_.attributesAt(marked_->location).foreground.value_or(Color::black())));
            // A line ending at 20 gets its underline from 18.5 to 19.5, within the line's own
            // rectangle.
            for (const Rect& r : rectsForRange(*marked_)) context.fillRect({r.x, r.maxY() - 1.5, r.width, 1}, ink);
        }
    }
    bool focused = window() && window()->firstResponder() == this;
    if (focused && editable_ && selected_.length == 0) context.fillRect(caretRect(), insertionPointColor);
}

void TextView::fitHeightToText(double minHeight) {
    // The caret's bottom counts too, so empty text still leaves room for a line in the typing
    // font.
    const double content = std::max(usedRect().maxY(), caretRect(length()).maxY());
    const double height = std::max(minHeight, std::ceil(2 * textContainerInset.height + content));
    setFrame({frame().x, frame().y, frame().width, height});
}

} // namespace platform
