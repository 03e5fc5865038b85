// The thread's own text selection across its row views: finding and measuring
// rows with or without views, hit tests in the document, painting the selection
// into the built rows, select all, and the memo that carries a selection
// across a rebuild.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/surface/RowSelectionWalk.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace notch {

// A row can own several views, and the first text view among them stands for the row. A null
// result means that the row has no built text view, so callers must skip it or fall back to the
// layout.
FirstMouseTextView* Surface::threadRowView(int row) const {
    auto found = reader_.threadRowViews.find(row);
    if (found == reader_.threadRowViews.end()) return nullptr;
    for (const auto& view : found->second) {
        if (auto* text = dynamic_cast<FirstMouseTextView*>(view.get())) return text;
    }
    return nullptr;
}

std::optional<int> Surface::threadRowIndex(const FirstMouseTextView& view) const {
    if (view.threadRowKey.empty()) return std::nullopt;
    const auto& rows = snapshot_.layout.threadRows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].key == view.threadRowKey) return static_cast<int>(i);
    }
    return std::nullopt;
}

// Only selectable rows compete, and the result is empty only when there is none. With rows at 0 to
// 20 and 30 to 50, a point at 24 is 4 from the first and 6 from the second, so it lands on the
// first.
std::optional<int> Surface::threadRowIndexAtDocY(double y) const {
    const auto& rows = snapshot_.layout.threadRows;
    std::optional<int> nearest;
    double nearestDistance = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (!threadRowIsSelectable(row.key)) continue;
        if (row.rect.minY() <= y && y <= row.rect.maxY()) return static_cast<int>(i);
        // A point between two bubbles still lands on the nearer row; the earlier wins a tie.
        const double distance = y < row.rect.minY() ? row.rect.minY() - y : y - row.rect.maxY();
        if (!nearest || distance < nearestDistance) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

namespace {

// Searches depth first and tests the view itself before its children, so the outermost match wins
// when a key occurs twice on one branch.
FirstMouseTextView* findSelectable(platform::View& view, const std::string& key) {
    if (auto* text = dynamic_cast<FirstMouseTextView*>(&view); text && text->controlKey == key) return text;
    for (const auto& child : view.subviews()) {
        if (auto* found = findSelectable(*child, key)) return found;
    }
    return nullptr;
}

} // namespace

FirstMouseTextView* Surface::selectableView(const std::string& key) const { return findSelectable(*content_, key); }

std::map<std::string, std::string> Surface::residentThreadRowTexts() const {
    std::map<std::string, std::string> texts;
    for (const auto& entry : reader_.threadRowViews) {
        // If two rows share a key, emplace keeps the text of the lower row number.
        if (auto* text = threadRowView(entry.first)) texts.emplace(text->threadRowKey, text->string());
    }
    return texts;
}

// The built view's own string wins, so that lengths agree with what is on the glass. Without a
// view the text is rendered from the layout row. An index out of range or an unselectable row
// gives an empty string.
std::string Surface::threadRowRenderedText(int row, const TypoSpec* typo) const {
    if (auto* view = threadRowView(row)) return view->string();
    const auto& rows = snapshot_.layout.threadRows;
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return {};
    const auto& r = rows[static_cast<std::size_t>(row)];
    if (!threadRowIsSelectable(r.key)) return {};
    // Declared outside the branch because typo is left pointing into it until the function
    // returns.
    std::optional<TypoSpec> built;
    if (!typo) typo = &built.emplace(TypoSpec::from(effectivePayload(), tokens_));
    if (r.key == "live.vesk") return typo->replyAttributed(r.text, tokens_, true)->string();
    if (r.key.size() >= 5 && r.key.compare(r.key.size() - 5, 5, ".user") == 0) return r.text;
    return typo->rowAttributed(r.text, tokens_, "vesk").string();
}

// Counted in UTF-16 units, not bytes: an emoji outside the basic plane takes four bytes in UTF-8
// but counts as 2 here.
std::size_t Surface::threadRowLength(int row) const { return platform::utf16Length(threadRowRenderedText(row)); }

std::int64_t Surface::threadCharIndex(int row, platform::Point docPoint) const {
    if (auto* view = threadRowView(row)) {
        // The point is read as lying in the coordinates of the row view's superview; a view
        // without one takes it unchanged.
        const platform::Point local = view->superview() ? view->convertFrom(docPoint, view->superview()) : docPoint;
        return static_cast<std::int64_t>(view->characterIndexAt(local));
    }
    const auto& rows = snapshot_.layout.threadRows;
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return 0;
    const auto& rect = rows[static_cast<std::size_t>(row)].rect;
    // Without a view no character can be hit, so the index snaps to one end of the row. For a row
    // from 100 to 140, a point at 119 gives 0 and a point at 120 gives the full length.
    return docPoint.y < rect.midY() ? 0 : static_cast<std::int64_t>(threadRowLength(row));
}

namespace {

// The thread's selection filled in place. Whole rows of the history go in as
// one run: history rows never stream, so none of them is frozen at a length.
class ThreadSelectionFill {
public:
    // The fill is bracketed by construction and destruction, so endFill also runs when the walk
    // throws. Copying is deleted because a second destructor would end the same fill twice.
    ThreadSelectionFill(ThreadSelection& out, const ThreadRows& rows) : out_(out), rows_(rows) { out_.startFill(); }
    ~ThreadSelectionFill() { out_.endFill(); }
    ThreadSelectionFill(const ThreadSelectionFill&) = delete;
    ThreadSelectionFill& operator=(const ThreadSelectionFill&) = delete;

    void reserve(std::size_t) {}
    void put(const std::string& key, std::size_t location, std::size_t length, bool whole) {
        out_.put(key, location, length, whole);
    }
    // Gives the end, exclusive, of the rows that may go in as one run. With 40 history rows, a
    // walk at row 10 that ends at 45 gets 40. At row 40 it gets 40 back, an empty run, so the live
    // rows are put one by one.
    std::size_t wholeRunEnd(std::size_t row, std::size_t endRow) const {
        const std::size_t history = rows_.historyCount();
        return row < history ? std::min(endRow, history) : row;
    }
    // The selectable test travels with the run because the run spans neighbouring rows without
    // looking at their keys.
    void putRun(std::size_t first, std::size_t end) { out_.putRun(rows_, first, end, &Surface::threadRowIsSelectable); }

private:
    ThreadSelection& out_;
    const ThreadRows& rows_;
};

} // namespace

void Surface::applyThreadSelection(SelectionAnchor anchor, SelectionAnchor lead) {
    const auto& rows = snapshot_.layout.threadRows;
    // Each row is asked for its key up to three times in a row: look it up once.
    std::size_t atIndex = rows.size();
    // Points into the layout's rows, so the layout must not be replaced while the walk runs. The
    // starting index equals the row count, which no valid row has, so the first lookup always sets
    // the pointer.
    const std::string* atKey = nullptr;
    auto keyAt = [&](std::size_t i) -> const std::string& {
        if (i != atIndex) {
            atIndex = i;
            atKey = &rows[i].key;
        }
        return *atKey;
    };
    {
        // The inner scope matters: the fill has to end before paintThreadSelection reads the
        // selection.
        ThreadSelectionFill fill(thread_.threadSelection, rows);
        fillRowSelections(
            fill, rows.size(), keyAt, [&](std::size_t i) { return threadRowIsSelectable(keyAt(i)); },
            [this](std::size_t i) { return threadRowLength(static_cast<int>(i)); }, anchor, lead,
            // The live answer joins at its length now: text that streams in later stays out.
            [&](std::size_t i) -> std::optional<std::size_t> {
                // Only the live answer gets a fixed length here; for other rows an empty result
                // means that nothing needs freezing.
                if (!threadRowIsMutable(keyAt(i))) return std::nullopt;
                return threadRowLength(static_cast<int>(i));
            });
    }
    paintThreadSelection();
}

void Surface::threadDragTo(SelectionAnchor anchor, platform::Point docPoint) {
    auto row = threadRowIndexAtDocY(docPoint.y);
    // With no selectable row the selection stays as the last drag step left it.
    if (!row) return;
    applyThreadSelection(anchor, {*row, threadCharIndex(*row, docPoint)});
}

std::vector<Surface::RowSelection> Surface::frozenThreadSelection(std::vector<RowSelection> rows) const {
    freezeLiveRows(rows);
    return rows;
}

void Surface::freezeLiveRows(std::vector<RowSelection>& rows) const {
    const auto live = [](const RowSelection& s) { return s.coversWholeRow() && threadRowIsMutable(s.key); };
    // Most selections hold no whole live row, and then the layout is not searched at all.
    if (std::none_of(rows.begin(), rows.end(), live)) return;
    const auto& laid = snapshot_.layout.threadRows;
    for (auto& selection : rows) {
        if (!live(selection)) continue;
        // Text that streams in later stays out of the selection.
        for (std::size_t i = laid.size(); i-- > 0;) {
            if (laid[i].key != selection.key) continue;
            // A whole row is an open range that grows with its text. Replaced by a fixed one, a
            // live answer of 120 units stays selected from 0 to 120 even after it reaches 200. A
            // key that is no longer laid out keeps its whole-row entry.
            selection = {selection.key, 0, threadRowLength(static_cast<int>(i)), false};
            break;
        }
    }
}

void Surface::paintThreadSelection() {
    // Only the built rows are painted, each by the first entry of its key.
    for (const auto& entry : reader_.threadRowViews) {
        auto* view = threadRowView(entry.first);
        if (!view) continue;
        // A negative row number cannot be an index into the layout, so such a view is looked up by
        // its key alone.
        const auto index = entry.first >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(entry.first)) : std::nullopt;
        if (auto selection = thread_.threadSelection.find(view->threadRowKey, index)) {
            view->setSelectedRange(selection->resolved(view->length()));
        } else if (view->selectedRange().length > 0) {
            view->setSelectedRange({0, 0});
        }
    }
}

