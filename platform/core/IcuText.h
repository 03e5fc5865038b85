#pragma once

#include <string_view>
#include <unicode/utext.h>

namespace platform {

// UTF-8 text opened for ICU's iterators without a copy, and closed when the object
// goes. The bytes must outlive it, and whoever gives it to an iterator points the
// iterator elsewhere before it goes.
class IcuText {
public:
    explicit IcuText(std::string_view utf8);
    ~IcuText();
    IcuText(const IcuText&) = delete;
    IcuText& operator=(const IcuText&) = delete;

    // None when ICU could not open the text.
    UText* get() const { return text_; }

private:
    UText storage_ = UTEXT_INITIALIZER;
    UText* text_ = nullptr;
};

} // namespace platform
