/*
 * Removes the originals of a copied tree, deepest first, each only after it has been compared with
 * its copy at the final place. run() waits out fresh time stamps, starts checks of regular files
 * ahead, then handles the items in order. What must stay goes through keep(), which notes the
 * reason and marks the folders above it, so that those folders later accept the leftover entry.
 * Items that stay merely because removal was refused or a hidden mark was lost may get a second
 * look before the answer. A cancel is thrown as Stopped from any depth and caught in run().
 */
#include "hands-executor/files/RemoveCopied.h"

#include "hands-executor/files/AttributeSnapshot.h"
#include "hands-executor/files/CheckAhead.h"
#include "hands-executor/files/ClockTick.h"
#include "hands-executor/files/DeferredClose.h"
#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/FolderWalk.h"
#include "hands-executor/files/MoveSeam.h"
#include "hands-executor/files/PathRules.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/files/Volumes.h"
#include "platform/fs/FileOperations.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <numeric>
#include <set>

namespace hands {

namespace {

using platform::FileStatus;

// Seconds added beyond the tick, so that a wait does not end right on its edge.
constexpr double tickMargin = 0.05;

std::string identity(const FileStatus& status) { return std::to_string(status.device) + ":" + std::to_string(status.inode); }

// Tells whether the path still names the same object; contents and times are not compared.
bool sameIdentity(const FileStatus& a, const FileStatus& b) {
    return a.device == b.device && a.inode == b.inode && a.kind() == b.kind();
}

// A change within one tick of a recorded time stamp may not move it: checks wait
// until such stamps lie a tick in the past.
void raiseDeadline(double& deadline, double stamp, double tick, double now) {
    // With a tick of 0.01, a stamp of 100.000 seen at 100.004 moves the deadline to 100.06. A
    // stamp in the future, or a tick of zero, adds no wait.
    if (tick > 0 && stamp <= now && now < stamp + tick) deadline = std::max(deadline, stamp + tick + tickMargin);
}

// The run's answer on a cancel, carried out of nested steps.
struct Stopped {};

// Serves one run() call: claims, kept entries and staying items accumulate and are not reset. The
// copy record is held by reference and must outlive the object.
class RemovalRun {
public:
    RemovalRun(const HandsCopyRecord& record, const std::string& source, const std::string& staged, const std::string& to,
               HandsGeneration generation)
        : record_(record), top_(source), staged_(staged), to_(to), generation_(generation) {}

    HandsRemoval run() {
        try {
            // Comes before the checks, because they compare time stamps, and a stamp still within
            // its tick could hide a change.
            waitForRecordedStamps();
            std::vector<std::size_t> order = deepestFirst();
            checkAhead(order);
            for (std::size_t index : order) {
                // Asked before each item, so a cancel leaves the remaining originals in place.
                checkGeneration();
                removeItem(index);
            }
            if (kept_->any() && !kept_->holdsMore()) secondLook();
        } catch (const Stopped&) {
            return HandsRemoval::stopped(removedAny_);
        }
        // With nothing noted, the items were removed or had already gone. The top path is still
        // asked, since something may stand there, and then the answer must not be "removed".
        if (!kept_->any()) {
            if (!handsTaken(top_)) return HandsRemoval::removed();
            kept_->note("not_removable", handsStillThereWords(top_), top_);
        }
        return HandsRemoval::keptItems(kept_, removedAny_);
    }

private:
    // A folder left in place, with what the second look needs to judge it: the status from the
    // copy record and the names found at the first look, against which new arrivals show.
    struct StayingFolder {
        std::string source;
        std::string landed;
        FileStatus before;
        std::vector<std::string> names;
        bool hadInvisible = false;
        std::optional<HandsFingerprint> fingerprint;
    };
    // An item other than a folder that stays. `before` is its status from the copy record and
    // `kept` the one taken when it was set aside; the second look compares with both. `watch` may
    // be null.
    struct Stay {
        std::string source;
        FileStatus before;
        FileStatus kept;
        std::unique_ptr<HandsWatch> watch;
        std::string landed;
        HandsHiddenLoss loss = HandsHiddenLoss::notKept;
        bool hadInvisible = false;
        bool unhidden = false;
        std::optional<HandsFingerprint> fingerprint;
    };
    // Points into stayingFolders_, so that vector must not grow while these are in use. `at` is
    // the time just before the status was read.
    struct LookedAt {
        const StayingFolder* folder;
        FileStatus status;
        double at;
        bool root;
    };

