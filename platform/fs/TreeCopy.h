#pragma once

#include <functional>
#include <string>

namespace platform {

// A copier of files and folder trees that reports every item to a status
// callback and lets it steer the copy.
//
// For a folder: `folder` `start` (before it is made), `folder` `finish` (made,
// its contents not yet copied), then every item inside, then `folderCleanup`
// `start` and `finish` around the copying of the folder's own metadata. For any
// other item: `file` `start`, then `file` `finish` once data and metadata are
// copied. A step that fails is reported as `error` of that item's kind.
enum class CopyKind { file = 1, folder = 2, folderCleanup = 3 };
enum class CopyStage { start = 1, finish = 2, error = 3 };
// `skip` at a start leaves the item out (a folder with everything in it; at a
// clean-up start, the folder's metadata); `quit` ends the whole copy.
enum class CopyAnswer { proceed = 0, skip = 1, quit = 2 };

struct CopyEvent {
    CopyKind kind;
    CopyStage stage;
    const std::string& source;
    const std::string& copy;
    int error = 0;           // with `error`: the error number
    std::string attribute;   // with `error`: an extended attribute the destination refused
    bool accessList = false; // with `error`: the destination refused the access-control list
};

using CopyStatusCallback = std::function<CopyAnswer(const CopyEvent&)>;

// Copies the item at `source` to `copy`, a folder with all it holds. Never
// replaces anything: every item, the first and those inside, is created
// exclusively. Symbolic links are copied as links and never followed. Copies
// data, owner (where allowed), permission bits, user extended attributes, access
// lists and times (see copyMetadata). Gives 0, the error number of the step that
// failed when the callback quit there, or ECANCELED when it quit otherwise.
[[nodiscard]] int copyTree(const std::string& source, const std::string& copy, const CopyStatusCallback& callback);

} // namespace platform
