#include "hands-executor/files/MoveVerbs.h"

#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/MoveAcrossVolumes.h"
#include "hands-executor/files/PathRules.h"
#include "hands-executor/files/RenameOnVolume.h"
#include "hands-executor/files/ReplaceFile.h"
#include "hands-executor/files/ReservationRename.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/files/Volumes.h"
#include "hands-executor/protocol/HandsFields.h"
#include "hands-executor/protocol/PathText.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/core/Text.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include <exception>

namespace hands {

using platform::Json;

namespace {

constexpr const char* detailKeys[] = {"to", "kept", "partial", "leftover"};

// Before anything is renamed into a folder whose volume cannot rename
// exclusively, what earlier crashes left there is cleared.
void sweepIfReserving(const std::string& folder) {
    if (handsRenamesExclusively(folder) != HandsAnswer::no) return;
    for (auto& path : handsSweepIntents(folder)) handsCleared().push_back(std::move(path));
}

Json failureEntry(const std::string& path, const Failure& failure) {
    Json entry = {{"path", path}, {"message", textWithPathBytes(failure.message)}};
    if (handsMoveFailureCodes().contains(failure.code)) entry["code"] = failure.code;
    if (failure.detail && failure.detail->is_object()) {
        for (const char* key : detailKeys)
            if (failure.detail->contains(key)) entry[key] = (*failure.detail)[key];
    }
    for (const char* key : {"to", "leftover"})
        if (entry.contains(key) && entry[key].is_string()) entry[key] = pathText(entry[key].get<std::string>());
    return entry;
}

Json pathTexts(const std::vector<std::string>& paths) {
    Json texts = Json::array();
    for (const auto& path : paths) texts.push_back(pathText(path));
    return texts;
}

bool replacing(bool replace, const std::string& destination) { return replace && handsTaken(destination); }

// The items of one "move" request as they are handled.
struct MoveReport {
    Json moved = Json::array();
    Json failures = Json::array();
    Json copied = Json::array();
    Json replaced = Json::array();

    // An error that ends the whole request names what was already done, so
    // nothing moved goes unreported.
    Failure endedPartWay(const std::string& what) const {
        std::string done;
        auto add = [&done](const Json& entry) {
            done += (done.empty() ? "" : ", ") + entry["from"].get<std::string>() + " to " + entry["to"].get<std::string>();
        };
        for (const auto& entry : moved) add(entry);
        for (const auto& entry : copied) add(entry);
        Json detail = {{"moved", moved}};
        if (!copied.empty()) detail["copied"] = copied;
        return Failure("action_failed", what + "; the move stopped there, after these items had already moved: " + done,
                       std::nullopt, detail);
    }
    bool anyDone() const { return !moved.empty() || !copied.empty(); }
};

// A move of this item into this place was ended after its copy took its name, and
// the copy is still there: the retry says what that move left instead of only
// finding the name taken.
std::optional<Failure> interruptedBefore(const std::string& source, const std::string& destination,
                                         const std::vector<HandsInterruptedMove>& interrupted) {
    if (!handsTaken(destination)) return std::nullopt;
    for (const auto& move : interrupted) {
        if (move.source != source || move.destination != destination) continue;
        return Failure("original_kept",
                       "An earlier move of this item was stopped after its copy was put on its name at " + destination +
                           ", while the original at " + source +
                           " was being removed: what is left there may be partial and was not all checked against the "
                           "copy; keep both until they are compared. Nothing was changed now",
                       std::nullopt, Json{{"to", destination}, {"kept", "stopped"}});
    }
    return std::nullopt;
}

// `given` is the source as the request wrote it, which the report repeats;
// `path` is where it leads ("~" expanded).
void moveOne(const std::string& given, const std::string& path, const std::string& toDir, bool replace,
             const std::vector<HandsInterruptedMove>& interrupted, HandsGeneration generation, const platform::Clock& clock,
             MoveReport& report) {
    std::string source = handsMoveEntryPath(path);
    if (!generation.current()) {
        report.failures.push_back(Json{{"path", given}, {"message", "cancelled"}, {"code", "cancelled"}});
        return;
    }
    try {
        auto root = handsVolumeRoot(source);
        std::string destination = platform::joinPath(toDir, platform::lastComponent(root ? *root : source));
        if (root) {
            auto skipped = handsMoveAcrossVolumes(source, destination, generation, true);
            report.copied.push_back(Json{{"from", given}, {"to", pathText(destination)}, {"skipped", skipped}});
            return;
        }
        if (auto earlier = interruptedBefore(source, destination, interrupted)) throw *earlier;
        if (replacing(replace, destination))
            handsReplaceFile(source, std::nullopt, destination, generation, clock, report.replaced);
        else
            handsMoveNoClobber(source, destination, generation);
        report.moved.push_back(Json{{"from", given}, {"to", pathText(destination)}});
    } catch (const Failure& failure) {
        report.failures.push_back(failureEntry(given, failure));
    }
}

void checkOneName(const std::string& name) {
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name == "." || name == "..")
        throw invalid("name must be one file name");
}

// Only the letter case or spelling of the name changes: both name one entry.
bool isItself(const std::string& path, const std::string& renamed) {
    auto item = platform::statusOf(path);
    auto there = platform::statusOf(renamed);
    return item.ok() && there.ok() && item->device == there->device && item->inode == there->inode;
}

} // namespace

