#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A value whose JSON text is already written, carried inside a Json: writeJson puts
// the text in place as it stands (parsing it again only to sort its keys). A listing
// of thousands of rows is written once rather than held as thousands of values. The
// text must be one whole, compact JSON value in valid UTF-8.
Json writtenJson(const std::string& text);

// The text of a value writtenJson made; none for any other value.
std::optional<std::string_view> writtenText(const Json& value);

} // namespace platform
