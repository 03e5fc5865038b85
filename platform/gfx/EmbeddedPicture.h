#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct PictureExtent {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t pixels() const { return width * height; }
};

// What an SVG renderer draws of bytes it embeds with `mediaType` (none: the kind is
// told by the bytes), as it draws them: with the system's picture loaders, the one
// the type names as they match types (without regard to case), else the one their
// own reading of the bytes picks.
struct EmbeddedKind {
    // A picture, of the size its header gives.
    std::optional<PictureExtent> picture;
    // An SVG document, which their SVG loader reads whole before it tells its size:
    // it is first read as one (embeddedDocumentExtent then gives its size).
    bool document = false;
    // Bytes without a type that may be a document: handed to no loader before they
    // are read as one, and then told by embeddedKindOnceRead.
    bool unread = false;
};
// None of these: bytes no loader takes, which are drawn as nothing.
EmbeddedKind embeddedKind(std::string_view bytes, const std::optional<std::string>& mediaType);
// The kind of bytes without a type, told by the loaders' own reading of them.
EmbeddedKind embeddedKindOnceRead(std::string_view bytes);

// Whether the renderer reads the size of the document that `head` (a document's
// start, closed after its root element's start tag) is drawn at from that tag
// alone: a width and a height in lengths it reads as written, or a view box. Where
// it does not, the size is that of what the document draws.
bool sizeFixedByRoot(const std::string& head);

// The size their SVG loader draws `document` at, which parses it but draws none of
// it. Nothing when it would not draw it.
std::optional<PictureExtent> embeddedDocumentExtent(std::string_view document);

} // namespace platform
