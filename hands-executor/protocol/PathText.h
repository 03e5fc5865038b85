#pragma once

#include <string>
#include <string_view>

namespace hands {

// File names are bytes and need not be UTF-8, while replies are UTF-8 text. A
// path written into a reply takes a form that names the same bytes and no others:
// each byte that is not part of a UTF-8 character is written as the private-use
// character U+F700 plus the byte (U+F780 to U+F7FF), and so is each byte of a
// character of that range itself, so two different names never look alike. Every
// path reader turns those characters back into their bytes; a name that is UTF-8
// text without them is written and read unchanged.

// The reply form of a path's bytes: always valid UTF-8.
std::string pathText(std::string_view bytes);

// The bytes a path in reply form names.
std::string pathBytes(std::string_view text);

// For messages that may quote paths: bytes that are not part of a UTF-8
// character are written as in `pathText`; all other text stays as it is.
std::string textWithPathBytes(std::string_view bytes);

} // namespace hands
