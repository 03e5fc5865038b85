#pragma once

#include "hands-executor/files/HandsFingerprint.h"
#include "hands-executor/files/HandsWatch.h"
#include "hands-executor/files/NameCollision.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/protocol/Failure.h"
#include "platform/fs/FileStatus.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hands {

// One source item as its copy started.
struct HandsCopyItem {
    std::string source;
    std::string copy;
    platform::FileStatus before; // the source's status then
    platform::TimeStamp started; // the real-time clock then
    std::optional<std::string> finderInfo;
    std::optional<HandsFingerprint> fingerprint;
};

// What one copy saw of every source item as its copy started, and why it stopped.
// The keeping steps and the removal of the source items after landing read it.
struct HandsCopyRecord {
    HandsCopyRecord(HandsGeneration generation, bool skipSidecars, std::optional<std::string> volumeRoot)
        : generation(generation), volumeRoot(std::move(volumeRoot)), skipSidecars(skipSidecars) {}

    const HandsGeneration generation;
    const std::optional<std::string> volumeRoot; // metadata folders directly inside it are left out
    std::set<std::string> skippedVolumeMetadata;
    std::set<std::string> skippedVolumeMetadataPaths;
    // The source volume keeps no extended attributes natively: its "._" files are
    // sidecars, left out as files.
    const bool skipSidecars;
    std::optional<HandsCopyError> error; // the first error; later ones never replace it
    bool stopped = false;
    std::vector<HandsCopyItem> items;                  // in copy order, a folder before its contents
    std::map<std::string, std::size_t> copyingFolders; // source path of a folder being copied -> its item
    std::unique_ptr<HandsWatch> folderMetadataWatch;
    std::optional<Failure> checkFailure;
    std::set<std::string> hiddenRefused;
    std::set<std::string> hiddenLocked;
};

// Copies the file or folder tree at `source` to `copy` (a free name in an existing
// folder), never replacing anything and copying symbolic links as links, and
// records every item as its copy started. A folder that changes while it is
// copied, a cancel, two names the destination takes as one, and an extended
// attribute the destination refuses each stop the copy with a Failure; a partial
// copy may then be left at `copy` for the caller to remove. The source is never
// written.
std::unique_ptr<HandsCopyRecord> handsCopy(const std::string& source, const std::string& copy, HandsGeneration generation,
                                           const std::optional<std::string>& volumeRoot);

} // namespace hands
