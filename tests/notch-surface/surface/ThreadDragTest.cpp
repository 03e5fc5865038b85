// The drag selection across thread rows: the loop over the window's queued
// events, Escape, the single-row case, Shift-extension, rows laid out again
// under the drag, and the autoscroll steps past the thread's edges.
#include "tests/notch-surface/surface/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch {
namespace {

using platform::EventType;
using platform::TextRange;
using Sel = Surface::RowSelection;

// A press runs the drag loop to its end before it returns, so a test queues or schedules its
// events first, then presses, then checks the outcome.
class ThreadDrag : public testing::ThreadFixture {
protected:
    // Drags to `above` points over the viewport of a thread scrolled to 4,000 and
    // holds the pointer there for `ticks` periodic events before releasing.
    void holdAbove(double above, int ticks) {
        standThread(exchange(200));
        // Starting this far down leaves room to scroll up: at the largest step of 40 points, four
        // steps use only 160 of the 4,000.
        surface.scrollThread(4'000);
        surface.updateThreadResidency();
        queue(EventType::leftMouseDragged, {100, 4'000 - above});
        // Periodic events come 0.06 s in, then every 0.04 s.
        rig.loop.postAfter(0.06 + 0.04 * (ticks - 1) + 0.02, [this] {
            // With 4 ticks the release comes at 0.06 + 0.12 + 0.02 = 0.20 s, after the periodic
            // event at 0.18 s and before the one due at 0.22 s.
            rig.app.postEvent(mouse(EventType::leftMouseUp, {100, 0}));
        });
        press(100, charPoint(100, 2));
    }
};

TEST_F(ThreadDrag, ADragAcrossRowsSelectsTheTailOfOneAndTheHeadOfTheNext) {
    standThread(exchange(4));
    queue(EventType::leftMouseDragged, charPoint(2, 5));
    queue(EventType::leftMouseUp, charPoint(2, 5));
    press(1, charPoint(1, 3));
    // The rows hold eight characters, so the tail from character 3 is {3, 5}; the next row gives
    // its first five.
    EXPECT_EQ(selection(), (std::vector<Sel>{{"hist.1.vesk", 3, 5, false}, {"hist.2.user", 0, 5, false}}));
    EXPECT_EQ(surface.thread().selectionAnchor, (Surface::SelectionAnchor{1, 3}));
    EXPECT_FALSE(surface.thread().draggingThreadSelection);
    EXPECT_EQ(rowView(1)->selectedRange(), (TextRange{3, 5}));
    EXPECT_EQ(rowView(2)->selectedRange(), (TextRange{0, 5}));
    // The row that took the press keeps the keyboard focus, although the drag ended over another
    // row.
    EXPECT_EQ(SurfaceLabAccess::window(surface).firstResponder(), rowView(1));
    EXPECT_EQ(rig.app.queuedEventCount(), 0u);
}

TEST_F(ThreadDrag, ADragInsideOneRowLeavesTheSelectionToThatRowsView) {
    standThread(exchange(4));
    queue(EventType::leftMouseDragged, charPoint(1, 6));
    queue(EventType::leftMouseUp, charPoint(1, 6));
    press(1, charPoint(1, 2));
    EXPECT_TRUE(selection().empty());
    // From character 2 to character 6 is start 2, length 4, held by the view alone with no entry
    // in the thread selection.
    EXPECT_EQ(rowView(1)->selectedRange(), (TextRange{2, 4}));
}

TEST_F(ThreadDrag, EscapeDropsTheHalfMadeSelectionAndTheAnchor) {
    standThread(exchange(4));
    queue(EventType::leftMouseDragged, charPoint(3, 4));
    queueEscape();
    // Queued behind Escape, this drag must stay unread: it is the one event still counted at the
    // end.
    queue(EventType::leftMouseDragged, charPoint(0, 1));
    press(1, charPoint(1, 3));
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(surface.thread().selectionAnchor);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(rowView(n)->selectedRange().length, 0u) << n;
    EXPECT_EQ(rig.app.queuedEventCount(), 1u) << "the loop ended at Escape";
}

TEST_F(ThreadDrag, OtherKeysAndAReleasedButtonEndNothingEarly) {
    standThread(exchange(4));
    queue(EventType::leftMouseDragged, charPoint(2, 2));
    rig.app.postEvent(platform::Event::key(EventType::keyDown, 0, "a", "a", 0, &SurfaceLabAccess::window(surface)));
    queue(EventType::leftMouseDragged, charPoint(3, 2));
    // No release is queued: the periodic event after it finds the button up.
    rig.loop.postAfter(0.5, [this] { rig.server.setPressedMouseButtons(0); });
    press(0, charPoint(0, 1));
    // Row 0 gives its tail, rows 1 and 2 lie between, and row 3 gives its first two characters.
    EXPECT_EQ(selection().size(), 4u);
    EXPECT_EQ(selection().back(), (Sel{"hist.3.vesk", 0, 2, false}));
}

TEST_F(ThreadDrag, ShiftExtendsFromTheKeptAnchor) {
    standThread(exchange(4));
    // With the release already queued, the press ends without a drag and leaves just the anchor at
    // row 1, character 2.
    queue(EventType::leftMouseUp, charPoint(1, 2));
    press(1, charPoint(1, 2));
    ASSERT_TRUE(surface.thread().selectionAnchor);
    queue(EventType::leftMouseUp, charPoint(3, 4));
    press(3, charPoint(3, 4), platform::ModifierFlags::shift);
    // The row between the two ends is stored as a whole row, not as a character range; the end
    // rows carry ranges.
    EXPECT_EQ(selection(),
              (std::vector<Sel>{{"hist.1.vesk", 2, 6, false}, Sel::wholeRow("hist.2.user"), {"hist.3.vesk", 0, 4, false}}));
    // A new plain press starts afresh.
    queue(EventType::leftMouseUp, charPoint(0, 1));
    press(0, charPoint(0, 1));
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(surface.thread().selectionAnchor, (Surface::SelectionAnchor{0, 1}));
}

TEST_F(ThreadDrag, TheAnchorFollowsItsRowWhenRowsAreLaidOutAgainUnderTheDrag) {
    standThread(exchange(4));
    queue(EventType::leftMouseDragged, charPoint(1, 3));
    // Host work during the drag prepends a row: the anchor's row moves to index 2.
    rig.loop.postAfter(0.03, [this] {
        auto rows = exchange(4);
        rows.insert(rows.begin(), row("hist.9.vesk", 20, "Older"));
        // The timer fires at 0.03 s, ahead of the first periodic event, so the rows are replaced
        // while the loop is still waiting for input.
        SurfaceLabAccess::snapshot(surface).layout.threadRows = ThreadRows({}, rows);
        rig.app.postEvent(mouse(EventType::leftMouseDragged, {100, 60}));
        rig.app.postEvent(mouse(EventType::leftMouseUp, {100, 60}));
    });
    press(0, charPoint(0, 4));
    // The anchor holds a row index, which the loop has to move along: the pressed row 0 now has
    // one row ahead of it.
    EXPECT_EQ(surface.thread().selectionAnchor->row, 1);
    EXPECT_FALSE(surface.thread().draggingThreadSelection);
}

TEST_F(ThreadDrag, ADragWhoseAnchorRowIsGoneEnds) {
    standThread(exchange(4));
    rig.loop.postAfter(0.03, [this] {
        // The new list lacks the pressed row's key. No release is queued anywhere in this test, so
        // the press returns only because the loop gives up the drag.
        SurfaceLabAccess::snapshot(surface).layout.threadRows = ThreadRows({}, {row("hist.7.vesk", 0, "Other")});
        rig.app.postEvent(mouse(EventType::leftMouseDragged, charPoint(2, 3)));
    });
    queue(EventType::leftMouseDragged, charPoint(2, 3));
    press(0, charPoint(0, 4));
    EXPECT_FALSE(surface.thread().draggingThreadSelection);
    EXPECT_EQ(rig.app.queuedEventCount(), 0u);
}

TEST_F(ThreadDrag, TheAutoscrollStepGrowsWithTheDistancePastAnEdge) {
    const platform::Rect visible{0, 100, 300, 200};
    struct Case {
        double y;
        double want;
    };
    // The wanted values fit 3 + distance / 2, capped at 40 and negative above the top edge: 30
    // points past gives 18, and 74 points past reaches exactly 40. On an edge or between the two
    // the step is 0.
    for (const Case& c : std::vector<Case>{
             {100, 0}, {300, 0}, {200, 0}, {99, -3.5}, {70, -18}, {26, -40}, {-100, -40}, {301, 3.5}, {330, 18}, {500, 40}}) {
        EXPECT_DOUBLE_EQ(Surface::dragAutoscrollDelta(c.y, visible), c.want) << c.y;
    }
}

TEST_F(ThreadDrag, ThirtyPointsAboveScrollsEighteenPointsATick) {
    holdAbove(30, 4);
    // One step for the drag itself, one for each periodic event.
    EXPECT_DOUBLE_EQ(scroll().contentView().bounds().minY(), 4'000 - 18 * 5);
    EXPECT_GT(selection().size(), 2u) << "rows scrolled into view join the selection";
}

TEST_F(ThreadDrag, TwoHundredPointsAboveScrollsFortyATickAndStopsAtTheTop) {
    holdAbove(200, 3);
    // At 200 points the uncapped step would be 103, so the cap of 40 applies: one step for the
    // drag and three for the ticks.
    EXPECT_DOUBLE_EQ(scroll().contentView().bounds().minY(), 4'000 - 40 * 4);
    standThread(exchange(10));
    surface.scrollThread(50);
    // From 50 the first step of 40 leads to 10, and the next would lead to -30; the offset has to
    // stop at 0 instead.
    queue(EventType::leftMouseDragged, {100, -500});
    rig.loop.postAfter(0.3, [this] { rig.app.postEvent(mouse(EventType::leftMouseUp, {100, 0})); });
    press(5, charPoint(5, 1));
    EXPECT_DOUBLE_EQ(scroll().contentView().bounds().minY(), 0);
}

} // namespace
} // namespace notch
