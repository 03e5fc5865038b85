// The thread selection on a real thread surface: a drag highlights the rows it
// crossed, survives their eviction, copies in order, selects the whole thread
// and freezes the streaming answer at the length it had when chosen.
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/ThreadProbes.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/view/NotchWindow.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/Text.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Event.h"
#include "platform/ui/Pasteboard.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::TextRange;
using Anchor = Surface::SelectionAnchor;

// The row number makes every text unique, so a wrong or misplaced row shows in the copied string.
// Two hundred wrapped rows are far more than the window holds, which leaves many of them without a
// view.
Json selectionHistory() {
    const std::string tail = repeated("a few more words to wrap on ", 4);
    Json rows = Json::array();
    for (int i = 0; i < 200; ++i)
        rows.push_back({{"who", i % 2 ? "vesk" : "user"}, {"text", "selection row " + std::to_string(i) + " — " + tail}});
    return rows;
}

// Views are built for rows near the visible part, so residency has to be updated after the scroll
// before threadRowView tells which rows are present at the new position.
void scrollThreadTo(Surface& s, bool bottom) {
    scrollThreadClip(s, bottom ? threadBottomY(s) : 0);
    s.updateThreadResidency();
}

// Selection ranges count UTF-16 units. The em dash in every history row takes three bytes but one
// unit, so size() would come out 2 too high.
std::size_t units(const std::string& text) { return platform::utf16Length(text); }

// The text from UTF-16 unit `from` on, `count` units of it at most.
std::string slice(const std::string& text, std::size_t from, std::size_t count = std::string::npos) {
    // The unit offsets are turned into byte offsets before cutting. An npos count returns early,
    // because from + count would wrap around.
    const std::size_t start = platform::utf8OffsetFromUtf16(text, from);
    if (count == std::string::npos) return text.substr(start);
    return text.substr(start, platform::utf8OffsetFromUtf16(text, from + count) - start);
}

// Empty when the row has no view at the moment. A view with nothing selected gives a range of
// length 0 instead, and the checks treat the two differently.
std::optional<TextRange> shown(const Surface& s, int row) {
    const auto* view = s.threadRowView(row);
    if (!view) return std::nullopt;
    return view->selectedRange();
}

// Returns false for a row without a view. Copying and selecting the whole thread both decline when
// the thread lacks focus, so the checks call this first.
bool focus(Surface& s, int row) {
    auto* view = s.threadRowView(row);
    return view && SurfaceLabAccess::window(s).makeFirstResponder(view);
}

std::optional<std::string> pasted() { return platform::Pasteboard::general().string(); }

// a, b and c are indices into the layout's threadRows, in thread order. They stay -1 together when
// fewer than three rows qualify, so testing c alone is enough. The count selectable covers the
// whole thread, with or without views.
struct Rows {
    int a = -1, b = -1, c = -1;
    std::string textA, textB, textC;
    std::size_t selectable = 0;
};

Rows findRows(const Surface& s) {
    Rows r;
    const auto& rows = s.snapshot().layout.threadRows;
    std::vector<int> found;
    // The scan goes on after the third match because the selectable count needs every row;
    // wholeThreadChecks compares it with the size of the selection.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!Surface::threadRowIsSelectable(rows[i].key)) continue;
        ++r.selectable;
        const auto* view = s.threadRowView(static_cast<int>(i));
        if (found.size() < 3 && view && view->isSelectable()) found.push_back(static_cast<int>(i));
    }
    if (found.size() < 3) return r;
    r.a = found[0], r.b = found[1], r.c = found[2];
    r.textA = s.threadRowRenderedText(r.a);
    r.textB = s.threadRowRenderedText(r.b);
    r.textC = s.threadRowRenderedText(r.c);
    return r;
}

// Goes through the rows that have views and asks that each view be selectable exactly when the key
// predicate says so. Nothing built, or an index outside the layout, counts as a failure.
bool builderMatchesPredicate(const Surface& s) {
    const auto& built = s.reader().threadRowViews;
    const auto& rows = s.snapshot().layout.threadRows;
    bool ok = !built.empty();
    for (const auto& [index, views] : built) {
        if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return false;
        const auto* view = s.threadRowView(index);
        ok = ok && ((view && view->isSelectable()) == Surface::threadRowIsSelectable(rows[index].key));
    }
    return ok;
}

