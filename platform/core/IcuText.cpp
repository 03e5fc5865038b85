/*
 * Opens UTF-8 bytes as an ICU text held in the object's own storage.
 */
#include "platform/core/IcuText.h"

namespace platform {

IcuText::IcuText(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    UText* opened = utext_openUTF8(&storage_, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    if (U_SUCCESS(status)) {
        text_ = opened;
    } else {
        // text_ stays null, so the destructor has nothing to close.
        utext_close(opened);
    }
}

IcuText::~IcuText() {
    if (text_) utext_close(text_);
}

} // namespace platform
