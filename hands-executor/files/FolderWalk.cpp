/*
 * Lists one folder or everything beneath it. The walk keeps the folders still to be entered on its
 * own stack, so a deep tree costs memory there and not call depth.
 */
#include "hands-executor/files/FolderWalk.h"

#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/Volumes.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

namespace hands {

std::optional<std::vector<std::string>> handsEntries(const std::string& folder) {
    auto names = platform::folderEntries(folder);
    if (!names.ok()) return std::nullopt;
    return std::move(names.value());
}

namespace {

bool isSkippedMetadata(const std::string& folder, const std::string& name, const std::string& child,
                       const std::optional<std::string>& volumeRoot) {
    // The name is tested first, so only the few names in the set cost status lookups.
    if (!volumeRoot || !handsVolumeMetadataNames().contains(name)) return false;
    // The same name deeper in the tree is an ordinary item, and so is a file or link with that
    // name at the root.
    if (!handsSameEntry(folder, *volumeRoot)) return false;
    auto status = platform::statusOf(child);
    return status.ok() && status->isDirectory();
}

} // namespace

std::vector<std::string> handsWalk(const std::string& folder, const std::optional<std::string>& volumeRoot) {
    std::vector<std::string> items;
    std::vector<std::string> stack{folder};
    while (!stack.empty()) {
        std::string current = std::move(stack.back());
        stack.pop_back();
        auto names = handsEntries(current);
        if (!names) continue;
        for (const auto& name : *names) {
            std::string child = platform::joinPath(current, name);
            if (isSkippedMetadata(current, name, child, volumeRoot)) continue;
            // With folders a and b listed in that order, the result is a, b, b's children, then
            // a's: a folder comes before its contents.
            items.push_back(child);
            auto status = platform::statusOf(child);
            if (status.ok() && status->isDirectory()) stack.push_back(child);
        }
    }
    return items;
}

} // namespace hands
