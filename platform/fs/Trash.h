#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The desktop's trash, laid out as freedesktop.org trash folders are,
// so that file managers and trash-cli see and restore the items: the home trash
// ($XDG_DATA_HOME/Trash) for items on the home trash's volume, and the volume's
// own ".Trash/$uid" or ".Trash-$uid" at its top folder for items elsewhere. Each
// item goes under "files" with a unique name and a "<name>.trashinfo" under "info"
// naming where it was and when it was deleted.

struct TrashAnswer {
    std::optional<std::string> trashPath; // where the item now is, on success
    std::string message;                  // what went wrong, otherwise

    bool ok() const { return trashPath.has_value(); }
};

// Moves the item at `path` (a final symbolic link itself, never what it points to)
// into the trash of its volume, stamping it deleted at `deletedAt` (wall seconds).
// Never copies: an item whose volume has no usable trash stays where it is.
// `restoreTo` names the place a restore should put it back (an absolute path on
// the same volume) when that is not where it lies now.
TrashAnswer moveToTrash(const std::string& path, double deletedAt, const std::optional<std::string>& restoreTo = std::nullopt);

// The home trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when that is
// unset or not absolute. Empty when there is no home folder either.
std::string homeTrashFolder();

// The number `moveToTrash` gives an item whose name the trash already holds
// ("name 2", "name 3"...): 1 when `isFree(1)`, else one just past a run of taken
// numbers, found by doubling and then halving, so that a trash holding thousands of
// items of one name costs a few dozen looks rather than one per item. 0 when none
// is left.
int freeTrashNumber(const std::function<bool(int)>& isFree);

// The text of an info file: the original path (percent-encoded) and the local time.
std::string trashInfoText(const std::string& originalPath, double deletedAt);

} // namespace platform
