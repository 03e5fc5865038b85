#pragma once

#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hands {

// The most bytes "read_text" decodes in one call, and its default.
inline constexpr std::int64_t handsReadTextLimit = 65536;

// "read_text": one window of a UTF-8 text file that never cuts a character, with
// where it began and ended, so a caller pages through by passing "nextOffset" back.
// Reads at most limit + 4 bytes whatever the file's size; keeps no state.
platform::Json handsFilesReadText(const platform::Json& files);

// Which bytes of a read window to decode: `skip` bytes that finish a character cut
// by the window's start, then up to `end`, so no character is cut by the limit.
struct HandsTextWindow {
    std::size_t skip = 0;
    std::size_t end = 0;
};
// `bytes` are what was read (at most limit + 4); none when they cannot be UTF-8 text.
std::optional<HandsTextWindow> handsTextWindow(std::string_view bytes, std::size_t limit);

} // namespace hands