void Surface::clearThreadSelection() {
    // Nothing is repainted when the thread holds no selection, so a range set directly on a text
    // view survives this call.
    if (thread_.threadSelection.empty()) return;
    thread_.threadSelection.clear();
    paintThreadSelection();
}

void Surface::cancelThreadDrag() {
    thread_.selectionAnchor.reset();
    clearThreadSelection();
}

// Moving focus from one thread row to another keeps the selection and the drag's anchor; moving it
// to any other view drops both.
void Surface::leaveThreadSelection(platform::View& focused) {
    auto* text = dynamic_cast<FirstMouseTextView*>(&focused);
    if (text && text->inThread) return;
    cancelThreadDrag();
}

bool Surface::selectWholeThread() {
    if (!reader_.threadScroll) return false;
    auto* focused = dynamic_cast<FirstMouseTextView*>(window_->firstResponder());
    // Acts only while a thread row has focus. A false return leaves the selection as it was, so
    // the caller can treat the command as not handled.
    if (!focused || !focused->inThread) return false;
    std::vector<RowSelection> all;
    for (const auto& row : snapshot_.layout.threadRows) {
        if (threadRowIsSelectable(row.key)) all.push_back(RowSelection::wholeRow(row.key));
    }
    // Frozen before it is stored, so a live answer is selected only up to its present length. The
    // anchor is then dropped, since it belonged to an earlier drag.
    thread_.threadSelection = frozenThreadSelection(std::move(all));
    thread_.selectionAnchor.reset();
    paintThreadSelection();
    return true;
}