void dragAndCopyChecks(Frame& frame, Surface& s, const Rows& r) {
    const std::size_t lenA = units(r.textA), lenB = units(r.textB);
    // The first row is taken from unit 4 to its end, the middle row whole and the last row up to
    // unit 6. If the first text had 30 units, its range would be {4, 26}.
    s.applyThreadSelection({r.a, 4}, {r.c, 6});
    frame.check("select.a-drag-across-rows-highlights-every-row-it-crossed", shown(s, r.a) == TextRange{4, lenA - 4} &&
                                                                                 shown(s, r.b) == TextRange{0, lenB} &&
                                                                                 shown(s, r.c) == TextRange{0, 6});
    // The expected text is built from the rendered rows with the surface's own joining function,
    // so the check is about which pieces are copied and in what order, not about the separator.
    const std::string crossed = Surface::multiRowCopyText({slice(r.textA, 4), r.textB, slice(r.textC, 0, 6)});
    bool copied = focus(s, r.a) && s.copyThreadSelection();
    frame.check("select.copy-puts-the-crossed-rows-on-the-pasteboard-in-order", copied && pasted() == crossed);

    // Going to the bottom has to destroy the view of row a, and coming back builds it anew. The
    // selection outlives the view because it is stored under the row's key, and the new view has
    // to get its range from there.
    scrollThreadTo(s, true);
    const bool evicted = s.threadRowView(r.a) == nullptr;
    scrollThreadTo(s, false);
    const std::string keyA = s.snapshot().layout.threadRows[r.a].key;
    frame.check("select.a-row-evicted-under-a-live-selection-comes-back-holding-it",
                evicted && s.thread().threadSelection.find(keyA).has_value() && shown(s, r.a) == TextRange{4, lenA - 4});
    // Focus has to be taken again, as the view that held it was destroyed by the scroll.
    copied = focus(s, r.a) && s.copyThreadSelection();
    const auto after = pasted();
    frame.check("select.copy-still-works-after-the-rows-were-torn-down-and-rebuilt",
                copied && after && after->starts_with(slice(r.textA, 4)));
}

void dragWalkChecks(Frame& frame, Surface& s, const Rows& r) {
    const auto& rows = s.snapshot().layout.threadRows;
    const auto ra = rows[r.a].rect, rb = rows[r.b].rect, rc = rows[r.c].rect;
    s.clearThreadSelection();
    // The drag starts 8 right of and 4 below the origin of row a, turned into a character index as
    // a pointer press would be.
    const Anchor anchor{r.a, s.threadCharIndex(r.a, {ra.x + 8, ra.y + 4})};
    // The points are the middle of row a, just inside its far edge, halfway through the gap to row
    // b, then the middles of b and c. Over this path the number of selected rows must go from 1 to
    // 3 without ever dropping.
    const platform::Point walk[] = {{ra.x + ra.width / 2, ra.y + ra.height / 2},
                                    {ra.x + ra.width / 2, ra.y + ra.height - 2},
                                    {ra.x + ra.width / 2, (ra.y + ra.height + rb.y) / 2},
                                    {rb.x + rb.width / 2, rb.y + rb.height / 2},
                                    {rc.x + rc.width / 2, rc.y + rc.height / 2}};
    std::vector<std::size_t> counts;
    for (const auto& point : walk) {
        // The anchor stays the same for the whole walk; each call selects from it to the new
        // point.
        s.threadDragTo(anchor, point);
        counts.push_back(s.thread().threadSelection.rows().size());
    }
    std::vector<std::string> keys;
    for (const auto& row : s.thread().threadSelection.rows()) keys.push_back(row.key);
    frame.check("select.walking-a-drag-through-real-points-grows-the-selection-row-by-row",
                counts.front() == 1 && counts.back() == 3 && std::is_sorted(counts.begin(), counts.end()) &&
                    keys == std::vector<std::string>{rows[r.a].key, rows[r.b].key, rows[r.c].key});
    frame.check("select.dragging-through-the-gap-between-bubbles-does-not-drop-the-selection", counts[2] >= 1);
    // The index must be at least 1, since a point in the middle of the row cannot fall on its
    // start, and below the row's length, since it cannot fall past its end.
    const auto inB = s.threadCharIndex(r.b, {rb.x + rb.width / 2, rb.y + rb.height / 2});
    frame.check("select.a-point-inside-a-row-lands-on-a-character-of-that-row",
                inB >= 1 && static_cast<std::size_t>(inB) < s.threadRowLength(r.b));
    // The far end returns into row a, from 4 to 9, which gives {4, 5}. Rows b and c still have
    // views, and their highlight has to be cleared to length 0.
    s.applyThreadSelection({r.a, 4}, {r.a, 9});
    frame.check("select.dragging-back-releases-the-rows-it-left", shown(s, r.b) && shown(s, r.b)->length == 0 && shown(s, r.c) &&
                                                                      shown(s, r.c)->length == 0 &&
                                                                      shown(s, r.a) == TextRange{4, 5});
}

