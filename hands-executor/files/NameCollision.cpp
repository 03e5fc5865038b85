/*
 * Explains an EEXIST from a copy by finding which entry already holds the refused name. It takes
 * the identity behind the copy path, then searches the destination folder for an entry of another
 * spelling with that same identity. Anything that cannot be read on the way ends the search
 * without a failure.
 */
#include "hands-executor/files/NameCollision.h"

#include "hands-executor/files/FolderWalk.h"
#include "hands-executor/files/NameProbes.h"
#include "hands-executor/files/PathRules.h"
#include "platform/core/Text.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include <cerrno>

namespace hands {

std::optional<Failure> handsNameCollision(const HandsCopyError& error) {
    if (error.code != EEXIST || error.path.empty() || error.copy.empty()) return std::nullopt;
    std::string name = platform::lastComponent(error.path);
    std::string sourceFolder = platform::parentPath(error.path);
    std::string copyFolder = platform::parentPath(error.copy);
    std::string volume = handsVolumeName(copyFolder);

    auto holder = platform::statusOf(error.copy); // what already holds the name there
    if (!holder.ok()) return std::nullopt;
    auto entries = handsEntries(copyFolder);
    if (!entries) return std::nullopt;
    for (const auto& entry : *entries) {
        // The identical spelling is a plain clash with an existing item, not two names taken as
        // one.
        if (handsSameSpelling(entry, name)) continue;
        auto status = platform::statusOf(platform::joinPath(copyFolder, entry));
        // Device and inode prove the match: with "Readme" in place, the path ending in "README"
        // reaches the inode of "Readme".
        if (!status.ok() || status->device != holder->device || status->inode != holder->inode) continue;
        std::string why = platform::lowercased(entry) == platform::lowercased(name)
                              ? "which does not tell upper and lower case apart"
                              : "which takes the two spellings as one name";
        return Failure("names_collide", entry + " and " + name + " in " + sourceFolder + " would be one name on " + volume +
                                            ", " + why + "; nothing was changed");
    }
    return std::nullopt;
}

} // namespace hands
