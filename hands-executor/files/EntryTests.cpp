/*
 * Answers questions about paths from status lookups made anew on each call, so an answer holds
 * only for that moment. A failed lookup makes the path tests false, except handsGone, which looks
 * at the error number.
 */
#include "hands-executor/files/EntryTests.h"

#include <cerrno>

namespace hands {

using platform::FollowLinks;
using platform::statusOf;

bool handsIsFolder(const std::string& path) {
    auto status = statusOf(path, FollowLinks::yes);
    return status.ok() && status->isDirectory();
}

bool handsTaken(const std::string& path) { return statusOf(path).ok(); }

bool handsGone(const std::string& path) {
    auto status = statusOf(path);
    return !status.ok() && (status.error() == ENOENT || status.error() == ENOTDIR);
}

bool handsSameEntry(const std::string& a, const std::string& b) {
    auto first = statusOf(a);
    auto second = statusOf(b);
    if (!first.ok() || !second.ok()) return false;
    if (first->device != second->device || first->inode != second->inode) return false;
    // A file with two links gives false even when a and b are the same path, since a second name
    // cannot be ruled out.
    return first->isDirectory() || first->links == 1;
}

bool handsHidden(const platform::FileStatus& status) { return (status.flags & handsHiddenFlag) != 0; }

} // namespace hands