std::optional<int> liveRow(const Surface& s) {
    const auto& rows = s.snapshot().layout.threadRows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == "live.vesk") return static_cast<int>(i);
    return std::nullopt;
}

// Takes the rendered text of rows with and without views, in thread order, which makes it the full
// transcript to compare a whole-thread copy with.
std::vector<std::string> selectableTexts(const Surface& s) {
    std::vector<std::string> texts;
    const auto& rows = s.snapshot().layout.threadRows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (Surface::threadRowIsSelectable(rows[i].key)) texts.push_back(s.threadRowRenderedText(static_cast<int>(i)));
    return texts;
}

// History rows enter the selection as whole. The live answer can still grow, so its entry holds a
// fixed length instead; frozenLiveChecks relies on that.
void wholeThreadChecks(Frame& frame, Surface& s, const Rows& r) {
    const bool selected = focus(s, r.a) && s.selectWholeThread();
    const auto entries = s.thread().threadSelection.rows();
    bool shape = selected && entries.size() == r.selectable;
    for (const auto& entry : entries) shape = shape && (entry.key == "live.vesk" ? !entry.whole : entry.whole);
    frame.check("select.cmd-a-covers-every-selectable-row-of-the-thread", shape && shown(s, r.b) == TextRange{0, units(r.textB)});
    const auto live = liveRow(s);
    const auto* liveView = live ? s.threadRowView(*live) : nullptr;
    frame.check("select.the-live-answer-joins-a-whole-thread-selection",
                live && s.thread().threadSelection.find("live.vesk").has_value() && liveView &&
                    liveView->selectedRange().length >= 1 && liveView->controlKey == "replyBody");
    const std::string transcript = Surface::multiRowCopyText(selectableTexts(s));
    bool copied = s.copyThreadSelection();
    frame.check("select.cmd-a-then-copy-is-the-transcript-in-order", copied && pasted() == transcript);

    // Starts the cost measurement from a fresh whole-thread selection with focus on row a.
    focus(s, r.a);
    s.selectWholeThread();
    const auto& rows = s.snapshot().layout.threadRows;
    const auto& selection = s.thread().threadSelection;
    // Counts selected rows that have no view. Their text has to be produced for the copy, and the
    // check needs at least one such row, or it would say nothing about that path.
    int nonResident = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (Surface::threadRowIsSelectable(rows[i].key) && !s.threadRowView(static_cast<int>(i)) &&
            selection.find(rows[i].key, i))
            ++nonResident;
    // The counter is shared by the process, so only its change across this one copy is used. One
    // spec must serve all the rows without views.
    const int specsBefore = TypoSpec::buildCount;
    copied = s.copyThreadSelection();
    const int specsBuilt = TypoSpec::buildCount - specsBefore;
    frame.note("select.copy-cost", {{"selected", selection.rows().size()},
                                    {"nonResident", nonResident},
                                    {"specsBuilt", specsBuilt},
                                    {"rowCap", Surface::copyRowsMax}});
    frame.check("select.a-whole-thread-copy-builds-one-type-spec-not-one-per-row", nonResident > 0 && copied && specsBuilt == 1);
}

void focusRuleChecks(Frame& frame, Surface& s, const Rows& r) {
    auto& window = SurfaceLabAccess::window(s);
    window.makeFirstResponder(nullptr);
    frame.check("select.cmd-a-declines-when-the-thread-does-not-have-focus", !s.selectWholeThread());
    frame.check("select.copy-declines-when-the-thread-does-not-have-focus", !s.copyThreadSelection());
    // With focus restored and the selection cleared, the next refusal has to come from the
    // selection and not from focus.
    focus(s, r.a);
    s.clearThreadSelection();
    frame.check("select.copy-declines-when-only-one-row-is-involved", !s.copyThreadSelection());

    s.applyThreadSelection({r.a, 4}, {r.c, 6});
    // Taken before the cancel, so that the empty selection afterwards shows something was really
    // dropped.
    const bool spans = s.thread().threadSelection.rows().size() >= 2;
    // No drag loop runs here, so the anchor of a drag in progress is put in place by hand.
    SurfaceLabAccess::thread(s).selectionAnchor = Anchor{r.a, 4};
    s.cancelThreadDrag();
    frame.check("select.escape-mid-drag-drops-the-half-made-selection-and-its-anchor",
                spans && s.thread().threadSelection.empty() && !s.thread().selectionAnchor && shown(s, r.b) &&
                    shown(s, r.b)->length == 0);
    // The drag loop waits on the keyboard as well as the mouse, so Escape reaches it.
    namespace em = platform::EventMask;
    const std::uint64_t heard = em::keyDown | em::leftMouseUp | em::leftMouseDragged | em::periodic;
    // Comparing with the full set requires all four bits; a plain nonzero test would accept a mask
    // with one of them.
    frame.check("select.the-drag-loop-listens-for-the-keyboard-so-escape-is-not-deaf",
                (Surface::dragTrackingEventMask & heard) == heard);
}