void handsMoveNoClobber(const std::string& source, const std::string& destination, HandsGeneration generation) {
    if (platform::precomposed(source) == platform::precomposed(destination))
        throw Failure("destination_exists", "That item already has that name there; nothing was changed");
    auto status = platform::statusOf(source);
    if (!status.ok()) throw handsSystemCallFailure(status.error());
    if (status->flags & handsLockedFlags)
        throw Failure("action_failed", "That item is locked (Finder's Locked, or a system lock); nothing was changed");
    if (!handsRenameOnVolume(source, destination, std::nullopt)) handsMoveAcrossVolumes(source, destination, generation, false);
}

Json handsFilesMove(const Json& files, HandsGeneration generation, const platform::Clock& clock) {
    handsFields(files, handsFilesKeys("move"));
    bool replace = boolean(member(files, "replace"), "replace", false);
    const Json* from = member(files, "from");
    if (!from || !from->is_array() || from->empty()) throw invalid("from must be a nonempty array");
    std::vector<std::pair<std::string, std::string>> sources; // as given, and where it leads
    for (const auto& element : *from) {
        std::string path = absolutePath(&element, "from");
        sources.emplace_back(element.get<std::string>(), std::move(path));
    }
    std::string toDir = absolutePath(member(files, "toDir"), "toDir");
    if (!handsIsFolder(toDir)) throw Failure("action_failed", "toDir is not a folder");

    handsCleared().clear();
    handsLeftovers().clear();
    sweepIfReserving(toDir);
    auto interrupted = handsSweepStaging(toDir, generation);

    MoveReport report;
    for (const auto& [given, path] : sources) {
        try {
            moveOne(given, path, toDir, replace, interrupted, generation, clock, report);
        } catch (const std::exception& error) {
            if (!report.anyDone()) throw;
            throw report.endedPartWay(error.what());
        }
    }
    Json result = {{"moved", report.moved}, {"failures", report.failures}};
    if (!report.copied.empty()) result["copied"] = report.copied;
    if (!report.replaced.empty()) result["replaced"] = report.replaced;
    if (!handsCleared().empty()) result["cleared"] = pathTexts(handsCleared());
    if (!handsLeftovers().empty()) result["leftovers"] = pathTexts(handsLeftovers());
    return result;
}

Json handsFilesRename(const Json& files, HandsGeneration generation, const platform::Clock& clock) {
    handsFields(files, handsFilesKeys("rename"));
    bool replace = boolean(member(files, "replace"), "replace", false);
    std::string path = absolutePath(member(files, "path"), "path");
    std::string name = pathBytes(string(member(files, "name"), "name", false));
    checkOneName(name);
    // The folder the item is in: a "/" that ends the path is no component of its own.
    std::string item = path;
    while (item.size() > 1 && item.back() == '/') item.pop_back();
    std::string folder = platform::parentPath(item);
    std::string renamed = platform::joinPath(folder, name);

    handsCleared().clear();
    sweepIfReserving(folder);
    handsSweepStaging(folder, generation);
    Json replaced = Json::array();
    try {
        if (replace && handsTaken(renamed) && !isItself(path, renamed))
            handsReplaceFile(path, std::nullopt, renamed, generation, clock, replaced);
        else
            handsMoveNoClobber(path, renamed, generation);
    } catch (const Failure& failure) {
        if (failure.code == "left_behind" || failure.code == "original_kept" || failure.code == "names_collide")
            throw Failure("action_failed", failure.message);
        throw;
    }
    Json result = {{"from", pathText(path)}, {"to", pathText(renamed)}};
    if (!replaced.empty()) result["replaced"] = replaced;
    if (!handsCleared().empty()) result["cleared"] = pathTexts(handsCleared());
    return result;
}

} // namespace hands
