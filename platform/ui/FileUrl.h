#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "file://" URLs of absolute paths, with every byte outside the unreserved set
// and "/" percent-encoded.
std::string fileUrlFromPath(std::string_view path);
// The path of a "file://" URL (an empty or "localhost" host only), decoded;
// none for other URLs, relative paths, malformed escapes and encoded NUL bytes.
std::optional<std::string> pathFromFileUrl(std::string_view url);

} // namespace platform
