#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Standard alphabet with padding.
std::string base64Encode(std::string_view bytes);
// Nullopt for text that is not padded standard Base64.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace platform
