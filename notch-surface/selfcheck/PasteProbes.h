#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Pasteboard;
}

namespace notch {
class Surface;
}

// The pasteboard writers and file readers of the paste checks. The checks use
// two private pasteboards of their own, never the general one; nothing here
// records a check.
namespace notch::selfcheck {

inline constexpr std::string_view flavorsBoardName = "com.vesk.selftest.flavors";
inline constexpr std::string_view composeBoardName = "com.vesk.selftest.compose";
// The pasteboard the flavour lists go on, and the one that carries text for the live compose row.
platform::Pasteboard& flavorsBoard();
platform::Pasteboard& composeBoard();

// What a check puts on a pasteboard: bytes under one type.
struct Flavour {
    std::string type;
    std::string bytes;
};
using FlavourList = std::vector<Flavour>;

// Clears the pasteboard, then sets each entry's bytes for its type in list order.
platform::Pasteboard& flavors(const FlavourList& list, platform::Pasteboard& board);
// The list on the flavours board, spooled by the surface: the written file's path, or none.
std::optional<std::string> spooled(Surface& surface, const FlavourList& list);

// The present paths, in order; the disk is not asked.
std::vector<std::string> spoolPaths(const std::optional<std::string>& a, const std::optional<std::string>& b,
                                    const std::optional<std::string>& c);
// The extension of every spoolable flavour, in the surface's order.
std::vector<std::string> spoolableExtensions();

// A file's contents or size, when the path is present and readable.
std::optional<std::string> fileBytes(const std::optional<std::string>& path);
std::optional<std::uint64_t> fileSize(const std::optional<std::string>& path);
// The bytes parsed as a JSON object, when they are one.
std::optional<platform::Json> jsonObject(const std::optional<std::string>& bytes);

} // namespace notch::selfcheck
