#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tools {

// The most of one message's text a line carries. Far beyond any message a person
// writes, it keeps a pathological row from filling memory and the host's pipe.
inline constexpr std::size_t maxMessageTextBytes = 256 * 1024;

// A message's text as it goes out: valid UTF-8, and `cut` when the stored text
// was longer than the cap and only its beginning is kept.
struct MessageText {
    std::string text;
    bool cut = false;
};

// The stored bytes made into a message's text: at most `maxBytes` bytes, cut
// between characters, with invalid UTF-8 replaced by U+FFFD.
MessageText cappedText(std::string_view stored, std::size_t maxBytes = maxMessageTextBytes);

} // namespace tools
