#pragma once

#include "platform/text/AttributedString.h"

namespace notch {

// A notification's context text with its web links marked; the input is not changed.
platform::AttributedString notificationContextLinkified(const platform::AttributedString& text);

} // namespace notch
