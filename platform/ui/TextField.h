#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ActionTarget;
class TextField;
class TextView;

// What a text field's owner hears of its editing.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Offered every command of the field editor first; true when handled.
    virtual bool controlTextViewDoCommand(TextField&, TextView&, std::string_view /*selector*/) { return false; }
    virtual void controlTextDidChange(TextField&) {}
    virtual void controlTextDidEndEditing(TextField&) {}
};

// A one-line (or wrapping) label or input. While it has key focus the
// window's field editor, laid over the field, does the editing; the field
// takes the text back when editing ends. Return sends the action.
class TextField : public View, private TextViewDelegate {
public:
    explicit TextField(const Rect& frame = {});
    ~TextField() override;

    // The text: the field editor's while editing.
    std::string stringValue() const;
    void setStringValue(std::string text);
    // A label's styled text: drawn as given, in place of the font and colour.
    // Setting a plain string value forgets it.
    const std::optional<AttributedString>& attributedStringValue() const { return attributed_; }
    void setAttributedStringValue(AttributedString text);
    const std::string& placeholderString() const { return placeholder_; }
    // A plain placeholder, drawn in the field's font and `placeholderColor`;
    // forgets a styled one.
    void setPlaceholderString(std::string placeholder);
    // A styled placeholder, drawn as given while the field is empty.
    const std::optional<AttributedString>& placeholderAttributedString() const { return placeholderAttributed_; }
    void setPlaceholderAttributedString(AttributedString placeholder);

    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isSelectable() const { return selectable_ || editable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    bool isBezeled = false;
    bool drawsBackground = false;
    Color backgroundColor = Color::white();
    Font font = Font::system(13);
    Color textColor = Color::black();
    Color placeholderColor = Color::grey(0.5);
    TextAlignment alignment = TextAlignment::natural;
    bool usesSingleLineMode = true;
    // How a label's lines break: wrapping by word or character, or one line cut
    // at the head, tail or middle with an ellipsis (clipping cuts without one).
    LineBreakMode lineBreakMode = LineBreakMode::wordWrapping;
    // At most this many lines are shown; 0 means no limit.
    int maximumNumberOfLines = 0;
    // The last line shown ends in an ellipsis when text is cut below it.
    bool truncatesLastVisibleLine = false;

    const std::string& action() const { return action_; }
    void setAction(std::string selector) { action_ = std::move(selector); }
    void setTarget(ActionTarget* target) { target_ = target; }
    TextFieldDelegate* delegate = nullptr;

    // The field editor while the field is being edited, else null.
    TextView* currentEditor() const { return editor_; }
    // Sends the action to the target; false without one or when it declined.
    bool sendAction();

    bool acceptsFirstResponder() const override { return isSelectable(); }
    bool becomeFirstResponder() override;
    void draw(GraphicsContext& context, const Rect& dirtyRect) override;

private:
    bool textViewDoCommand(TextView& view, std::string_view selector) override;
    void textDidChange(TextView& view) override;
    void textDidEndEditing(TextView& view) override;
    void endEditing();
    AttributedString displayedText() const;

    std::optional<AttributedString> attributed_;
    std::optional<AttributedString> placeholderAttributed_;

    std::string text_;
    std::string placeholder_;
    bool editable_ = true;
    bool selectable_ = true;
    std::string action_;
    ActionTarget* target_ = nullptr;
    TextView* editor_ = nullptr;
};

} // namespace platform
