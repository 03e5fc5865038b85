/*
 * Puts typed bytes on a named pasteboard, lets the surface spool them and reads the written file
 * back. The optional path travels from spooled() into fileBytes() and fileSize(), so a refused
 * paste ends as an absent value and not as an error.
 */
#include "notch-surface/selfcheck/PasteProbes.h"

#include "notch-surface/surface/Surface.h"
#include "platform/fs/FileStatus.h"
#include "platform/ui/Pasteboard.h"

#include <fstream>
#include <sstream>

namespace notch::selfcheck {

// The board is looked up by name on each call, so all callers share its contents.
platform::Pasteboard& flavorsBoard() { return platform::Pasteboard::withName(flavorsBoardName); }
platform::Pasteboard& composeBoard() { return platform::Pasteboard::withName(composeBoardName); }

platform::Pasteboard& flavors(const FlavourList& list, platform::Pasteboard& board) {
    // Without this, flavours of the previous list would remain beside the new ones.
    board.clearContents();
    for (const auto& entry : list) board.setData(entry.bytes, entry.type);
    return board;
}

std::optional<std::string> spooled(Surface& surface, const FlavourList& list) {
    return surface.writePastedImage(flavors(list, flavorsBoard()));
}

std::vector<std::string> spoolPaths(const std::optional<std::string>& a, const std::optional<std::string>& b,
                                    const std::optional<std::string>& c) {
    std::vector<std::string> present;
    // Pointers avoid copying the optionals.
    for (const auto* path : {&a, &b, &c})
        if (*path) present.push_back(**path);
    return present;
}

std::vector<std::string> spoolableExtensions() {
    std::vector<std::string> extensions;
    for (const auto& flavor : Surface::spoolableFlavors) extensions.emplace_back(flavor.extension);
    return extensions;
}

std::optional<std::string> fileBytes(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A read that broke off gives no value, so partial contents are not mistaken for the file's.
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

std::optional<std::uint64_t> fileSize(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    auto status = platform::statusOf(*path, platform::FollowLinks::yes);
    // A negative size would turn into a huge number in the unsigned cast.
    if (!status.ok() || status->size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(status->size);
}

std::optional<platform::Json> jsonObject(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    auto parsed = platform::parseJsonLine(*bytes);
    // Valid JSON of another kind, such as [1], is refused too.
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

} // namespace notch::selfcheck