    void checkGeneration() const {
        if (!generation_.current()) throw Stopped{};
    }

    // Measured once for each device and reused, so the first path seen on a device answers for the
    // others there.
    double tick(const FileStatus& status, const std::string& path) {
        auto found = ticks_.find(status.device);
        if (found == ticks_.end()) found = ticks_.emplace(status.device, handsClockTick(path)).first;
        return found->second;
    }

    bool showsArrivals(const FileStatus& status, const std::string& path) {
        auto found = arrivals_.find(status.device);
        if (found == arrivals_.end()) found = arrivals_.emplace(status.device, handsStatusShowsArrivals(path)).first;
        return found->second;
    }

    void waitUntil(double deadline, double now) const {
        // A wait that reports failure is treated as a cancel.
        if (deadline > now && !handsWaitUntil(deadline, generation_)) throw Stopped{};
    }

    void waitForRecordedStamps() {
        double now = handsNow();
        double deadline = now;
        for (const auto& item : record_.items) {
            // Folders are left out here: removing their entries moves their stamps anyway, and
            // waitForStayingFolders deals with them later.
            if (!item.before.isRegular()) continue;
            double itemTick = tick(item.before, item.source);
            raiseDeadline(deadline, handsSeconds(item.before.modified), itemTick, now);
            raiseDeadline(deadline, handsSeconds(item.before.changed), itemTick, now);
        }
        // One wait up to the latest deadline covers all the files.
        waitUntil(deadline, now);
    }

    std::vector<std::size_t> deepestFirst() const {
        std::vector<std::size_t> order(record_.items.size());
        std::iota(order.begin(), order.end(), 0);
        // Depth is the number of slashes: "/s/d/f" has 3 and goes before "/s/d" with 2, so a
        // folder's entries are dealt with before the folder. Equal depths stay in the record's
        // order.
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return handsDepth(record_.items[a].source) > handsDepth(record_.items[b].source);
        });
        return order;
    }

    // Records the message and marks every folder from the item's up to the top
    // source item as leading to something kept.
    void keep(const std::string& kind, const std::string& words, const std::string& path) {
        kept_->note(kind, words, path);
        std::string current = path;
        // For top "/s/top" and path "/s/top/d/f", this records "f" under "/s/top/d" and "d" under
        // "/s/top". The folder checks later accept just these leftovers and do not take them for
        // new entries.
        while (current.size() > top_.size()) {
            auto slash = current.rfind('/');
            if (slash == std::string::npos || slash == 0) break;
            std::string folder = current.substr(0, slash);
            keptEntries_[folder].insert(current.substr(slash + 1));
            current = std::move(folder);
        }
    }

    void keepVerdict(const HandsCheck& check, const std::string& path) {
        // A verdict without words is no reason to keep anything, so nothing is noted.
        if (auto words = handsKeptWords(check, path)) keep(words->first, words->second, path);
    }

    bool keptHere(const std::set<std::string>& kept, const std::string& name) const {
        if (kept.contains(name)) return true;
        // When the copy skipped sidecars, "._photo" has no record item of its own; it is expected
        // in the folder as long as "photo" is kept.
        if (record_.skipSidecars && handsIsDotUnderscore(name)) return kept.contains(name.substr(2));
        return false;
    }

    // Swaps the staging prefix for the final one: with staged "/d/tmp" and to "/d/new", "/d/tmp/a"
    // becomes "/d/new/a". The copy path must start with the staging path, which callers test
    // first.
    std::string landedPath(const HandsCopyItem& item) const { return to_ + item.copy.substr(staged_.size()); }

