#include "hands-executor/files/Sweeps.h"

#include "hands-executor/files/FolderWalk.h"
#include "hands-executor/files/IntentRecord.h"
#include "hands-executor/files/PathRules.h"
#include "hands-executor/files/ReplacementSweep.h"
#include "hands-executor/files/ReservationRename.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/core/Text.h"
#include "platform/fs/AccessControl.h"
#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileOperations.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace hands {

namespace {

using platform::FileStatus;
using platform::TimeStamp;

bool isPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Born no earlier than the record and no later than its last write plus the window.
bool bornWithinWindow(const TimeStamp& born, const FileStatus& record) {
    const TimeStamp& recordBorn = *record.born;
    TimeStamp latest{record.modified.seconds + handsIntentWindowSeconds, record.modified.nanoseconds};
    return handsAtOrAfter(born.seconds, born.nanoseconds, recordBorn.seconds, recordBorn.nanoseconds) &&
           handsAtOrAfter(latest.seconds, latest.nanoseconds, born.seconds, born.nanoseconds);
}

// The item at the destination name is the empty item the record says was moved there.
// A rename keeps the inode, and the birth time tells a reused inode apart. Birth
// times alone are not enough: Linux stamps files from a coarse clock, so a
// placeholder made just after the item can carry exactly the item's birth time.
bool isMovedItem(const FileStatus& candidate, const HandsIntentMoved& moved) {
    if (candidate.kind() != moved.kind || candidate.inode != moved.inode) return false;
    if (!candidate.born) return true;
    return candidate.born->seconds == moved.seconds && candidate.born->nanoseconds == moved.nanoseconds;
}

bool removeIfEmptyPlaceholder(const std::string& path, const FileStatus& status) {
    if (status.isRegular()) return status.size == 0 && platform::removeFile(path) == 0;
    if (!status.isDirectory()) return false;
    auto names = handsEntries(path);
    return names && names->empty() && platform::removeFolder(path) == 0;
}

// What an interrupted reservation left at the record's destination name: removed
// when it is the empty placeholder, kept in every other case.
std::optional<std::string> clearCandidate(const std::string& folder, const std::vector<std::string>& listed,
                                          const FileStatus& record, const std::vector<std::string>& lines) {
    if (lines.empty() || !isPlainName(lines[0])) return std::nullopt;
    if (std::find(listed.begin(), listed.end(), lines[0]) == listed.end()) return std::nullopt;
    std::string candidate = platform::joinPath(folder, lines[0]);
    auto status = platform::statusOf(candidate);
    if (!status.ok() || status->uid != ::getuid()) return std::nullopt;

    auto moved = handsIntentMoved(lines.size() > 1 ? std::optional<std::string_view>(lines[1]) : std::nullopt);
    if (moved && moved->empty && isMovedItem(status.value(), *moved)) return std::nullopt;

    if (status->born && record.born) {
        if (!bornWithinWindow(*status->born, record)) return std::nullopt;
    } else if (!handsIsLeftoverReservation(candidate)) {
        // Without birth times the window cannot be judged: only the placeholder's own date tells.
        return std::nullopt;
    }
    if (!removeIfEmptyPlaceholder(candidate, status.value())) return std::nullopt;
    return candidate;
}

std::optional<std::string> sweepIntent(const std::string& folder, const std::vector<std::string>& listed,
                                       const std::string& name) {
    std::string recordPath = platform::joinPath(folder, name);
    auto status = platform::statusOf(recordPath);
    if (!status.ok() || !status->isRegular() || status->uid != ::getuid()) return std::nullopt;
    auto record = platform::openFile(recordPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!record.ok()) return std::nullopt;
    if (platform::lockExclusiveNow(record->get()) != 0) return std::nullopt; // a running operation holds it

    auto held = platform::statusOf(record->get());
    auto text = platform::readAll(record->get());
    std::vector<std::string> lines;
    if (text.ok() && platform::isValidUtf8(text.value())) lines = handsIntentLines(text.value());
    std::optional<std::string> removed;
    if (held.ok()) removed = clearCandidate(folder, listed, held.value(), lines);
    // A record that stays is unlocked and read again by the next sweep.
    static_cast<void>(platform::removeFile(recordPath));
    return removed;
}

// Removes items deepest first, the path itself last, unlocking and retrying once
// what refuses. False when the generation went stale first.
bool removeAll(const std::string& path, const std::optional<HandsGeneration>& generation) {
    auto items = handsWalk(path, std::nullopt);
    std::stable_sort(items.begin(), items.end(),
                     [](const std::string& a, const std::string& b) { return handsDepth(a) > handsDepth(b); });
    items.push_back(path);
    for (const auto& item : items) {
        if (generation && !generation->current()) return false;
        auto status = platform::statusOf(item);
        if (!status.ok()) continue;
        bool folder = status->isDirectory();
        if (handsRemoveOriginal(item, folder) == 0) continue;
        handsUnlockCopy(item);
        if (item != path) handsUnlockCopy(platform::parentPath(item));
        handsRemoveOriginal(item, folder);
    }
    return true;
}

// The landed move a staging folder records: the record alone in the folder,
// holding the source and the destination, each ended by a NUL.
std::optional<HandsInterruptedMove> landedRecord(const std::string& staging) {
    auto names = handsEntries(staging);
    if (!names || *names != std::vector<std::string>{handsLandedRecord}) return std::nullopt;
    std::string path = platform::joinPath(staging, handsLandedRecord);
    auto status = platform::statusOf(path);
    if (!status.ok() || !status->isRegular() || status->size > 65536) return std::nullopt;
    auto file = platform::openFile(path, O_RDONLY | O_CLOEXEC);
    if (!file.ok()) return std::nullopt;
    auto text = platform::readAll(file->get());
    if (!text.ok()) return std::nullopt;
    // Paths hold no NUL, so NULs end them.
    auto first = text->find('\0');
    if (first == std::string::npos || text->back() != '\0' || text->find('\0', first + 1) != text->size() - 1)
        return std::nullopt;
    HandsInterruptedMove move{text->substr(0, first), text->substr(first + 1, text->size() - first - 2)};
    if (move.source.empty() || move.destination.empty()) return std::nullopt;
    return move;
}

} // namespace

