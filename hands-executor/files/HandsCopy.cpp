/*
 * Copies a source tree through the platform copier while an event callback writes down the items'
 * status, attributes and fingerprint as their copies start. The callback and handsCopy share one
 * HandsCopyRecord: the callback stores the reason for a stop there and answers quit, and handsCopy
 * turns that reason into a thrown Failure once the copier has returned. A folder is measured when
 * its copy starts and again around the copying of its own metadata, so a change in between ends
 * the copy. On success the record passes to the caller, which then owns it.
 */
#include "hands-executor/files/HandsCopy.h"

#include "hands-executor/files/AttributeSnapshot.h"
#include "hands-executor/files/CopyFailures.h"
#include "hands-executor/files/HandsCopySeam.h"
#include "hands-executor/files/FileFailures.h"
#include "hands-executor/files/NameProbes.h"
#include "hands-executor/files/Sidecars.h"
#include "hands-executor/files/Volumes.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/TreeCopy.h"
#include "platform/fs/VolumeCapabilities.h"

#include <ctime>

namespace hands {

namespace {

using platform::CopyAnswer;
using platform::CopyEvent;
using platform::CopyKind;
using platform::CopyStage;

platform::TimeStamp realTimeNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return {now.tv_sec, now.tv_nsec};
}

Failure folderChanged(const std::string& folder) {
    return Failure("action_failed", folder + " changed while the copy was being made; no original was removed by Vesk");
}

Failure folderUnchecked(const std::string& folder) {
    return Failure("action_failed",
                   folder + " could not be checked while the copy was being made; no original was removed by Vesk");
}

// Steers the copier: records every item as its copy starts, leaves out what must
// not be copied, and stops at the first error, change or cancel.
class CopyStatus {
public:
    explicit CopyStatus(HandsCopyRecord& record) : record_(record) {}

    // The order of the tests matters. An error is recorded even after a cancel, the skips come
    // before recordItem so that a left-out item has no entry in the record, and the folder checks
    // come last because they rely on what recordItem stored.
    CopyAnswer operator()(const CopyEvent& event) {
        if (event.stage == CopyStage::error) return recordError(event);
        if (!record_.generation.current()) {
            record_.stopped = true;
            return CopyAnswer::quit;
        }
        // A folder is announced twice, as `folder` before its contents and as `folderCleanup`
        // after them. The metadata watch spans the start and finish of both, while the skips and
        // the recording treat them differently.
        bool folderStage = event.kind == CopyKind::folder || event.kind == CopyKind::folderCleanup;
        if (event.kind == CopyKind::folder && event.stage == CopyStage::start) {
            if (auto name = handsVolumeMetadataDirectory(event.source, record_.volumeRoot)) {
                // The name and the full path are kept apart: the path is what recognises the same
                // folder again when its cleanup event arrives.
                record_.skippedVolumeMetadata.insert(*name);
                record_.skippedVolumeMetadataPaths.insert(event.source);
                return CopyAnswer::skip;
            }
        }
        // A skipped folder was never entered in copyingFolders, so without this its cleanup would
        // reach checkFolder, count as unchecked and stop the whole copy.
        if (event.kind == CopyKind::folderCleanup && record_.skippedVolumeMetadataPaths.contains(event.source))
            return CopyAnswer::skip;
        // Applies to files alone: a folder with a sidecar-like name is still copied.
        if (event.kind == CopyKind::file && event.stage == CopyStage::start && record_.skipSidecars &&
            handsIsSidecar(event.source))
            return CopyAnswer::skip;
        // The watch starts before recordItem reads the folder, so a change during that reading can
        // fire it too. Where no watch results, the finish below passes over it.
        if (folderStage && event.stage == CopyStage::start) record_.folderMetadataWatch = HandsWatch::create(event.source);
        // Recording at cleanup as well would list the folder twice and replace the first
        // measurement with a later one, which checkFolder would then compare with itself.
        if (event.kind != CopyKind::folderCleanup && event.stage == CopyStage::start) recordItem(event);
        if (event.kind == CopyKind::folderCleanup) {
            // On a failure here the watch is still running; handsCopy drops it after the copier
            // returns.
            if (auto failure = checkFolder(event)) return quitWith(*failure);
        }
        if (folderStage && event.stage == CopyStage::finish && record_.folderMetadataWatch) {
            bool fired = record_.folderMetadataWatch->end();
            record_.folderMetadataWatch.reset();
            if (fired) return quitWith(folderChanged(event.source));
        }
        return CopyAnswer::proceed;
    }

private:
    CopyAnswer recordError(const CopyEvent& event) {
        if (!record_.error)
            record_.error = HandsCopyError{event.error, event.source, event.copy, event.attribute, event.accessList};
        return CopyAnswer::quit;
    }

    CopyAnswer quitWith(Failure failure) {
        record_.checkFailure = std::move(failure);
        return CopyAnswer::quit;
    }