    // Every regular file that may have its own copy is checked ahead, in the order
    // the run reaches them.
    void checkAhead(const std::vector<std::size_t>& order) {
        std::vector<HandsCheckAhead::File> files;
        // An item left without an index has no check made ahead and is examined when its turn
        // comes.
        aheadIndex_.assign(record_.items.size(), std::nullopt);
        for (std::size_t index : order) {
            const HandsCopyItem& item = record_.items[index];
            // Removing one name of a file changes its other names' status, and a watch
            // made ahead would take that for a change: such files are checked in turn.
            if (!item.before.isRegular() || item.before.links > 1 || !item.copy.starts_with(staged_)) continue;
            aheadIndex_[index] = files.size();
            files.push_back({item.source, item.before, landedPath(item), handsHiddenLoss(record_, item.copy),
                             handsHadInvisible(item.finderInfo)});
        }
        // Asked before the list is moved into the checker, after which its size can no longer be
        // relied on.
        std::size_t threads = HandsCheckAhead::threadsToUse(files.size());
        ahead_ = std::make_unique<HandsCheckAhead>(std::move(files), generation_, threads);
    }

    void removeItem(std::size_t index) {
        const HandsCopyItem& item = record_.items[index];
        // Taken first, in order, even when the item is not removed below.
        std::optional<HandsCheckAhead::Answer> checked;
        if (aheadIndex_[index]) checked = ahead_->take(*aheadIndex_[index]);
        auto now = platform::statusOf(item.source);
        if (!now.ok()) return; // already gone: neither removed nor kept
        // Another object now stands at the path; it was never copied, so it must stay.
        if (!sameIdentity(now.value(), item.before)) return keep("changed", handsReplacedWords(item.source), item.source);
        auto landed = claimCopy(item);
        if (!landed) return keep("unchecked", handsNoOwnCopyWords(item.source), item.source);
        if (item.before.isDirectory())
            removeFolder(item, now.value(), *landed);
        else
            removeOther(item, std::move(checked));
    }

    // The item's own copy at its final place: its status, or none.
    std::optional<FileStatus> claimCopy(const HandsCopyItem& item) {
        if (!item.copy.starts_with(staged_)) return std::nullopt;
        auto landed = platform::statusOf(landedPath(item));
        if (!landed.ok() || landed->kind() != item.before.kind()) return std::nullopt;
        std::string copyIdentity = identity(landed.value());
        std::string sourceIdentity = identity(item.before);
        // Each copy answers for one source object. Hard links to one source may share a copy, but
        // when two different files ended up as one, the second finds the claim taken and is kept.
        auto [claim, fresh] = claims_.try_emplace(copyIdentity, sourceIdentity);
        if (!fresh && claim->second != sourceIdentity) return std::nullopt;
        return landed.value();
    }

    // True means a reason has been noted and the caller must leave the item alone.
    bool fingerprintSpeaks(const std::string& path, const std::optional<HandsFingerprint>& fingerprint) {
        auto verdict = handsFingerprintMoved(path, fingerprint);
        if (!verdict || !handsKeptWords(*verdict, path)) return false;
        keepVerdict(*verdict, path);
        return true;
    }

