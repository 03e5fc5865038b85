#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/UndoManager.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Pasteboard;
class TextViewDelegate;

// An editable, selectable view of attributed text. Every range and offset is
// in UTF-16 units. Marked text (an input method's composition) lives in the
// text until it is committed or replaced. Edits a user makes (typing,
// deleting, pasting, committing marked text) ask `shouldChangeText` first,
// register their inverse with the undo manager, and end with `didChangeText`;
// edits made by code through `setString` and `replaceCharacters` do neither.
class TextView : public View {
public:
    explicit TextView(const Rect& frame = {});
    ~TextView() override;

    // The text.
    const AttributedString& textStorage() const { return storage_; }
    const std::string& string() const { return storage_.string(); }
    std::size_t length() const { return storage_.length(); }
    // Replaces the whole text in the typing attributes; the caret goes to the end.
    void setString(std::string text);
    // Replaces a range (clamped to the text) in the attributes of its first
    // character, or the typing attributes when the text there is empty.
    void replaceCharacters(TextRange range, std::string_view text);
    void setAttributes(TextRange range, const TextAttributes& attributes);

    // Selection. A range past the end is clamped; an empty range is the caret.
    TextRange selectedRange() const { return selected_; }
    void setSelectedRange(TextRange range);
    std::size_t insertionPoint() const { return selected_.location; }

    // Marked text. `selectedRange` is relative to the marked text;
    // `replacementRange` (absolute) is what the marked text replaces when
    // nothing is marked yet (the selection when absent).
    virtual void setMarkedText(std::string_view text, TextRange selectedRange, std::optional<TextRange> replacementRange = {});
    // Commits the marked text as typed text.
    virtual void unmarkText();
    bool hasMarkedText() const { return marked_.has_value(); }
    std::optional<TextRange> markedRange() const { return marked_; }
    // Inserts text as typed: over the marked text when there is some, else over
    // `replacementRange` when given, else over the selection.
    virtual void insertText(std::string_view text, std::optional<TextRange> replacementRange = {});

    // Commands by selector text, the delegate first; false when nobody took it.
    bool doCommand(std::string_view selector);
    bool tryToPerform(std::string_view selector) override;
    virtual void insertNewline();
    virtual void insertLineBreak();
    virtual void insertNewlineIgnoringFieldEditor();
    virtual void insertTab();
    virtual void deleteBackward();
    virtual void deleteForward();
    virtual void cancelOperation();
    virtual void moveLeft();
    virtual void moveRight();
    virtual void moveLeftAndModifySelection();
    virtual void moveRightAndModifySelection();
    virtual void moveToBeginningOfDocument();
    virtual void moveToEndOfDocument();
    virtual void selectAll();
    virtual void copy();
    virtual void cut();
    virtual void paste();
    virtual void pasteAsPlainText();
    virtual void undo();
    virtual void redo();

    // Edit hooks. `replacement` is absent for an attribute change.
    virtual bool shouldChangeText(TextRange range, const std::optional<std::string>& replacement);
    virtual void didChangeText();

    // Undo. The window's manager unless a subclass gives its own; the view's
    // own when it is in no window.
    virtual UndoManager* undoManager();
    bool allowsUndo = true;
    // Ends the run of typing that undo takes back in one step.
    void breakUndoCoalescing() { typing_.reset(); }

    // Behaviour.
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_ || editable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    // Rich text takes the typing attributes from the text at the caret;
    // plain text keeps them.
    bool isRichText = true;
    // A field editor ends editing on Return and Tab instead of inserting them.
    bool isFieldEditor = false;
    // Wrapping lines at the container's width, or one line of unbounded length.
    bool wrapsLines() const { return wraps_; }
    void setWrapsLines(bool wraps);
    // At most this many lines are laid out, drawn and measured; 0 means no limit.
    int maximumNumberOfLines = 0;
    // Text that runs on past the last line allowed ends that line in an ellipsis.
    bool truncatesLastLine = false;
    // The pasteboard of copy, cut and paste.
    Pasteboard* pasteboard = nullptr;
    TextViewDelegate* delegate = nullptr;

