/*
 * Shows a string or its placeholder, and borrows the window's shared text editor while the field
 * is edited. Focus copies the text and look into the editor and lays it over the field; from then
 * until endEditing() the editor holds the current text, and text_ is only brought up to date by
 * Return or at the end. The field is the editor's delegate for that time, and passes commands and
 * changes on to its own delegate.
 */
#include "platform/ui/TextField.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/text/LineLimit.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/ActionTarget.h"
#include "platform/ui/AutoresizingMask.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

TextField::TextField(const Rect& frame) : View(frame) {}

TextField::~TextField() {
    // The window shares the editor and may keep it longer than the field lives, so it must not go
    // on calling this delegate.
    if (editor_) editor_->delegate = nullptr;
}

std::string TextField::stringValue() const { return editor_ ? editor_->string() : text_; }

void TextField::setStringValue(std::string text) {
    text_ = std::move(text);
    attributed_.reset();
    if (editor_) editor_->setString(text_);
    setNeedsDisplay(true);
}

void TextField::setAttributedStringValue(AttributedString text) {
    text_ = text.string();
    attributed_ = std::move(text);
    if (editor_) editor_->setString(text_);
    setNeedsDisplay(true);
}

void TextField::setPlaceholderString(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    placeholderAttributed_.reset();
    setNeedsDisplay(true);
}

void TextField::setPlaceholderAttributedString(AttributedString placeholder) {
    placeholder_ = placeholder.string();
    placeholderAttributed_ = std::move(placeholder);
    setNeedsDisplay(true);
}

bool TextField::sendAction() { return target_ && !action_.empty() && target_->performAction(action_, *this); }

bool TextField::becomeFirstResponder() {
    if (!window() || editor_) return true;
    std::shared_ptr<TextView> shared = window()->fieldEditor();
    TextView& editor = *shared;
    // The editor may still serve another field that never let go.
    if (editor.delegate) editor.resignFirstResponder();
    editor.delegate = nullptr;
    editor.removeFromSuperview();
    editor.setEditable(editable_);
    editor.setSelectable(isSelectable());
    editor.setWrapsLines(!usesSingleLineMode);
    editor.setFont(font);
    editor.setTextColor(textColor);
    editor.setAlignment(alignment);
    editor.setString(text_);
    editor.setFrame(bounds());
    editor.setAutoresizingMask(AutoresizingMask::width | AutoresizingMask::height);
    editor.selectAll();
    // From here stringValue() reads the editor and draw() leaves the text to it, so the string and
    // look have to be in place already.
    editor_ = &editor;
    addSubview(shared);
    editor.delegate = this;
    window()->makeFirstResponder(&editor);
    return true;
}

bool TextField::textViewDoCommand(TextView& view, std::string_view selector) {
    if (delegate && delegate->controlTextViewDoCommand(*this, view, selector)) return true;
    // Return stores the text and sends the action without ending the editing. The action may end
    // it, which is why editor_ is tested again afterwards.
    if (selector == "insertNewline:") {
        text_ = view.string();
        sendAction();
        if (editor_) editor_->selectAll();
        return true;
    }
    return false;
}

void TextField::textDidChange(TextView&) {
    if (delegate) delegate->controlTextDidChange(*this);
}

void TextField::textDidEndEditing(TextView&) { endEditing(); }

void TextField::endEditing() {
    if (!editor_) return;
    TextView* editor = editor_;
    text_ = editor->string();
    // Cleared before the editor is detached, so that a nested call stops at the test above. The
    // delegate hears last, when stringValue() already answers from the stored text.
    editor_ = nullptr;
    editor->delegate = nullptr;
    editor->removeFromSuperview();
    setNeedsDisplay(true);
    if (delegate) delegate->controlTextDidEndEditing(*this);
}

AttributedString TextField::displayedText() const {
    bool empty = text_.empty();
    if (!empty && attributed_) return *attributed_;
    if (empty && placeholderAttributed_) return *placeholderAttributed_;
    TextAttributes attributes;
    attributes.font = font;
    attributes.foreground = empty ? placeholderColor : textColor;
    ParagraphStyle style;
    style.alignment = alignment;
    // Single-line mode turns the wrapping modes into clipping, while the modes that cut with an
    // ellipsis stay as they are.
    style.lineBreakMode = usesSingleLineMode && wrapsLines(lineBreakMode) ? LineBreakMode::clipping : lineBreakMode;
    attributes.paragraphStyle = style;
    return AttributedString(empty ? placeholder_ : text_, attributes);
}

void TextField::draw(GraphicsContext& context, const Rect&) {
    if (drawsBackground) context.fillRect(bounds(), backgroundColor);
    if (editor_) return;
    // placeholder_ also holds the plain text of a styled placeholder, so this test covers both
    // kinds.
    if (text_.empty() && placeholder_.empty()) return;
    const double width = bounds().width;
    // A negative line limit is raised to 0, no limit, before the cast would make it a huge
    // unsigned number.
    limitedLayout(cutToWidth(displayedText(), lineBreakMode, width), width,
                  static_cast<std::size_t>(std::max(0, maximumNumberOfLines)), truncatesLastVisibleLine)
        .draw(context, {0, 0});
}

} // namespace platform