    void removeFolder(const HandsCopyItem& item, const FileStatus& now, const FileStatus& landedStatus) {
        const std::string& source = item.source;
        if (fingerprintSpeaks(source, item.fingerprint)) return;
        auto names = handsEntries(source);
        if (!names) return keepVerdict(HandsCheck::unreadable(false), source);
        const std::set<std::string> kept = keptEntries_[source];
        for (const auto& name : *names) {
            checkGeneration();
            // The entries below were handled earlier, so any name still here that was not kept
            // appeared after the copy and has no copy.
            if (!keptHere(kept, name)) return keep("changed", handsGainedWords(source), source);
        }
        std::string landed = landedPath(item);
        auto sourceAttributes = handsAttributes(source);
        if (!sourceAttributes) return keepVerdict(HandsCheck::unreadable(false), source);
        auto copyAttributes = handsAttributes(landed);
        if (!copyAttributes) return keepVerdict(HandsCheck::unreadable(true), source);

        bool sourceHidden = handsHidden(now);
        bool copyHidden = handsHidden(landedStatus);
        bool matched = handsSameAttributes(*sourceAttributes, *copyAttributes, sourceHidden && copyHidden);
        // Any difference beyond what handsLostOnlyInvisible accepts keeps the folder; that one
        // case is judged further down.
        if (!matched && !handsLostOnlyInvisible(*sourceAttributes, *copyAttributes))
            return keepVerdict(HandsCheck::differs(), source);

        bool hadInvisible = handsHadInvisible(item.finderInfo);
        StayingFolder staying{source, landed, item.before, *names, hadInvisible, item.fingerprint};
        // A missing hidden mark counts as lost only where the copy's place is able to keep one.
        bool markLost = sourceHidden && !copyHidden && handsKeepsHidden(landed);
        // The copy record shows no invisible flag at copy time, so the difference arose in the
        // source since then.
        if (!matched && !hadInvisible) return keepVerdict(HandsCheck::changed(), source);
        if (markLost || !matched) {
            keepVerdict(HandsCheck::unhidden(handsHiddenLoss(record_, item.copy)), source);
            stayingFolders_.push_back(std::move(staying));
            return;
        }
        // These names were all found to be kept ones, each with its own reason, so the folder
        // stays without another message.
        if (!names->empty()) {
            stayingFolders_.push_back(std::move(staying));
            return;
        }
        // Asked again right before the removal, because the folder may have changed while the
        // attributes were being compared.
        if (fingerprintSpeaks(source, item.fingerprint)) return;
        removeOriginal(source, true, [&](int error) {
            // Systems report a folder that is not empty with either code. The listing above was
            // empty, so something has arrived since; that is final and needs no second look.
            if (error == ENOTEMPTY || error == EEXIST) return keep("changed", handsGainedWords(source), source);
            keep("not_removable", handsRemovalFailedWords(source, error), source);
            stayingFolders_.push_back(std::move(staying));
        });
    }

    // A regular file may come with its check made ahead; the rest are checked here.
    void removeOther(const HandsCopyItem& item, std::optional<HandsCheckAhead::Answer> ahead) {
        const std::string& source = item.source;
        std::string landed = landedPath(item);
        HandsHiddenLoss loss = handsHiddenLoss(record_, item.copy);
        bool hadInvisible = handsHadInvisible(item.finderInfo);
        HandsCheckAhead::Answer checked;
        // A check made ahead stands only under its watch; without one it is made
        // again now, as close to the removal as it can be.
        if (ahead && ahead->watch)
            checked = std::move(*ahead);
        else if (item.before.isRegular())
            checked = HandsCheckAhead::check({source, item.before, landed, loss, hadInvisible}, generation_);
        else
            checked.verdict = handsCheckOriginal(source, item.before, landed, loss, hadInvisible, generation_, &checked.reading);
        auto watch = std::move(checked.watch);
        HandsSourceReading reading = std::move(checked.reading);
        HandsCheck verdict = checked.verdict;
        // Handled before any other verdict, so that a cancelled check is not noted as a reason to
        // keep the item.
        if (verdict.kind == HandsCheck::Kind::stopped) throw Stopped{};
        if (verdict.kind == HandsCheck::Kind::same || verdict.kind == HandsCheck::Kind::unhidden) {
            // Under a watch, a change after the check's own reading still shows when the
            // watch ends below, so the fingerprint may be measured on that reading.
            auto fingerprint = watch ? handsFingerprintMoved(source, item.fingerprint, reading)
                                     : handsFingerprintMoved(source, item.fingerprint);
            // A fingerprint that has something to say overrides the verdict of the content check.
            if (fingerprint) verdict = *fingerprint;
        }
        // This watch goes on guarding the item while it stays, so it is only asked here and not
        // ended.
        if (verdict.kind == HandsCheck::Kind::unhidden && watch && watch->fired()) verdict = HandsCheck::changed();
        // Ending the watch gives its last word just before the removal: a file changed since its
        // check is kept.
        if (verdict.kind == HandsCheck::Kind::same && watch && watch->end()) verdict = HandsCheck::changed();

        Stay stay{source, item.before, {}, nullptr, landed, loss, hadInvisible, false, item.fingerprint};
        if (verdict.kind != HandsCheck::Kind::same) {
            keepVerdict(verdict, source);
            // Only an item with a lost hidden mark is set aside for the second look; with the
            // other verdicts the reason already stands.
            if (verdict.kind == HandsCheck::Kind::unhidden) {
                stay.unhidden = true;
                stay.watch = std::move(watch);
                keepStaying(std::move(stay));
            }
            return;
        }
        bool removed = removeOriginal(source, false, [&](int error) {
            keep("not_removable", handsRemovalFailedWords(source, error), source);
            // The check's own watch has ended by now, so a refused file gets a fresh one, as long
            // as the limit allows.
            if (item.before.isRegular() && openWatches_ < handsKeptWatchLimit) stay.watch = HandsWatch::create(source);
            keepStaying(std::move(stay));
        });
        // Holding the file open made the removal only take its name; the last close
        // frees its blocks, apart from the checks of the next items.
        if (removed) closer_.close(std::move(reading.descriptor));
    }

