#pragma once

#include "platform/text/AttributedString.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A link found in plain text: its range (UTF-16 units and UTF-8 bytes) and the
// URL it stands for, with the scheme the text implies ("http" for a bare host,
// "mailto" for an e-mail address).
struct LinkMatch {
    TextRange range;
    std::size_t byteStart = 0;
    std::size_t byteEnd = 0;
    std::string url;
    std::string scheme;
};

// Finds web addresses ("https://…", "www.…", bare host names with a known-looking
// top-level domain, with or without a path), URLs of other schemes written with
// "://", and e-mail addresses, as a data detector for links would. Linear in the text.
std::vector<LinkMatch> detectLinks(std::string_view text);

// A candidate token without what ends the sentence around it: trailing
// punctuation, and closing brackets ")" or "]" that the token does not open.
// Linear in the token, however many closers trail it.
std::string_view trimLinkCandidate(std::string_view token);

} // namespace platform