    // An item whose status cannot be read gets no entry. For a folder this surfaces later, when
    // checkFolder finds nothing under its path and answers that it could not be checked. The clock
    // is read before the status, so `started` does not come after the reading it belongs to.
    void recordItem(const CopyEvent& event) {
        platform::TimeStamp started = realTimeNow();
        auto before = handsFreshStatus(event.source);
        if (!before) return;
        // One reading of the attributes serves the Finder information and the fingerprint.
        auto attributes = handsAttributeReading(event.source);
        // Without a listing the Finder information is still tried by path, but the fingerprint
        // comes out as none.
        auto finderInfo = attributes ? handsFinderInfo(attributes->snapshot) : handsFinderInfo(event.source);
        record_.items.push_back({event.source, event.copy, *before, started, std::move(finderInfo),
                                 handsFingerprint(event.source, *before, attributes)});
        // An index rather than a pointer, because `items` may move its elements as it grows.
        if (event.kind == CopyKind::folder) record_.copyingFolders[event.source] = record_.items.size() - 1;
    }

    // A folder around the copying of its own metadata, after all its contents:
    // still the folder whose copy started, unchanged.
    std::optional<Failure> checkFolder(const CopyEvent& event) {
        // Runs at the start and at the finish of the cleanup, against the measurement taken when
        // the folder's copy began. A missing entry, status or fingerprint on either side counts as
        // unchecked, not as unchanged.
        auto entry = record_.copyingFolders.find(event.source);
        if (entry == record_.copyingFolders.end()) return folderUnchecked(event.source);
        const HandsCopyItem& item = record_.items[entry->second];
        auto now = handsFreshStatus(event.source);
        if (!now || !item.fingerprint) return folderUnchecked(event.source);
        auto fingerprint = handsFingerprint(event.source, *now);
        if (!fingerprint) return folderUnchecked(event.source);
        // handsUnchanged ignores a moved change time when the link counts differ, so the count is
        // compared first. A folder going from 4 links to 5 fails here, and with equal counts the
        // change time has to match as well.
        if (now->links != item.before.links || !handsUnchanged(*now, item.before) || *fingerprint != *item.fingerprint)
            return folderChanged(event.source);
        // The check at the start must leave the entry in place, since the one at the finish looks
        // it up again.
        if (event.stage == CopyStage::finish) record_.copyingFolders.erase(entry);
        return std::nullopt;
    }

    HandsCopyRecord& record_;
};

Failure copyErrorFailure(const HandsCopyError& error) {
    // A collision of names has its own Failure and goes first, because the general text below
    // would show it as a plain file error.
    if (auto collision = handsNameCollision(error)) return *collision;
    std::string message = "Could not copy";
    if (!error.path.empty()) message += " " + error.path;
    // The destination cannot keep all the item carries: stop rather than lose it.
    std::string volume = handsVolumeName(platform::parentPath(error.copy.empty() ? error.path : error.copy));
    if (!error.attribute.empty()) {
        message += " (" + volume + " refused its extended attribute " + error.attribute + ": " + handsFileError(error.code) + ")";
    } else if (error.accessList) {
        message += " (" + volume + " refused its access-control list: " + handsFileError(error.code) + ")";
    } else {
        message += " (" + handsFileError(error.code) + ")";
    }
    return Failure("action_failed", message + "; nothing was changed");
}

} // namespace

std::unique_ptr<HandsCopyRecord> handsCopy(const std::string& source, const std::string& copy, HandsGeneration generation,
                                           const std::optional<std::string>& volumeRoot) {
    using platform::volumeCapability::extendedAttributes;
    const std::string copyFolder = platform::parentPath(copy);
    // Only a plain `no` turns sidecar skipping on; with another answer the "._" files are copied
    // like other files.
    bool skipSidecars = handsVolumeCapability(source, extendedAttributes, false) == HandsAnswer::no;
    // The clash is looked for before the copier runs, so this Failure leaves nothing at `copy`.
    if (handsVolumeCapability(copyFolder, extendedAttributes, false) == HandsAnswer::no) {
        if (auto clash = handsSidecarClash(source, copyFolder, skipSidecars, generation, volumeRoot))
            throw handsSidecarClashFailure(*clash, handsVolumeName(copyFolder));
    }

    auto record = std::make_unique<HandsCopyRecord>(generation, skipSidecars, volumeRoot);
    CopyStatus status(*record);
    int answer = platform::copyTree(source, copy, [&status](const CopyEvent& event) {
        if (const auto& seam = handsCopySeam()) seam(event);
        return status(event);
    });
    // A quit between a start and its finish leaves the watch set, and it must not live on in the
    // record.
    record->folderMetadataWatch.reset();

    // A cancel outranks the other reasons: if the copier also reported an error, the caller still
    // gets the stop. Asking the generation again catches a cancel that came after the last event.
    if (record->stopped || !generation.current()) throw handsCopyStopped();
    if (record->checkFailure) throw *record->checkFailure;
    if (record->error) throw copyErrorFailure(*record->error);
    // Reached when the copier failed without an error event or a quit that left a reason in the
    // record.
    if (answer != 0) throw Failure("action_failed", "The copy failed (" + handsFileError(answer) + "); nothing was changed");
    return record;
}

} // namespace hands
