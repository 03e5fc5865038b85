#pragma once

#include "platform/gfx/EmbeddedPicture.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What stands in the text of an embedded document, when it is measured, for what it
// embeds: the addresses it draws from, each written so that the renderer's parse of
// the document reads no level inside it again and decodes no picture.

// An empty document drawn at `extent`, or an address nothing is drawn from: what a
// picture stands as.
std::string standIn(const std::optional<PictureExtent>& extent);

// The address of XML holding `bytes`, in an attribute of a document whose own bytes
// are UTF-8 (`utf8`) or not: what an inclusion stands as.
std::string inclusionAddress(std::string_view bytes, bool utf8);

// The address of the element named `fragment` in a document holding `bytes`, as
// inclusionAddress writes it; nothing where the fragment holds what an attribute
// would read otherwise.
std::optional<std::string> referenceAddress(std::string_view bytes, bool utf8, std::string_view fragment);

} // namespace platform
