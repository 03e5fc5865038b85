#pragma once

#include "notch-surface/wire/MDStyle.h"
#include "platform/text/AttributedString.h"

#include <optional>
#include <string>

namespace notch {

// The URL a markdown link target may open, or nullopt. Only web addresses are
// accepted: "http://" and "https://" as written, and a bare host with a dot
// ("example.com/a") as https. Every other scheme (javascript:, data:, file:,
// mailto:…) is refused, and so is a host:port form without a dot.
std::optional<std::string> mdSafeURL(const std::string& text);

// Links the bare web addresses of rendered text from UTF-16 offset `from` on
// (where a block of a longer text begins), leaving code and existing links alone.
void mdLinkifyBare(platform::AttributedString& text, std::size_t from, const MDStyle& st, double size);

} // namespace notch
