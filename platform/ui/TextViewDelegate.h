#pragma once

#include <string_view>

namespace platform {

class TextView;

// What a text view's owner hears of its editing.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    // Offered every command first ("insertNewline:", "cancelOperation:");
    // true when the delegate handled it and the view should not.
    virtual bool textViewDoCommand(TextView&, std::string_view /*selector*/) { return false; }
    virtual void textDidChange(TextView&) {}
    virtual void textDidBeginEditing(TextView&) {}
    virtual void textDidEndEditing(TextView&) {}
};

} // namespace platform