void frozenLiveChecks(Frame& frame, Surface& s, int& seq, const Rows& r) {
    const auto& reply = s.reader().replyTV;
    // Copied by value, because the text view behind reply grows when the delta arrives below.
    const std::string liveBefore = reply ? reply->string() : std::string();
    const bool selected = focus(s, r.a) && s.selectWholeThread();
    const auto entries = s.thread().threadSelection.rows();
    bool frozenShape = selected;
    // Stays -1 if the selection has no entry for the live answer, which the final check rejects.
    std::int64_t frozen = -1;
    for (const auto& entry : entries) {
        if (entry.key == "live.vesk") {
            frozen = static_cast<std::int64_t>(entry.length);
            frozenShape = frozenShape && !entry.whole && entry.location == 0 && entry.length == units(liveBefore);
        } else {
            frozenShape = frozenShape && entry.whole;
        }
    }
    // The delta carries the epoch and turn id of the view shown at the start, with the next
    // number. seq refers to the shared pearlSeq, so later messages to this surface go on counting
    // from here.
    s.handle({{"t", "replyDelta"},
              {"epoch", 9},
              {"turnId", "sel1"},
              {"seq", ++seq},
              {"text", " Words that landed after the reader stopped choosing."}});
    const std::string liveAfter = reply ? reply->string() : std::string();
    const bool copied = s.copyThreadSelection();
    const std::string board = pasted().value_or("");
    frame.note("select.frozen-live-share", {{"before", units(liveBefore)}, {"after", units(liveAfter)}, {"frozen", frozen}});
    // The live text must really have grown; otherwise the absence of the new words from the
    // pasteboard would prove nothing. The copy must end with the answer as it stood when it was
    // selected.
    frame.check("select.a-selection-across-the-streaming-answer-copies-only-what-was-highlighted",
                frozenShape && frozen >= 0 && copied && units(liveAfter) > units(liveBefore) &&
                    board.find("Words that landed after") == std::string::npos &&
                    board.ends_with(platform::trimWhitespaceAndNewlines(liveBefore)));
}

} // namespace

// Uses the pearl surface shared through LiveFixtures and goes on with its sequence counter. The
// "scrolled" flag in the payload opens the thread window, whose rows all these checks work on.
void threadSelectionLiveChecks(Frame& frame) {
    auto& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    s.handle({{"t", "view"},
              {"epoch", 9},
              {"turnId", "sel1"},
              {"seq", ++live.pearlSeq},
              {"state", "reply"},
              {"payload",
               {{"transcript", "what did I miss"},
                {"replyText", "Two things."},
                {"typeRow", true},
                {"scrolled", true},
                {"history", selectionHistory()}}}});
    // Puts the first rows of the history on screen, so that findRows can take its three from rows
    // that have views.
    scrollThreadTo(s, false);
    frame.check("select.the-selectable-row-predicate-matches-what-the-builder-makes", builderMatchesPredicate(s));
    const Rows rows = findRows(s);
    if (rows.c < 0) {
        // Without three selectable rows every later check would read nothing.
        frame.check("select.the-fixture-materializes-three-selectable-rows", false);
        flushAndExit(1);
    }
    frame.check("select.the-fixture-materializes-three-selectable-rows", true);
    // The checks copy onto the process's general pasteboard; what it held comes back after.
    const auto saved = pasted();
    dragAndCopyChecks(frame, s, rows);
    dragWalkChecks(frame, s, rows);
    wholeThreadChecks(frame, s, rows);
    focusRuleChecks(frame, s, rows);
    frozenLiveChecks(frame, s, live.pearlSeq, rows);
    if (saved) {
        platform::Pasteboard::general().clearContents();
        platform::Pasteboard::general().setString(*saved);
    }
}

} // namespace notch::selfcheck
