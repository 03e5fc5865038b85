/*
 * Finds out whether a copied folder's real "._" files would collide with the sidecars the
 * destination volume makes for other items. Rather than predict how that volume compares names, it
 * tries them there: each source folder with such files gets a probe folder, where the "._" files
 * are created first and each item's sidecar name is tried after. A name that already exists is a
 * clash, and the first one found ends the search. The generation is checked between steps, and a
 * cancel removes the probe folder before it is thrown.
 */
#include "hands-executor/files/Sidecars.h"

#include "hands-executor/files/CopyFailures.h"
#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/FolderWalk.h"
#include "hands-executor/files/NameProbes.h"
#include "hands-executor/files/PathRules.h"
#include "hands-executor/files/Volumes.h"
#include "platform/core/Text.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "platform/fs/NameFolding.h"

#include <algorithm>
#include <cerrno>

namespace hands {

namespace {

bool exists(const std::string& path) { return platform::statusOf(path).ok(); }

std::vector<std::string> foldersToExamine(const std::string& source, const std::optional<std::string>& volumeRoot) {
    // The source itself is put first because the walk gives only what lies beneath it.
    std::vector<std::string> folders{source};
    for (const auto& item : handsWalk(source, volumeRoot)) {
        auto status = platform::statusOf(item);
        if (status.ok() && status->isDirectory()) folders.push_back(item);
    }
    return folders;
}

// The names the copy will write into the folder: its metadata folders left out at a volume root.
std::vector<std::string> copiedNames(const std::string& folder, const std::vector<std::string>& listed,
                                     const std::optional<std::string>& volumeRoot) {
    std::vector<std::string> names;
    for (const auto& name : listed)
        if (!handsVolumeMetadataDirectory(platform::joinPath(folder, name), volumeRoot)) names.push_back(name);
    return names;
}

// The real "._" files among them; with skipSidecars, those that are sidecars of
// an item beside them are not copied as files and cannot collide.
std::vector<std::string> dotUnderscoreFiles(const std::string& folder, const std::vector<std::string>& names, bool skipSidecars) {
    std::vector<std::string> files;
    for (const auto& name : names) {
        if (!handsIsDotUnderscore(name)) continue;
        // Dropping the first two characters gives the main item: "._a.txt" belongs to "a.txt". It
        // is looked up on the source volume, by that volume's own idea of equal names.
        if (skipSidecars && exists(platform::joinPath(folder, name.substr(2)))) continue;
        files.push_back(name);
    }
    return files;
}

// Removes the probe folder before a cancel is reported.
class Probe {
public:
    // No destructor removes the folder, so every way out of the code using a probe has to call
    // remove() first, as checkGeneration() does before it throws.
    Probe(std::string folder, HandsGeneration generation) : folder_(std::move(folder)), generation_(generation) {}

    const std::string& folder() const { return folder_; }
    std::vector<std::string>& created() { return created_; }