    // True when the item went.
    template <class Refused>
    bool removeOriginal(const std::string& path, bool folder, Refused refused) {
        // The caller's handler decides what a refusal means. Only a success sets removedAny_,
        // which tells a stopped or partial run whether the source is still whole.
        int error = handsRemoveOriginal(path, folder);
        if (error != 0) {
            refused(error);
            return false;
        }
        removedAny_ = true;
        handsReachedMoveStep(HandsMoveStep::removed, path);
        return true;
    }

    void keepStaying(Stay stay) {
        auto status = platform::statusOf(stay.source);
        if (!status.ok()) return; // gone: nothing stays
        if (stay.watch) {
            // Beyond the limit the item still stays on the list but loses its watch; the second
            // look then has to rely on its status.
            if (openWatches_ >= handsKeptWatchLimit) {
                stay.watch->end();
                stay.watch.reset();
            } else {
                ++openWatches_;
            }
        }
        // The baseline for the second look, taken after the failed removal or the lost mark was
        // noted.
        stay.kept = status.value();
        stays_.push_back(std::move(stay));
    }

    // A staying folder looked at again: its status when nothing new speaks
    // against it, else none (and the reason is kept).
    std::optional<FileStatus> lookAgain(const StayingFolder& folder) {
        auto now = platform::statusOf(folder.source);
        if (!now.ok()) {
            // An item that has since disappeared is reported as gone, so that the answer need not
            // name it as staying.
            if (handsGone(folder.source)) kept_->went(folder.source);
            return std::nullopt;
        }
        if (now->device != folder.before.device || now->inode != folder.before.inode || !now->isDirectory()) {
            keep("changed", handsReplacedWords(folder.source), folder.source);
            return std::nullopt;
        }
        if (fingerprintSpeaks(folder.source, folder.fingerprint)) return std::nullopt;
        auto names = handsEntries(folder.source);
        if (!names) {
            keepVerdict(HandsCheck::unreadable(false), folder.source);
            return std::nullopt;
        }
        for (const auto& name : *names) {
            // Only names that were not there at the first look count; entries that have gone since
            // are no objection.
            if (std::find(folder.names.begin(), folder.names.end(), name) == folder.names.end()) {
                keep("changed", handsGainedWords(folder.source), folder.source);
                return std::nullopt;
            }
        }
        auto sourceAttributes = handsAttributes(folder.source);
        if (!sourceAttributes) {
            keepVerdict(HandsCheck::unreadable(false), folder.source);
            return std::nullopt;
        }
        auto copyAttributes = handsAttributes(folder.landed);
        auto copyStatus = platform::statusOf(folder.landed);
        if (!copyAttributes || !copyStatus.ok()) {
            keepVerdict(HandsCheck::unreadable(true), folder.source);
            return std::nullopt;
        }
        bool bothHidden = handsHidden(now.value()) && handsHidden(copyStatus.value());
        if (handsSameAttributes(*sourceAttributes, *copyAttributes, bothHidden)) return now.value();
        if (!handsLostOnlyInvisible(*sourceAttributes, *copyAttributes)) {
            keepVerdict(HandsCheck::differs(), folder.source);
            return std::nullopt;
        }
        // Same rule as in removeFolder: the lost flag is tolerated only if the copy record shows
        // that the source had it.
        if (!folder.hadInvisible) {
            keepVerdict(HandsCheck::changed(), folder.source);
            return std::nullopt;
        }
        return now.value();
    }

