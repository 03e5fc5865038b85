// The thread: which rows have views, how it scrolls and tests its place, the
// merge of older history pages in front of the host's, and which reacted-to
// lines are on screen.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/wire/LooseDictionary.h"

#include <algorithm>
#include <limits>
#include <set>

namespace notch {

namespace {

// Searching backwards from position 0 can only match at the start, so the rest of the string is
// not scanned.
bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Live rows and the pending row stay built however far they are from view.
bool pinnedRow(const std::string& key) { return startsWith(key, "live.") || endsWith(key, ".pending"); }

// A history row's string field; a missing or mistyped one is absent.
const std::string* rowString(const platform::Json& row, const char* key) {
    // The pointer leads into the row itself and is good only while that row lives unchanged.
    auto it = row.find(key);
    return it != row.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// A missing field reads as empty text here, so callers that must tell the two apart use rowString.
std::string_view rowText(const platform::Json& row, const char* key) {
    const auto* value = rowString(row, key);
    return value ? std::string_view(*value) : std::string_view();
}

// Two rows without the field match, and one with it never matches one without. The last comparison
// is between pointers and is true only when both are null.
bool sameVia(const platform::Json& a, const platform::Json& b) {
    const auto* x = rowString(a, "via");
    const auto* y = rowString(b, "via");
    return x && y ? *x == *y : x == y;
}

// Finds the seam row in the host's list. A non-empty id decides alone: if no row carries it, there
// is no fallback to the text. Without an id, the first row with the same speaker, text and via
// wins, and an empty text matches nothing because it would fit too many rows.
std::optional<std::size_t> seamIndex(const platform::Json& seam, const platform::Json& head) {
    if (const auto* id = rowString(seam, "id"); id && !id->empty()) {
        for (std::size_t j = 0; j < head.size(); ++j) {
            const auto* other = rowString(head[j], "id");
            if (other && *other == *id) return j;
        }
        return std::nullopt;
    }
    const auto text = rowText(seam, "text");
    if (text.empty()) return std::nullopt;
    const auto who = rowText(seam, "who");
    for (std::size_t j = 0; j < head.size(); ++j) {
        if (rowText(head[j], "who") == who && rowText(head[j], "text") == text && sameVia(head[j], seam)) return j;
    }
    return std::nullopt;
}

bool showsOwnSelection(const std::vector<std::shared_ptr<platform::View>>& views) {
    return std::any_of(views.begin(), views.end(), [](const auto& view) {
        const auto* text = dynamic_cast<const FirstMouseTextView*>(view.get());
        return text && text->selectedRange().length > 0;
    });
}

} // namespace

// Prepares the rows for binary search even when they overlap or lie out of order. bottomSoFar is
// the largest bottom up to each row, topFromHere the smallest top from each row on, so both only
// ever rise. Bottoms of 40, 90, 70 become 40, 90, 90, and tops of 0, 50, 45 become 0, 45, 45.
void Surface::indexThreadRows() {
    const auto& rows = snapshot_.layout.threadRows;
    auto& t = thread_;
    // Scrolling comes through here on each bounds change, so unchanged rows keep their index.
    if (t.indexedRows == rows && t.bottomSoFar.size() == rows.size()) return;
    t.indexedRows = rows;
    t.bottomSoFar.resize(rows.size());
    t.topFromHere.resize(rows.size());
    t.pinnedRows.clear();
    double bottom = -std::numeric_limits<double>::infinity();
    std::size_t i = 0;
    for (const auto& row : rows) {
        bottom = std::max(bottom, row.rect.maxY());
        t.bottomSoFar[i] = bottom;
        if (pinnedRow(row.key)) t.pinnedRows.push_back(i);
        ++i;
    }
    double top = std::numeric_limits<double>::infinity();
    for (std::size_t j = rows.size(); j-- > 0;) {
        top = std::min(top, rows[j].rect.minY());
        t.topFromHere[j] = top;
    }
}

// Brings the built row views in line with the scroll position: far rows are removed first, then
// missing near and pinned rows are built. Views are keyed by row index, so an entry means whatever
// row now has that index.
void Surface::updateThreadResidency() {
    auto* thread = reader_.threadScroll.get();
    auto* doc = thread ? thread->documentView() : nullptr;
    const auto& rows = snapshot_.layout.threadRows;
    if (doc && !rows.empty()) {
        indexThreadRows();
        const auto visible = thread->contentView().bounds();
        const double nearTop = visible.minY() - threadResidencySlack;
        const double nearBottom = visible.maxY() + threadResidencySlack;
        // Removal has its own margin. It must not be smaller than the building margin, or a row
        // between the two would be removed and built again in the same pass.
        const double keepTop = visible.minY() - threadEvictSlack;
        const double keepBottom = visible.maxY() + threadEvictSlack;
        auto& resident = reader_.threadRowViews;
        // Far rows go, unless pinned, under a drag, or showing a selection of
        // their own while the thread keeps none.
        if (!thread_.draggingThreadSelection) {
            const bool keepOwnSelections = thread_.threadSelection.empty();
            for (auto entry = resident.begin(); entry != resident.end();) {
                const auto i = static_cast<std::size_t>(entry->first);
                const bool inRows = entry->first >= 0 && i < rows.size();
                // An index outside the rows has no position and is never far, so its views stay.
                // The last row only gives the reference something to bind to.
                const auto& row = inRows ? rows[i] : rows.back();
                const bool far = inRows && (row.rect.maxY() < keepTop || row.rect.minY() > keepBottom);
                if (!far || pinnedRow(row.key) || (keepOwnSelections && showsOwnSelection(entry->second))) {
                    ++entry;
                    continue;
                }
                for (const auto& view : entry->second) view->removeFromSuperview();
                entry = resident.erase(entry);
            }
        }
        // Rows before `first` all end above the near band, rows from `last` on
        // all start below it; the pinned rows are built wherever they are.
        const auto& bottoms = thread_.bottomSoFar;
        const auto& tops = thread_.topFromHere;
        // With running bottoms of 40, 90, 90 and a near band starting at 80, the search gives row
        // 1 as the first. Equal edges count as near at both ends, which is why one search takes
        // the lower bound and the other the upper.
        const auto first = static_cast<std::size_t>(std::lower_bound(bottoms.begin(), bottoms.end(), nearTop) - bottoms.begin());
        const auto last = static_cast<std::size_t>(std::upper_bound(tops.begin(), tops.end(), nearBottom) - tops.begin());
        auto pinned = thread_.pinnedRows.begin();
        auto build = [&](std::size_t i) {
            if (!resident.count(static_cast<int>(i))) buildThreadRow(rows[i], static_cast<int>(i), *doc);
        };
        for (std::size_t i = first; i < last; ++i) {
            // Pinned indices are in ascending order, so one cursor is enough to build those that
            // precede the near range first.
            for (; pinned != thread_.pinnedRows.end() && *pinned < i; ++pinned) build(*pinned);
            const auto& row = rows[i];
            // The running values can cover a row that is itself out of reach: in the example
            // above, row 2 ends at 70 and falls inside the range although the band starts at 80.
            // Each row is therefore tested by its own edges.
            const bool near = row.rect.maxY() >= nearTop && row.rect.minY() <= nearBottom;
            if (near || pinnedRow(row.key)) build(i);
        }
        // The cursor may still stand on a pinned row inside the range, which the loop above has
        // built, so only rows outside are taken. When the range is empty, this condition lets
        // through all pinned rows.
        for (; pinned != thread_.pinnedRows.end(); ++pinned) {
            if (*pinned >= last || *pinned < first) build(*pinned);
        }
    }
    // Runs even without a thread, because reactions also hang on the transcript and the queued
    // lines.
    syncReactionMounts();
}

void Surface::scrollThread(double clipY) {
    auto* thread = reader_.threadScroll.get();
    if (!thread || !thread->documentView()) return;
    // The furthest scroll position is the content height less the visible height: 500 in a clip of
    // 300 allows 200. Content shorter than the clip gives 0, so the thread stays at its top.
    const double end = std::max(thread->documentView()->frame().height - thread->contentView().bounds().height, 0.0);
    thread->contentView().scrollToPoint({0, std::min(std::max(clipY, 0.0), end)});
    thread->reflectScrolledClipView(thread->contentView());
}

// The token belongs to the clip it came from, so it is removed there before another clip is
// watched. The weak handle makes this a no-op when that clip is already gone.
void Surface::unwatchThreadScroll() {
    if (auto* clip = thread_.watchedClip.get()) clip->boundsDidChange.remove(thread_.watchToken);
    thread_.watchedClip = {};
}

void Surface::watchThreadScroll(platform::ScrollView& scroll) {
    unwatchThreadScroll();
    auto& clip = scroll.contentView();
    clip.postsBoundsChangedNotifications = true;
    // The callback may outlive the surface, so it holds only a weak reference and does nothing
    // once the surface is gone.
    std::weak_ptr<Surface*> weak = self_;
    thread_.watchToken = clip.boundsDidChange.add([weak] {
        if (auto self = weak.lock()) (*self)->threadBoundsChanged();
    });
    thread_.watchedClip = platform::WeakHandle<platform::View>(&clip);
}

void Surface::threadBoundsChanged() {
    updateThreadResidency();
    emitScrollState(false);
    syncLogoDriver();
}

// Puts the older rows first, then the host's rows. Before the seam, host rows from "user" or
// "vesk" are left out and others are kept; from the seam on, everything is kept. Nothing is merged
// without older rows or when the seam is not found, since the two lists could not be lined up.
std::optional<Surface::MergedHistory> Surface::mergedHistory(const std::vector<platform::Json>& older,
                                                             const std::optional<platform::Json>& seam,
                                                             const platform::Json& head) {
    if (older.empty() || !seam || !seam->is_object() || !head.is_array()) return std::nullopt;
    const auto s = seamIndex(*seam, head);
    if (!s) return std::nullopt;
    MergedHistory merged;
    auto& rows = merged.rows.get_ref<platform::Json::array_t&>();
    rows.reserve(older.size() + head.size());
    rows.insert(rows.end(), older.begin(), older.end());
    for (std::size_t j = 0; j < head.size(); ++j) {
        if (j < *s) {
            const auto who = rowText(head[j], "who");
            if (who == "user" || who == "vesk") continue;
        }
        // Maps a place in the merged list to its place in the host's. With three older rows and
        // four host rows, the seam at 2 and only row 0 left out, the map holds 3 to 1, 4 to 2 and
        // 5 to 3.
        merged.joinMap.emplace(static_cast<std::int64_t>(rows.size()), static_cast<std::int64_t>(j));
        rows.push_back(head[j]);
    }
    // From the seam on, no row is left out, so merged and host places differ by this one amount: 6
    // less 4 gives 2 in the example above.
    merged.joinOffset = static_cast<std::int64_t>(rows.size()) - static_cast<std::int64_t>(head.size());
    return merged;
}

// Returns the host's payload, or a merged copy while a scrolled reply has older rows. The result
// is rebuilt only when one of the two generations or the state changes, so a change to the host
// payload or the older rows must raise its generation to be seen. The reference holds until the
// next rebuild.
const platform::Json& Surface::scrolledPayload() const {
    const platform::Json& host = snapshot_.payload;
    auto& memo = mergeMemo_;
    if (memo.builtHost != memo.hostGeneration || memo.builtOlder != thread_.olderGeneration ||
        memo.builtState != snapshot_.state) {
        memo.builtHost = memo.hostGeneration;
        memo.builtOlder = thread_.olderGeneration;
        memo.builtState = snapshot_.state;
        const bool mergedBefore = memo.payload.has_value();
        // The previous payload is kept until the end of the rebuild because the old rows compared
        // below may live inside it.
        std::optional<platform::Json> before = std::move(memo.payload);
        memo.payload.reset();
        memo.splice = {};
        const bool readingBack =
            snapshot_.state == SurfaceState::reply && !history_.olderRows.empty() && boolOf(host, "scrolled").value_or(false);
        if (readingBack) {
            static const platform::Json noRows = platform::Json::array();
            const auto* head = objectListOf(memberOf(host, "history"));
            auto merged = mergedHistory(history_.olderRows, history_.olderSeam, head ? *head : noRows);
            if (merged) {
                // Rows that lay out as they did keep their ids, so the layout's memo still holds them.
                const bool stampedBefore = mergedBefore && memo.historyStamp;
                // The old rows and the old stamp must describe the same list: both come from the
                // previous merge, or both from the host.
                const auto& oldRows = stampedBefore ? (*before)["history"] : (head ? *head : noRows);
                memo.historyStamp = LayoutEngine::stampHistory(merged->rows, oldRows,
                                                               stampedBefore ? *memo.historyStamp : snapshot_.historyStamp);
                platform::Json payload = platform::Json::object();
                // History is skipped while copying, so the host's list is not duplicated only to
                // be replaced.
                for (auto it = host.begin(); it != host.end(); ++it) {
                    if (it.key() != "history") payload[it.key()] = it.value();
                }
                payload["history"] = std::move(merged->rows);
                memo.payload = std::move(payload);
                memo.splice = {merged->joinOffset, std::move(merged->joinMap)};
            }
        }
        // The stamp is cleared only now, as the merge above still needs the previous one. From
        // here on, a stamp exists exactly when a merged payload does.
        if (!memo.payload) memo.historyStamp.reset();
        // A payload that was and stays the host's own is the same as before.
        if (mergedBefore || memo.payload) ++memo.generation;
    }
    return memo.payload ? *memo.payload : host;
}

const LayoutEngine::HistoryStamp& Surface::scrolledHistoryStamp() const {
    // Called for its refresh, so that the stamp or splice read next belongs to the current
    // payload.
    scrolledPayload();
    return mergeMemo_.payload ? *mergeMemo_.historyStamp : snapshot_.historyStamp;
}

Surface::JoinSplice Surface::currentJoinSplice() const {
    scrolledPayload();
    return mergeMemo_.splice;
}

// Turns a row of the built window into its place in the full list. With places 4, 5 and 9, window
// row 2 is place 9; a row outside the window has no place.
std::optional<std::int64_t> Surface::threadRowPlace(long long windowRow) const {
    const auto* places = thread_.threadBuiltWindow.get();
    if (!places || windowRow < 0 || static_cast<std::size_t>(windowRow) >= places->size()) return std::nullopt;
    return static_cast<std::int64_t>((*places)[static_cast<std::size_t>(windowRow)]);
}

// The reverse of threadRowPlace, by binary search, so the places must be ascending. With 4, 5 and
// 9, place 9 gives row 2, while place 6 lands on 9, does not match and gives nothing.
std::optional<long long> Surface::threadWindowRow(std::int64_t place) const {
    const auto* places = thread_.threadBuiltWindow.get();
    if (!places || place < 0) return std::nullopt;
    const auto at = std::lower_bound(places->begin(), places->end(), static_cast<std::size_t>(place));
    if (at == places->end() || *at != static_cast<std::size_t>(place)) return std::nullopt;
    return static_cast<long long>(at - places->begin());
}

// Gathers the keys of what is on screen, looks up their reaction ids and hands over the complete
// set, which replaces the one before. A hidden surface mounts none.
void Surface::syncReactionMounts() {
    if (presence_.hidden) {
        reactions_.assistantReactions.setMounted({});
        return;
    }
    std::vector<const std::string*> keys;
    const auto& rows = snapshot_.layout.threadRows;
    for (const auto& entry : reader_.threadRowViews) {
        if (entry.first >= 0 && static_cast<std::size_t>(entry.first) < rows.size()) keys.push_back(&rows[entry.first].key);
    }
    static const std::string liveUser = "live.user";
    const auto& controls = snapshot_.layout.controls;
    if (controls.count("transcript")) keys.push_back(&liveUser);
    std::vector<std::string> taken;
    for (std::size_t j = 0; j < view_->queuedLines.size(); ++j) {
        if (controls.count("queued" + std::to_string(j))) taken.push_back("live.taken." + std::to_string(j) + ".user");
    }
    // Pointers are taken only once the list is full, since adding to it could move the strings and
    // leave earlier pointers dangling.
    for (const auto& key : taken) keys.push_back(&key);
    // A set, so an id reached through several keys is mounted once.
    std::set<std::string> ids;
    for (const auto* key : keys) {
        auto found = reactions_.reactionRows.find(*key);
        if (found != reactions_.reactionRows.end()) ids.insert(found->second.ids.begin(), found->second.ids.end());
    }
    reactions_.assistantReactions.setMounted(std::move(ids));
}

} // namespace notch