bool handsAtOrAfter(std::int64_t seconds, std::int64_t nanoseconds, std::int64_t otherSeconds, std::int64_t otherNanoseconds) {
    return seconds > otherSeconds || (seconds == otherSeconds && nanoseconds >= otherNanoseconds);
}

std::vector<std::string> handsSweepIntents(const std::string& folder) {
    std::vector<std::string> removed;
    auto names = handsEntries(folder);
    if (!names) return removed;
    for (const auto& name : *names) {
        if (!handsIsIntentName(name)) continue;
        if (auto placeholder = sweepIntent(folder, *names, name)) removed.push_back(std::move(*placeholder));
    }
    return removed;
}

void handsUnlockCopy(const std::string& path) {
    // Each step may help; the removal that follows tells whether they did.
    static_cast<void>(platform::setFileFlags(path, 0));
    static_cast<void>(platform::clearExtendedAccessControl(path));
    auto status = platform::statusOf(path);
    if (status.ok() && status->isDirectory()) static_cast<void>(platform::changeMode(path, (status->mode & 07777) | S_IRWXU));
}

int handsRemoveOriginal(const std::string& path, bool folder) {
    auto remove = [folder](const std::string& item) {
        return folder ? platform::removeFolder(item) : platform::removeFile(item);
    };
    int error = remove(path);
    if (error != ENOENT) return error;
    auto status = platform::statusOf(path);
    if (!status.ok()) return ENOENT;
    std::string name = platform::lastComponent(path);
    std::string composed = platform::precomposed(name);
    if (composed == name) return ENOENT;
    std::string other = platform::joinPath(platform::parentPath(path), composed);
    auto otherStatus = platform::statusOf(other);
    if (!otherStatus.ok() || otherStatus->device != status->device || otherStatus->inode != status->inode) return ENOENT;
    return remove(other);
}

bool handsRemoveStaging(const std::string& path, std::optional<HandsGeneration> generation) {
    if (!platform::statusOf(path).ok()) return true;
    for (int pass = 0; pass < 2; ++pass)
        if (!removeAll(path, generation)) return false;
    return !platform::statusOf(path).ok();
}

std::vector<HandsInterruptedMove> handsSweepStaging(const std::string& folder, HandsGeneration generation) {
    std::vector<HandsInterruptedMove> interrupted;
    auto names = handsEntries(folder);
    if (!names) return interrupted;
    for (const auto& name : *names) {
        if (handsIsWorkingName(handsReplacePrefix, name) && generation.current()) handsSweepReplacement(folder, name);
        if (!handsIsStagingName(name)) continue;
        if (!generation.current()) return interrupted;
        std::string staging = platform::joinPath(folder, name);
        auto status = platform::statusOf(staging);
        if (!status.ok() || !status->isDirectory() || status->uid != ::getuid()) continue;
        auto held = platform::openFolder(staging);
        if (!held.ok()) continue;
        int lock = platform::lockExclusiveNow(held->get());
        if (lock != 0 && lock != EOPNOTSUPP) continue; // a running move holds it
        if (auto landed = landedRecord(staging)) interrupted.push_back(std::move(*landed));
        for (int pass = 0; pass < 2 && platform::statusOf(staging).ok(); ++pass)
            if (!removeAll(staging, generation)) return interrupted;
        auto& leftovers = handsLeftovers();
        if (platform::statusOf(staging).ok() && generation.current() &&
            std::find(leftovers.begin(), leftovers.end(), staging) == leftovers.end())
            leftovers.push_back(staging);
    }
    return interrupted;
}

std::vector<std::string>& handsLeftovers() {
    static std::vector<std::string> leftovers;
    return leftovers;
}

} // namespace hands
