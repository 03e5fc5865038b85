#include "hands-executor/files/Volumes.h"

#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/FileFailures.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/Volume.h"
#include "platform/fs/VolumeCapabilities.h"

#include <map>
#include <mutex>

namespace hands {

namespace {

// Answers worked out so far, by volume, set and bit. Asked from the work queue
// and from the threads that check a move's files ahead of its removal run.
struct KnownCapabilities {
    std::mutex lock;
    std::map<std::string, HandsAnswer> answers;
};

KnownCapabilities& handsVolumeCapabilities() {
    static KnownCapabilities known;
    return known;
}

std::string cacheKey(const platform::VolumeInfo& volume, std::uint32_t bit, bool format) {
    return volume.mountPoint + "|" + std::to_string(volume.fsid[0]) + "|" + std::to_string(volume.fsid[1]) + "|" +
           (format ? "format" : "interfaces") + "|" + std::to_string(bit);
}

HandsAnswer askVolume(const std::string& mountPoint, std::uint32_t bit, bool format) {
    auto record = platform::volumeCapabilities(mountPoint);
    if (!record) return HandsAnswer::unknown;
    int set = format ? platform::volumeCapability::formatSet : platform::volumeCapability::interfacesSet;
    if (!(record->valid[set] & bit)) return HandsAnswer::unknown;
    return (record->capabilities[set] & bit) ? HandsAnswer::yes : HandsAnswer::no;
}

} // namespace

const std::set<std::string>& handsVolumeMetadataNames() {
    static const std::set<std::string> names = {".fseventsd", ".Spotlight-V100", ".Trashes", ".TemporaryItems",
                                                ".DocumentRevisions-V100"};
    return names;
}

std::optional<std::string> handsVolumeRoot(const std::string& path) {
    auto status = platform::statusOf(path);
    if (!status.ok()) throw handsSystemCallFailure(status.error());
    if (!status->isDirectory()) return std::nullopt;
    auto volume = platform::volumeOf(path);
    if (!volume.ok()) throw handsSystemCallFailure(volume.error());
    auto mount = platform::statusOf(volume->mountPoint);
    if (!mount.ok()) throw handsSystemCallFailure(mount.error());
    if (mount->device != status->device || mount->inode != status->inode) return std::nullopt;
    return volume->mountPoint;
}

std::optional<std::string> handsVolumeMetadataDirectory(const std::string& path, const std::optional<std::string>& root) {
    if (!root) return std::nullopt;
    std::string name = platform::lastComponent(path);
    if (!handsVolumeMetadataNames().contains(name)) return std::nullopt;
    if (!handsSameEntry(platform::parentPath(path), *root)) return std::nullopt;
    auto status = platform::statusOf(path);
    if (!status.ok() || !status->isDirectory()) return std::nullopt;
    return name;
}

HandsAnswer handsVolumeCapability(const std::string& path, std::uint32_t bit, bool format) {
    auto volume = platform::volumeOf(path);
    if (!volume.ok()) return HandsAnswer::unknown;
    auto key = cacheKey(volume.value(), bit, format);
    auto& known = handsVolumeCapabilities();
    {
        std::lock_guard guard(known.lock);
        if (auto kept = known.answers.find(key); kept != known.answers.end()) return kept->second;
    }
    HandsAnswer answer = askVolume(volume->mountPoint, bit, format);
    std::lock_guard guard(known.lock);
    known.answers.emplace(key, answer);
    return answer;
}

HandsAnswer handsRenamesExclusively(const std::string& path) {
    return handsVolumeCapability(path, platform::volumeCapability::exclusiveRename, false);
}

bool handsKeepsHidden(const std::string& path) {
    return handsVolumeCapability(path, platform::volumeCapability::hiddenFiles, true) == HandsAnswer::yes;
}

void handsForgetVolumeCapabilities() {
    auto& known = handsVolumeCapabilities();
    std::lock_guard guard(known.lock);
    known.answers.clear();
}

} // namespace hands
