/*
 * Keeps the newest known reaction mark for each message id, writes those marks into payload rows
 * and decides when a badge may burst. Live messages enter through accept() and marks saved in
 * payloads through learn(); both compare revisions, so a known mark is not replaced by an older
 * one until reset(). project() copies the known marks back into the rows, and rows() gathers ids
 * and marks under row keys. A burst needs an entry in `arrivals_`, which is made only for ids in
 * `mounted_`, so setMounted() has to follow what is on screen. present() joins the steps: accept,
 * rebuild, consume the arrival, burst.
 */
#include "notch-surface/surface/AssistantReactionStore.h"

#include "platform/core/RunLoop.h"

#include <unordered_set>

namespace notch {
namespace {

// How long a temporary badge over a painted bubble stays for its burst.
constexpr double temporaryBadgeSeconds = 0.9;

// Gives null both for a value that is not an object and for a missing key. The pointer leads into
// `object`, so it is good only until that object is changed.
const platform::Json* member(const platform::Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The list is taken whole or not at all: ["a", 3] gives no list, not ["a"]. An empty array is a
// valid, empty list, which callers can tell from an absent one.
std::optional<std::vector<std::string>> stringList(const platform::Json* value) {
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(value->size());
    for (const auto& entry : *value) {
        if (!entry.is_string()) return std::nullopt;
        out.push_back(entry.get<std::string>());
    }
    return out;
}

// An empty array passes. One entry of another kind rejects the whole list.
bool isObjectList(const platform::Json* value) {
    if (!value || !value->is_array()) return false;
    for (const auto& entry : *value) {
        if (!entry.is_object()) return false;
    }
    return true;
}

bool isUserRow(const platform::Json& row) {
    const auto* who = member(row, "who");
    return who && who->is_string() && who->get_ref<const std::string&>() == "user";
}

// A row's message ids: its "messageIds", else (history rows only) its string "id".
std::vector<std::string> rowIds(const platform::Json& row, bool historyRow) {
    // A readable "messageIds" wins even when it is empty, so such a row has no ids and its "id" is
    // not tried.
    if (auto ids = stringList(member(row, "messageIds"))) return *ids;
    if (historyRow) {
        const auto* id = member(row, "id");
        if (id && id->is_string()) return {id->get<std::string>()};
    }
    return {};
}

// The exact text `wire` writes for a revision: no sign, no leading zero.
bool isWireRevision(const std::string& text, std::int64_t revision) {
    // The first character is tested as well as the value, so "07" does not count as the wire text
    // for 7 even if it reads as the same number.
    return !text.empty() && text[0] >= '1' && text[0] <= '9' && readRevision(text) == revision;
}

platform::Json listOrNone(const platform::Json* value) { return value && value->is_array() ? *value : platform::Json::array(); }

} // namespace

// Returns a mark only when the caller has something to show: a new revision, or a known one whose
// arrival is still owed. Anything refused, older or repeated gives nothing.
std::optional<AssistantReactionMark> AssistantReactionStore::accept(const platform::Json& message) {
    const auto* project = member(message, "projectThread");
    if (project && project->is_boolean() && project->get<bool>()) return std::nullopt;
    const auto* object = member(message, "assistantReaction");
    if (!object || !object->is_object()) return std::nullopt;
    std::optional<std::string> outer;
    if (const auto* id = member(message, "messageId"); id && id->is_string()) outer = id->get<std::string>();
    auto mark = AssistantReactionMark::from(*object, outer);
    if (!mark) return std::nullopt;

    auto old = known_.find(mark->messageId);
    // An older revision leaves here before any state is touched, so an arrival pending from a
    // payload survives it.
    if (old != known_.end() && mark->revision < old->second.revision) return std::nullopt;
    const auto* replayValue = member(message, "replay");
    bool replay = replayValue && replayValue->is_boolean() && replayValue->get<bool>();
    // The pending entry is removed whatever happens next, so a payload's copy gets one chance to
    // animate.
    std::optional<std::int64_t> pending;
    if (auto it = snapshotArrivals_.find(mark->messageId); it != snapshotArrivals_.end()) {
        pending = it->second;
        snapshotArrivals_.erase(it);
    }
    bool isMounted = mounted_.count(mark->messageId) > 0;

    // Say a payload taught revision 5 while the row was mounted, leaving 5 pending. The first live
    // message with 5 that is not a replay moves it to `arrivals_` and returns the stored mark. A
    // second one finds nothing pending and returns nothing.
    if (old != known_.end() && old->second.revision == mark->revision) {
        // The first mark of a revision stays; only a payload's earlier copy of it may still animate.
        if (!replay && pending == mark->revision && isMounted) {
            arrivals_[mark->messageId] = mark->revision;
            return old->second;
        }
        return std::nullopt;
    }
    known_[mark->messageId] = *mark;
    if (!replay && isMounted) {
        arrivals_[mark->messageId] = mark->revision;
    } else {
        // A replay or a row that is not mounted must not animate, and an arrival owed for the
        // previous revision is out of date as well.
        arrivals_.erase(mark->messageId);
    }
    // Called after all state is in place, so a listener that reads the store sees the new mark.
    // The equal-revision path skips it because no mark changed.
    if (marksChanged) marksChanged();
    return mark;
}

// Hands out an arrival once. A mark of another revision gets false and leaves the entry for its
// rightful owner.
bool AssistantReactionStore::consumeArrival(const AssistantReactionMark& mark) {
    auto it = arrivals_.find(mark.messageId);
    if (it == arrivals_.end() || it->second != mark.revision) return false;
    arrivals_.erase(it);
    return true;
}

void AssistantReactionStore::setMounted(std::set<std::string> ids) {
    mounted_ = std::move(ids);
    // Rows that have left the screen lose their owed and pending arrivals, so they do not burst on
    // coming back. Their marks stay in `known_`.
    std::erase_if(snapshotArrivals_, [this](const auto& entry) { return mounted_.count(entry.first) == 0; });
    std::erase_if(arrivals_, [this](const auto& entry) { return mounted_.count(entry.first) == 0; });
}

void AssistantReactionStore::reset() {
    known_.clear();
    // With no ids mounted, both arrival maps are emptied too, so nothing can burst for a forgotten
    // mark.
    setMounted({});
    if (marksChanged) marksChanged();
}

// Takes a mark found in a payload. It does not call marksChanged, and an equal revision keeps the
// first copy, as in accept().
void AssistantReactionStore::learn(AssistantReactionMark mark) {
    auto it = known_.find(mark.messageId);
    if (it != known_.end() && it->second.revision >= mark.revision) return;
    if (mounted_.count(mark.messageId)) {
        // The mark is only pending here, since a payload alone does not trigger a burst. accept()
        // turns it into an arrival if the live message with the same revision follows.
        snapshotArrivals_[mark.messageId] = mark.revision;
    } else {
        snapshotArrivals_.erase(mark.messageId);
    }
    arrivals_.erase(mark.messageId);
    // The key needs its own copy, because the mark that holds the id is moved from in the same
    // call.
    std::string id = mark.messageId;
    known_.insert_or_assign(std::move(id), std::move(mark));
}

bool AssistantReactionStore::supersedes(const platform::Json& saved) const {
    // A saved mark no newer than the known one changes nothing, readable or
    // not; checking that first spares reading every mark of every payload.
    const auto* id = member(saved, "messageId");
    const auto* revision = member(saved, "revision");
    // False means "not proven old", so a malformed entry goes on to the full read. With revision 5
    // known, a saved "4" or "5" is skipped and "6" is read.
    if (!id || !id->is_string() || !revision || !revision->is_string()) return false;
    auto it = known_.find(id->get_ref<const std::string&>());
    if (it == known_.end()) return false;
    auto read = readRevision(revision->get_ref<const std::string&>());
    return read && it->second.revision >= *read;
}

void AssistantReactionStore::learnSaved(const platform::Json* saved) {
    if (!saved || !saved->is_array()) return;
    for (const auto& entry : *saved) {
        if (supersedes(entry)) continue;
        // Entries that cannot be read are passed over one by one, so a bad mark does not stop the
        // rest from being learned.
        if (auto mark = AssistantReactionMark::from(entry)) learn(std::move(*mark));
    }
}

platform::Json AssistantReactionStore::marks(const std::vector<std::string>& ids, const platform::Json* saved) {
    learnSaved(saved);
    return knownMarks(ids);
}

// Marks come out in the order of `ids`, and a repeated id counts once. Ids with no known mark add
// nothing, so the result may be shorter than the list.
platform::Json AssistantReactionStore::knownMarks(const std::vector<std::string>& ids) const {
    platform::Json out = platform::Json::array();
    if (known_.empty()) return out;
    std::vector<const std::string*> seen;
    for (const auto& id : ids) {
        bool repeated = false;
        for (const auto* earlier : seen) repeated = repeated || *earlier == id;
        if (repeated) continue;
        seen.push_back(&id);
        if (auto it = known_.find(id); it != known_.end()) out.push_back(it->second.wire());
    }
    return out;
}

// A quick test for the one-id, one-mark row that avoids building JSON just to compare it. False
// only sends the caller to the full comparison.
bool AssistantReactionStore::carriesKnownMarks(const std::vector<std::string>& ids, const platform::Json& value) const {
    if (!value.is_array() || ids.size() != 1) return false;
    auto it = known_.find(ids.front());
    if (it == known_.end() || value.size() != 1) return false;
    const auto& object = value.front();
    const auto& mark = it->second;
    // Exactly four members are required, so an object with an extra field is not taken for the
    // wire form even if the four checked below agree.
    if (!object.is_object() || object.size() != 4) return false;
    const auto* id = member(object, "messageId");
    const auto* emoji = member(object, "emoji");
    const auto* revision = member(object, "revision");
    const auto* occurredAt = member(object, "occurredAt");
    return id && id->is_string() && id->get_ref<const std::string&>() == mark.messageId && emoji && emoji->is_string() &&
           emoji->get_ref<const std::string&>() == mark.emoji && revision && revision->is_string() &&
           isWireRevision(revision->get_ref<const std::string&>(), mark.revision) && occurredAt && occurredAt->is_string() &&
           occurredAt->get_ref<const std::string&>() == mark.occurredAt;
}

bool AssistantReactionStore::writeRowMarks(platform::Json& row, const std::vector<std::string>& ids, const char* key,
                                           bool rememberSaved) {
    auto it = row.find(key);
    const platform::Json* saved = it == row.end() ? nullptr : &*it;
    // Learning comes first, so a newer mark saved in this row is already known when the row's
    // marks are looked up.
    if (rememberSaved) learnSaved(saved);
    // The common row already carries exactly its one known mark: nothing to write.
    if (saved && carriesKnownMarks(ids, *saved)) return false;
    auto found = knownMarks(ids);
    // With no known mark the row keeps whatever it had; saved marks are not erased. An equal value
    // reports no write, so callers are not told of a change that did not happen.
    if (found.empty() || (saved && *saved == found)) return false;
    row[key] = std::move(found);
    return true;
}

platform::Json AssistantReactionStore::project(platform::Json copy, bool rememberSaved, bool* historyWritten) {
    // The flag is cleared before the early return, so the caller gets a defined value even for a
    // payload that is not an object. Only writes to history rows set it.
    if (historyWritten) *historyWritten = false;
    if (!copy.is_object()) return copy;
    if (auto ids = stringList(member(copy, "transcriptMessageIds")))
        writeRowMarks(copy, *ids, "transcriptReactions", rememberSaved);
    // The rows are rewritten in the payload given: a caller holding one to keep passes a copy.
    for (const char* key : {"history", "queued"}) {
        auto it = copy.find(key);
        // One entry that is not an object leaves the whole list untouched.
        if (it == copy.end() || !isObjectList(&*it)) continue;
        bool history = std::string_view(key) == "history";
        for (auto& row : *it) {
            if (history && !isUserRow(row)) continue;
            auto ids = rowIds(row, history);
            // A row without ids still goes on if it has saved reactions, because those can be
            // learned from it. The row itself stays as it was, since no ids means no marks to
            // write.
            if (ids.empty() && !member(row, "assistantReactions")) continue;
            if (writeRowMarks(row, ids, "assistantReactions", rememberSaved) && history && historyWritten) *historyWritten = true;
        }
    }
    return copy;
}

// A cheap test before project(). It may say true when nothing would change, but false is exact:
// with no known marks and no reaction fields there is nothing to learn or write.
bool AssistantReactionStore::touches(const platform::Json& payload) const {
    if (!known_.empty()) return true;
    if (!payload.is_object()) return false;
    if (payload.contains("transcriptReactions")) return true;
    for (const char* key : {"history", "queued"}) {
        auto it = payload.find(key);
        if (it == payload.end() || !it->is_array()) continue;
        for (const auto& row : *it) {
            if (row.is_object() && row.contains("assistantReactions")) return true;
        }
    }
    return false;
}

std::map<std::string, AssistantReactionRow> AssistantReactionStore::rows(const platform::Json& payload,
                                                                         const std::vector<const platform::Json*>& history,
                                                                         const std::vector<platform::Json>& queued) {
    std::map<std::string, AssistantReactionRow> out;
    replaceLiveRows(out, payload, queued);
    // The index counts every history entry, including those skipped. With an answer at 0 and a
    // question at 1, the question's key is "hist.1.user".
    for (std::size_t i = 0; i < history.size(); ++i) {
        const platform::Json& entry = *history[i];
        if (!isUserRow(entry)) continue;
        AssistantReactionRow row;
        row.ids = rowIds(entry, true);
        row.marks = listOrNone(member(entry, "assistantReactions"));
        out.emplace("hist." + std::to_string(i) + ".user", std::move(row));
    }
    return out;
}

// Replaces the live rows in place and leaves the "hist." rows alone. The erased range ends at
// "live/" because '/' directly follows '.' in ASCII, so it covers exactly the keys that begin with
// "live.".
void AssistantReactionStore::replaceLiveRows(std::map<std::string, AssistantReactionRow>& rows, const platform::Json& payload,
                                             const std::vector<platform::Json>& queued) {
    // The keys of the live rows, "live.user" and "live.taken.<i>.user", sort together.
    rows.erase(rows.lower_bound("live."), rows.lower_bound("live/"));
    AssistantReactionRow live;
    live.ids = stringList(member(payload, "transcriptMessageIds")).value_or(std::vector<std::string>{});
    const auto* transcript = member(payload, "transcriptReactions");
    live.marks = isObjectList(transcript) ? *transcript : platform::Json::array();
    rows.emplace("live.user", std::move(live));
    for (std::size_t i = 0; i < queued.size(); ++i) {
        AssistantReactionRow row;
        // Queued entries are read as non-history rows, so a plain "id" is ignored and only
        // "messageIds" counts.
        row.ids = rowIds(queued[i], false);
        row.marks = listOrNone(member(queued[i], "assistantReactions"));
        rows.emplace("live.taken." + std::to_string(i) + ".user", std::move(row));
    }
}

void AssistantReactionStore::present(const platform::Json& message, const std::function<void()>& rebuild,
                                     const BadgeLookup& badge, const BubbleLookup& queuedBubble, platform::View& in,
                                     const platform::Color& fill, const platform::Color& border, bool reducedMotion) {
    auto mark = accept(message);
    if (!mark) return;
    // The rebuild may unmount the row, and with it the owed arrival.
    if (rebuild) rebuild();
    // Checked after the rebuild, since setMounted() may have dropped the arrival by then. Once
    // consumed it is gone, even if no badge or bubble is found below.
    if (!consumeArrival(*mark)) return;
    // A badge already on the row is used first, which avoids drawing a second one over it.
    if (auto* mounted = badge ? badge(mark->messageId) : nullptr) {
        mounted->burst(reducedMotion);
        return;
    }
    auto bubble = queuedBubble ? queuedBubble(mark->messageId) : std::nullopt;
    if (!bubble) return;
    // The temporary badge is built from this one mark alone, placed on the queued bubble's rect.
    auto made = AssistantReactionBadge::make(platform::Json::array({mark->wire()}), *bubble, fill, border);
    if (made.empty()) return;
    auto temporary = made.front();
    in.addSubview(temporary);
    temporary->burst(reducedMotion);
    if (auto* loop = platform::RunLoop::main()) {
        // The task captures the badge by value, not this function's locals by reference, because
        // it runs after present() has returned.
        loop->postAfter(temporaryBadgeSeconds, [temporary] { temporary->removeFromSuperview(); });
    }
}

} // namespace notch
