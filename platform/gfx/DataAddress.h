#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a data: address carries, read as the renderer's own reader takes it: the
// address trimmed and its tabs and line ends dropped, the scheme and ";base64" in
// any case (spaces may stand before "base64"), the body percent-decoded and then,
// when base64, decoded forgivingly.
struct DataAddress {
    // The media type's essence in lower case ("image/png"); none when it gives no
    // usable type, and the picture's kind is then told by its bytes.
    std::optional<std::string> mediaType;
    std::string bytes;
};

// Nothing for an address that is not a data: address or does not decode.
std::optional<DataAddress> dataAddress(std::string_view address);

} // namespace platform
