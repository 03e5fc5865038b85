#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The plain string of an archived attributed body (the legacy typed-stream
// format): the first "+"-marked run after the first "NSString". nullopt when the
// layout is not the expected one or the text is not UTF-8.
std::optional<std::string> decodeStreamtypedString(std::string_view archive);

} // namespace tools