int Surface::historyRowCount() const { return historyRows(snapshot_.payload); }

platform::Color Surface::selectableTextInk() const {
    return tokens_.design == SurfaceDesign::classic && tokens_.isLightPick() ? Tokens::lightInk() : tokens_.ui;
}

void Surface::labelClicked(const platform::Event& event) {
    // A null source view means window coordinates, which is what the event carries.
    viewClicked(view_->convertFrom(event.locationInWindow, nullptr), event.clickCount);
}

// Must run before the controls are rebuilt, because it reads the focused view. It gives nothing
// when the window may not take key, when no keyed text view has focus, or when the selected range
// is empty.
std::optional<Surface::SelectionMemo> Surface::captureSelection() {
    if (!window_->allowKey) return std::nullopt;
    auto* focused = dynamic_cast<FirstMouseTextView*>(window_->firstResponder());
    if (!focused || focused->controlKey.empty() || focused->selectedRange().length == 0) return std::nullopt;
    SelectionMemo memo;
    memo.key = focused->controlKey;
    memo.location = focused->selectedRange().location;
    memo.length = focused->selectedRange().length;
    memo.text = focused->string();
    // Row entries are kept only for a selection over several rows; a selection inside one row is
    // fully described by key, location and length.
    if (thread_.threadSelection.spansRows()) memo.rows = thread_.threadSelection;
    if (!memo.rows.empty()) {
        // The built rows the selection covers, by their texts now.
        for (const auto& entry : reader_.threadRowViews) {
            auto* view = threadRowView(entry.first);
            // The live answer is left out because its text may grow between capture and restore,
            // and restoreSelection would then refuse the whole memo.
            if (!view || entry.first < 0 || threadRowIsMutable(view->threadRowKey)) continue;
            if (memo.rows.find(view->threadRowKey, static_cast<std::size_t>(entry.first)))
                memo.texts.emplace(view->threadRowKey, view->string());
        }
    }
    return memo;
}

// Returns false before touching focus or selection if the view is gone, the surface is dormant or
// a text differs, so the caller can give up key instead.
bool Surface::restoreSelection(const SelectionMemo& memo) {
    auto* view = selectableView(memo.key);
    if (!view) return false;
    if (!selectionSurvives(snapshot_.state, memo.length > 0, true, view->string() == memo.text)) return false;
    if (!memo.texts.empty()) {
        const auto resident = residentThreadRowTexts();
        for (const auto& [key, text] : memo.texts) {
            auto now = resident.find(key);
            // A covered row that has no built view now cannot be compared, and it does not block
            // the restore.
            if (now != resident.end() && now->second != text) return false;
        }
    }
    window_->makeFirstResponder(view);
    // Clamped to the text, and never splitting a character.
    const std::size_t length = view->length();
    std::size_t start = std::min(memo.location, length);
    // Subtracting start first keeps the sum from overflowing. A memo at 10 with length 5 in a text
    // of 12 gives 10 to 12.
    std::size_t end = start + std::min(memo.length, length - start);
    // A start is on a boundary if stepping forward and back returns to it. For a character filling
    // units 4 and 5, a start of 5 steps to 6 and back to 4, so it becomes 4. The end moves forward
    // instead, so the selection grows to whole characters.
    if (start > 0 && start < length && view->previousBoundary(view->nextBoundary(start)) != start) {
        start = view->previousBoundary(start);
    }
    if (end > 0 && end < length && view->nextBoundary(view->previousBoundary(end)) != end) end = view->nextBoundary(end);
    view->setSelectedRange({start, end - start});
    thread_.threadSelection = memo.rows;
    if (!memo.rows.empty()) paintThreadSelection();
    return true;
}

} // namespace notch
