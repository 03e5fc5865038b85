#pragma once

#include "platform/core/Json.h"

#include <cstdint>

namespace hands {

// The most bytes "read_text" decodes in one call, and its default.
inline constexpr std::int64_t handsReadTextLimit = 65536;

// "read_text": one window of a UTF-8 text file that never cuts a character, with
// where it began and ended, so a caller pages through by passing "nextOffset" back.
// Reads at most limit + 4 bytes whatever the file's size; keeps no state.
platform::Json handsFilesReadText(const platform::Json& files);

} // namespace hands
