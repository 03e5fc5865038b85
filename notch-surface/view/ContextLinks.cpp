#include "notch-surface/view/ContextLinks.h"

namespace notch {

// Until links are marked, the context shows as plain text.
platform::AttributedString notificationContextLinkified(const platform::AttributedString& text) { return text; }

} // namespace notch
