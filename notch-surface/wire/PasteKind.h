#pragma once

#include "notch-surface/wire/RawValues.h"

#include <string_view>

namespace notch {

// What a paste into the compose field carries, in order of precedence: files
// travel to the host as a drop, an image is stored and dropped, text is typed.
enum class PasteKind { files, image, text, nothing };

inline constexpr RawNames<PasteKind, 4> pasteKindNames{{
    {PasteKind::files, "files"},
    {PasteKind::image, "image"},
    {PasteKind::text, "text"},
    {PasteKind::nothing, "nothing"},
}};

constexpr PasteKind classifyPaste(bool hasFileUrls, bool hasSpoolableImage, bool hasText) {
    if (hasFileUrls) return PasteKind::files;
    if (hasSpoolableImage) return PasteKind::image;
    if (hasText) return PasteKind::text;
    return PasteKind::nothing;
}

inline std::string_view rawValue(PasteKind kind) { return rawNameOf(pasteKindNames, kind); }

} // namespace notch
