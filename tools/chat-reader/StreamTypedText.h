#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The bytes of the plain string of an archived attributed body (the legacy
// typed-stream format): the first "+"-marked run after the first "NSString".
// nullopt when the layout is not the expected one.
std::optional<std::string_view> streamtypedStringBytes(std::string_view archive);

// Those bytes as text, invalid UTF-8 replaced by U+FFFD.
std::optional<std::string> decodeStreamtypedString(std::string_view archive);

} // namespace tools