    // Attributes.
    const TextAttributes& typingAttributes() const { return typingAttributes_; }
    void setTypingAttributes(TextAttributes attributes) { typingAttributes_ = std::move(attributes); }
    // The font and colour of the whole text and of what is typed next.
    std::optional<Font> font() const { return typingAttributes_.font; }
    void setFont(const Font& font);
    std::optional<Color> textColor() const { return typingAttributes_.foreground; }
    void setTextColor(const Color& color);
    TextAlignment alignment() const { return defaultParagraphStyle_.alignment; }
    void setAlignment(TextAlignment alignment);
    const ParagraphStyle& defaultParagraphStyle() const { return defaultParagraphStyle_; }
    void setDefaultParagraphStyle(const ParagraphStyle& style) { defaultParagraphStyle_ = style; }
    Color insertionPointColor = Color::black();
    // How the selection shows: its background fills the selected lines.
    TextAttributes selectedTextAttributes = defaultSelectedTextAttributes();
    // How marked text shows: underlined in the underline colour given here (else
    // the foreground given here, else the text's own colour), over its
    // background when one is given.
    TextAttributes markedTextAttributes;
    // Paints the text's backgrounds in place of the plain fills, when set.
    std::shared_ptr<LayoutManager> layoutManager() const { return layoutManager_; }
    void setLayoutManager(std::shared_ptr<LayoutManager> manager);

    // How link runs show: these attributes laid over each link run's own, and
    // the cursor over them.
    const TextAttributes& linkTextAttributes() const { return linkTextAttributes_; }
    std::optional<Cursor> linkCursor() const { return linkCursor_; }
    void setLinkTextAttributes(TextAttributes attributes, std::optional<Cursor> cursor);

    // The placeholder, drawn while the text is empty and nothing is marked.
    const AttributedString& placeholder() const { return placeholder_; }
    void setPlaceholder(AttributedString placeholder);

    // Geometry, in the view's coordinates unless said otherwise. The text sits
    // inside the container inset.
    Size textContainerInset{0, 0};
    double containerWidth() const;
    const TextLayout& layout() const;
    // The rectangle the laid-out text uses, in the container's coordinates.
    Rect usedRect() const { return layout().usedRect(); }
    Rect caretRect() const { return caretRect(selected_.location); }
    Rect caretRect(std::size_t location) const;
    // Grows or shrinks the frame's height to the text, never below `minHeight`,
    // as a vertically resizable text view follows what it holds. The empty line
    // after a trailing newline counts: the caret stands on it.
    void fitHeightToText(double minHeight);
    std::size_t characterIndexAt(Point pointInView) const;
    // One rectangle for each line the range crosses; a range that runs on past
    // a line's end fills the line to the container's edge.
    std::vector<Rect> rectsForRange(TextRange range) const;
    // The nearest grapheme boundaries before and after a location.
    std::size_t previousBoundary(std::size_t location) const;
    std::size_t nextBoundary(std::size_t location) const;

    // View.
    bool acceptsFirstResponder() const override { return isSelectable(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void keyDown(const Event& event) override;
    std::optional<Cursor> cursor() const override;
    void draw(GraphicsContext& context, const Rect& dirtyRect) override;

protected:
    void frameDidChangeFrom(const Rect& old) override;

private:
    struct TypingRun;
    // The user's edit of a range: asked, done, recorded for undo (as replacing
    // `undoReplaced` when given), reported.
    bool edit(TextRange range, std::string_view text, bool typing, const AttributedString* undoReplaced);
    // Replaces a range with attributed text and returns what was there.
    AttributedString swap(TextRange range, const AttributedString& replacement);
    void recordUndo(TextRange inserted, AttributedString replaced, bool typing);
    void undoSwap(TextRange range, const AttributedString& replacement);
    AttributedString attributedSubstring(TextRange range) const;
    AttributedString typed(std::string_view text) const;
    TextRange clamp(TextRange range) const;
    void textChanged();
    void moveCaret(std::size_t location, bool extend);
    std::optional<std::string> commandForKey(const Event& event) const;
    static TextAttributes defaultSelectedTextAttributes();
    // How the text's first paragraph breaks its lines.
    LineBreakMode lineBreakModeOf(const AttributedString& text) const;

    AttributedString storage_;
    TextRange selected_;
    std::optional<TextRange> marked_;
    // What the marked text replaced, for the undo of its commit.
    AttributedString markedReplaced_;
    TextAttributes typingAttributes_;
    ParagraphStyle defaultParagraphStyle_;
    AttributedString placeholder_;
    bool editable_ = true;
    bool selectable_ = true;
    bool wraps_ = true;
    std::size_t anchor_ = 0;
    std::shared_ptr<TypingRun> typing_;
    UndoManager ownUndo_;
    // Undo actions hold this weakly, so that they do nothing once the view is gone.
    std::shared_ptr<TextView*> self_;
    mutable std::unique_ptr<TextLayout> layout_;
    // The line limit `layout_` was made under.
    mutable std::pair<int, bool> layoutLimit_{0, false};
    std::shared_ptr<LayoutManager> layoutManager_;
    TextAttributes linkTextAttributes_;
    std::optional<Cursor> linkCursor_;
};

} // namespace platform