    // Only failed removals and lost hidden marks keep items: before the answer
    // says the copy holds everything, look once more at what stays.
    void secondLook() {
        waitForStayingFolders();
        std::vector<LookedAt> looked;
        for (const auto& folder : stayingFolders_) {
            checkGeneration();
            // Taken before the folder is read, so lookAgainAtFolder errs towards a change having
            // been possible after the reading.
            double at = handsNow();
            if (auto status = lookAgain(folder)) {
                // A parent on another device means the folder is the root of a mounted volume.
                auto above = platform::statusOf(folder.source + "/..");
                looked.push_back({&folder, *status, at, above.ok() && above->device != status->device});
            }
        }
        std::vector<Stay*> watched;
        for (auto& stay : stays_) {
            checkGeneration();
            if (!lookAgainAt(stay)) continue;
            watched.push_back(&stay);
        }
        // Folders are asked a second time because entries may have arrived while the items were
        // being examined.
        for (const auto& entry : looked) {
            checkGeneration();
            lookAgainAtFolder(entry);
        }
        // The watches end last, so a change made to a watched item during all the looks above
        // still shows.
        for (Stay* stay : watched) {
            bool fired = stay->watch->end();
            if (!fired) continue;
            // Gone is gone; a source that cannot be examined otherwise is
            // looked at again, and kept as changed when that fails too.
            if (!platform::statusOf(stay->source).ok() && handsGone(stay->source)) {
                kept_->went(stay->source);
                continue;
            }
            auto again = platform::statusOf(stay->source);
            // The same object, or one whose status cannot be read, is kept as changed; a different
            // object is kept as replaced.
            if (!again.ok() || sameIdentity(again.value(), stay->before))
                keepVerdict(HandsCheck::changed(), stay->source);
            else
                keep("changed", handsReplacedWords(stay->source), stay->source);
        }
    }

    void waitForStayingFolders() {
        double now = handsNow();
        double deadline = now;
        for (const auto& folder : stayingFolders_) {
            // Read afresh, since removing entries has just moved these folders' stamps and the
            // recorded ones no longer tell.
            auto status = platform::statusOf(folder.source);
            if (!status.ok()) continue;
            double stamp = std::max(handsSeconds(status->modified), handsSeconds(status->changed));
            raiseDeadline(deadline, stamp, tick(status.value(), folder.source), now);
        }
        waitUntil(deadline, now);
    }

    static void endWatch(Stay& stay) {
        if (stay.watch) stay.watch->end();
    }