    void checkGeneration() {
        if (generation_.current()) return;
        remove();
        throw handsCopyStopped();
    }
    void remove() { handsRemoveProbe(folder_, created_); }

private:
    std::string folder_;
    HandsGeneration generation_;
    std::vector<std::string> created_;
};

// The candidates that look most like the sidecar's name come first.
std::optional<std::string> collidingFile(Probe& probe, const std::string& sidecar, const std::string& probeIn) {
    // A copy is reordered, so the list that remove() works from keeps its order.
    std::vector<std::string> candidates = probe.created();
    std::string folded = platform::looselyFolded(sidecar);
    std::stable_partition(candidates.begin(), candidates.end(),
                          [&](const std::string& name) { return platform::looselyFolded(name) == folded; });
    for (const auto& candidate : candidates) {
        probe.checkGeneration();
        if (handsTakesName(candidate, sidecar, probeIn)) return candidate;
    }
    // The clash still stands when no single file can be named; the failure message then speaks of
    // a file without its name.
    return std::nullopt;
}

// Take a folder holding "A.txt" and "._a.txt", going to a volume that ignores case. The first loop
// creates "._a.txt"; the second tries "._A.txt" for "A.txt", gets EEXIST, and the result names
// "._a.txt" as the file and "A.txt" as the item.
std::optional<HandsSidecarClash> examine(const std::string& folder, const std::vector<std::string>& names,
                                         const std::vector<std::string>& files, const std::string& probeIn,
                                         HandsGeneration generation) {
    auto made = handsMakeProbeFolder(probeIn);
    if (!made.ok())
        throw Failure("action_failed",
                      "Could not check the names in " + folder + " (" + handsFileError(made.error()) + "); nothing was changed");
    Probe probe(made.value(), generation);
    for (const auto& name : files) {
        probe.checkGeneration();
        // Only names really created are listed. One that fails because an earlier file already
        // took it changes nothing, since the name is occupied either way.
        if (handsCreateProbeFile(platform::joinPath(probe.folder(), name)) == 0) probe.created().push_back(name);
    }
    for (const auto& name : names) {
        if (name.starts_with("._")) continue;
        probe.checkGeneration();
        std::string sidecar = "._" + name;
        std::string sidecarPath = platform::joinPath(probe.folder(), sidecar);
        int error = handsCreateProbeFile(sidecarPath);
        // The sidecar is removed at once so that it cannot block a later one. With items "A" and
        // "a" on a volume that ignores case, a remaining "._A" would make "._a" look like a clash
        // with a real file.
        if (error == 0) {
            // It lies in the probe folder, which goes as a whole.
            static_cast<void>(platform::removeFile(sidecarPath));
            continue;
        }
        // Other errors, such as a name grown too long by the two added characters, say nothing
        // about a collision, so the item is passed over.
        if (error != EEXIST) continue;
        auto attributes = collidingFile(probe, sidecar, probeIn);
        // The search above comes first because it may throw on a cancel, having removed the folder
        // itself.
        probe.remove();
        return HandsSidecarClash{attributes, name, folder};
    }
    probe.remove();
    return std::nullopt;
}

} // namespace

bool handsIsSidecar(const std::string& path) {
    std::string name = platform::lastComponent(path);
    if (!handsIsDotUnderscore(name)) return false;
    return exists(platform::joinPath(platform::parentPath(path), name.substr(2)));
}

std::optional<HandsSidecarClash> handsSidecarClash(const std::string& source, const std::string& probeIn, bool skipSidecars,
                                                   HandsGeneration generation, const std::optional<std::string>& volumeRoot) {
    auto status = platform::statusOf(source);
    // A single file brings no neighbours along, so nothing can collide.
    if (!status.ok() || !status->isDirectory()) return std::nullopt;
    for (const auto& folder : foldersToExamine(source, volumeRoot)) {
        if (!generation.current()) throw handsCopyStopped();
        auto listed = handsEntries(folder);
        if (!listed) continue;
        auto names = copiedNames(folder, *listed, volumeRoot);
        auto files = dotUnderscoreFiles(folder, names, skipSidecars);
        // Without real "._" files nothing can clash, so most of the work, and any writing to the
        // destination, is spared for such folders.
        if (files.empty()) continue;
        if (auto clash = examine(folder, names, files, probeIn, generation)) return clash;
    }
    return std::nullopt;
}

Failure handsSidecarClashFailure(const HandsSidecarClash& clash, const std::string& volume) {
    std::string message =
        clash.attributes ? *clash.attributes + " in " + clash.folder : "A file of the person's in " + clash.folder;
    message += " has the name " + volume + " gives " + clash.item + "'s extended attributes";
    // An identical name needs no explanation. "._a.txt" against "A.txt" differs only in case and
    // gets the first clause; spellings that still differ in lower case, such as composed and
    // decomposed accents, get the second.
    if (clash.attributes && *clash.attributes != "._" + clash.item) {
        if (platform::lowercased(*clash.attributes) == platform::lowercased("._" + clash.item))
            message += " (" + volume + " does not tell upper and lower case apart)";
        else
            message += " (" + volume + " takes the two spellings as one name)";
    }
    return Failure("names_collide", message + ", so the two cannot both go there; nothing was changed");
}

} // namespace hands