    // One staying item looked at again. True when it still has a watch whose end
    // must be asked after the folders were looked at.
    bool lookAgainAt(Stay& stay) {
        bool fired = stay.watch && stay.watch->fired();
        auto now = handsFreshStatus(stay.source);
        if (!now) {
            endWatch(stay);
            if (handsGone(stay.source)) kept_->went(stay.source);
            return false;
        }
        if (!sameIdentity(*now, stay.before)) {
            endWatch(stay);
            keep("changed", handsReplacedWords(stay.source), stay.source);
            return false;
        }
        HandsCheck verdict = HandsCheck::same();
        if (fired || !handsUnchanged(*now, stay.kept)) {
            verdict = HandsCheck::changed();
        } else if (now->links != stay.kept.links || stay.kept.links != stay.before.links) {
            // A different link count may come from this very run removing another name of the same
            // file, so the item is compared with its copy again instead of being called changed.
            verdict = handsCheckOriginal(stay.source, *now, stay.landed, stay.loss, stay.hadInvisible, generation_);
            if (verdict.kind == HandsCheck::Kind::stopped) throw Stopped{};
            // The lost mark was noted when the item was set aside; repeating it would add nothing.
            if (verdict.kind == HandsCheck::Kind::unhidden && stay.unhidden) verdict = HandsCheck::same();
        }
        if (verdict.kind == HandsCheck::Kind::same || verdict.kind == HandsCheck::Kind::unhidden) {
            if (auto fingerprint = handsFingerprintMoved(stay.source, stay.fingerprint)) verdict = *fingerprint;
        }
        // The watch is ended at once, because the reason is now settled and secondLook need not
        // ask it.
        if (handsKeptWords(verdict, stay.source)) {
            endWatch(stay);
            keepVerdict(verdict, stay.source);
            return false;
        }
        return stay.watch != nullptr;
    }

    void lookAgainAtFolder(const LookedAt& entry) {
        const StayingFolder& folder = *entry.folder;
        auto now = platform::statusOf(folder.source);
        if (!now.ok()) {
            if (handsGone(folder.source)) kept_->went(folder.source);
            return;
        }
        double folderTick = tick(now.value(), folder.source);
        double stamp = std::max(handsSeconds(entry.status.modified), handsSeconds(entry.status.changed));
        // With a stamp of 100.00 and a tick of 0.01, a reading at 100.005 is recent: a later
        // change could carry the same stamp. A reading at 100.2 is not.
        bool recent = folderTick > 0 && entry.at < stamp + folderTick;
        // An unchanged status is trusted only when it was not recent, the folder is no mount root
        // and the volume shows arrivals in it; otherwise the folder is read in full again.
        if (recent || entry.root || !showsArrivals(now.value(), folder.source) || !handsUnchanged(now.value(), entry.status))
            lookAgain(folder);
        else
            fingerprintSpeaks(folder.source, folder.fingerprint);
    }

    const HandsCopyRecord& record_;
    const std::string top_;
    const std::string staged_;
    const std::string to_;
    const HandsGeneration generation_;

    // Shared because the answer carries it on after the run has ended.
    std::shared_ptr<HandsKept> kept_ = std::make_shared<HandsKept>();
    // By folder path: the names of entries that are kept or lead to something kept.
    std::map<std::string, std::set<std::string>> keptEntries_;
    // From a copy's device and inode to those of the source object it stands for.
    std::map<std::string, std::string> claims_;
    std::map<std::uint64_t, double> ticks_;
    std::map<std::uint64_t, bool> arrivals_;
    bool removedAny_ = false;
    std::vector<StayingFolder> stayingFolders_;
    std::vector<Stay> stays_;
    // Counts the watches handed over to stays_, held against handsKeptWatchLimit.
    int openWatches_ = 0;
    std::vector<std::optional<std::size_t>> aheadIndex_; // by item: its place among the files checked ahead
    std::unique_ptr<HandsCheckAhead> ahead_;
    // Last, so that it goes first: every close handed over ends before the run's answer.
    HandsDeferredClose closer_;
};

} // namespace

HandsRemoval handsRemoveCopied(const HandsCopyRecord& record, const std::string& source, const std::string& staged,
                               const std::string& to, HandsGeneration generation) {
    return RemovalRun(record, source, staged, to, generation).run();
}

} // namespace hands
