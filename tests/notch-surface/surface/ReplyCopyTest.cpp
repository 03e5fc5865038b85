// Copying: the text a thread selection copies and its cap, the "copyReply"
// event, the copy chip with its hover fade and its "Copied" flash, and what
// is not copied (empty text, a pasteboard that takes nothing).
#include "tests/notch-surface/surface/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Json;
using platform::Pasteboard;
using Sel = Surface::RowSelection;

// Most tests stand thread rows or a reply, run a copy and then check two results side by side: the
// text on the general pasteboard and the events that copies() collects. An event goes out only
// after a write that landed, so the refusing cases check that both stay untouched.
class ReplyCopy : public testing::ThreadFixture {
protected:
    // Row n must have a built view, because the result of rowView is dereferenced. Rows far below
    // the visible part have none.
    void focusRow(int n) {
        SurfaceLabAccess::window(surface).allowKey = true;
        surface.beginKey(*rowView(n));
    }
    // A reply with a body and the copy chip the controls builder places.
    void standReply(const std::string& text) {
        // The snapshot is filled by hand and the controls are rebuilt from it, with no host
        // message in between. The body's rectangle is therefore known exactly, and the hover test
        // relies on it.
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.state = SurfaceState::reply;
        snapshot.payload = Json::object();
        snapshot.replyText = text;
        snapshot.layout.controls = {{"replyBody", {20, 60, 260, 120}}};
        surface.rebuildControls();
    }
    // Looked up afresh on each call, since a rebuild can put a new chip in place. It may be null,
    // and title() must not be called then.
    FirstMouseButton* chip() const { return surface.reader().copyChip.get(); }
    std::string title() const { return chip()->attributedTitle().string(); }
};

TEST_F(ReplyCopy, SlicesJoinLineByLineTrimmedOnlyAtTheEnds) {
    // The empty middle slice leaves no blank line, and only the outer space and line feed go. In
    // the last case the double space and the tab that opens the second line stay, as both lie
    // inside the joined text.
    EXPECT_EQ(Surface::multiRowCopyText({" word", "", "other words\n"}), "word\nother words");
    EXPECT_EQ(Surface::multiRowCopyText({"", "", ""}), "");
    EXPECT_EQ(Surface::multiRowCopyText({"a  b", "\tc"}), "a  b\n\tc");
}

TEST_F(ReplyCopy, AtMostTheLastFourThousandRowsAreCopied) {
    std::vector<Sel> rows;
    for (int i = 1; i <= 4'001; ++i) rows.push_back(Sel::wholeRow("hist." + std::to_string(i) + ".vesk"));
    auto kept = Surface::copyRowsWithinCap(rows);
    // With 4,001 rows one is too many, and the oldest goes: rows 2 to 4001 are kept in their
    // order.
    ASSERT_EQ(kept.size(), 4'000u);
    EXPECT_EQ(kept.front().key, "hist.2.vesk");
    EXPECT_EQ(kept.back().key, "hist.4001.vesk");
    // Now there are exactly 4,000 rows, which is still within the cap, so the list comes back
    // unchanged.
    rows.pop_back();
    EXPECT_EQ(Surface::copyRowsWithinCap(rows), rows);
}

TEST_F(ReplyCopy, CharactersAreCountedAsTheUserSeesThem) {
    struct Case {
        const char* text;
        int chars;
    };
    // The count is neither bytes nor code points. The second text is eight bytes long and counts
    // as 1; the fourth is four bytes long and counts as 2.
    for (const Case& c : std::vector<Case>{{"abc", 3},
                                           {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},
                                           {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1},
                                           {"e\xCC\x81!", 2},
                                           {"", 0}}) {
        EXPECT_EQ(Surface::copyEventPayload(c.text, "thread"), (Json{{"source", "thread"}, {"chars", c.chars}})) << c.text;
    }
}

TEST_F(ReplyCopy, TwoDraggedRowsCopyJoinedByALineFeedAndTellTheHost) {
    view("reply", R"({"transcript":"q"})", 3, "turn-7");
    standThread(exchange(4));
    // The drag and the release are queued ahead of the press, so they are already waiting when the
    // press is handled.
    queue(platform::EventType::leftMouseDragged, charPoint(2, 5));
    queue(platform::EventType::leftMouseUp, charPoint(2, 5));
    press(1, charPoint(1, 3));
    ASSERT_TRUE(surface.copyThreadSelection());
    // The drag starts at offset 3 of "Answer 1" and ends at offset 5 of "Question 2". That gives 5
    // + 1 + 5 = 11 characters, the line feed included, which is the count the event carries.
    EXPECT_EQ(Pasteboard::general().string(), "wer 1\nQuest");
    const auto sentCopies = copies();
    ASSERT_EQ(sentCopies.size(), 1u);
    const auto& event = sentCopies[0];
    EXPECT_EQ(event["source"], "thread");
    EXPECT_EQ(event["chars"], 11);
    EXPECT_EQ(event["epoch"], 3);
    EXPECT_EQ(event["turnId"], "turn-7");
}

TEST_F(ReplyCopy, OneRowOrAFocusOutsideTheThreadIsNoThreadCopy) {
    standThread(exchange(4));
    focusRow(1);
    // Part of a single row is not a thread selection to copy. The second half selects two rows,
    // which would be enough, but takes the focus away from the thread.
    SurfaceLabAccess::thread(surface).threadSelection = {{"hist.1.vesk", 0, 3, false}};
    EXPECT_FALSE(surface.copyThreadSelection());
    SurfaceLabAccess::thread(surface).threadSelection = {Sel::wholeRow("hist.1.vesk"), Sel::wholeRow("hist.2.user")};
    SurfaceLabAccess::window(surface).makeFirstResponder(nullptr);
    EXPECT_FALSE(surface.copyThreadSelection());
    EXPECT_TRUE(copies().empty());
    EXPECT_FALSE(Pasteboard::general().string());
}

TEST_F(ReplyCopy, RowsWithoutViewsAndGoneRowsAreCopiedOrSkipped) {
    auto rows = exchange(2);
    rows.push_back(row("hist.80.vesk", 80, "Far **below**"));
    rows.push_back(row("hist.300.vesk", 300, "The end"));
    standThread(rows);
    // This row must have no view, or the test would not show that its text can be copied from the
    // row data alone.
    ASSERT_EQ(rowView(2), nullptr);
    focusRow(0);
    SurfaceLabAccess::thread(surface).threadSelection = {Sel::wholeRow("hist.0.user"),
                                                         Sel::wholeRow("hist.gone.vesk"),
                                                         {"hist.1.vesk", 50, 4, false},
                                                         Sel::wholeRow("hist.80.vesk")};
    // Two of the four entries drop out without stopping the copy: a key that no row has, and a
    // range starting at 50 in the eight characters of "Answer 1". The Markdown marks of row 80 do
    // not reach the pasteboard.
    ASSERT_TRUE(surface.copyThreadSelection());
    EXPECT_EQ(Pasteboard::general().string(), "Question 0\nFar below");
}

TEST_F(ReplyCopy, FourThousandFiveHundredRowsCopyTheLastFourThousand) {
    std::vector<ThreadRow> rows;
    for (int i = 0; i < 4'500; ++i) {
        std::string text = "r";
        text += std::to_string(i);
        rows.push_back(row("hist." + std::to_string(i) + ".user", i, text));
    }
    standThread(rows);
    focusRow(0);
    std::vector<Sel> all;
    for (const auto& r : rows) all.push_back(Sel::wholeRow(r.key));
    SurfaceLabAccess::thread(surface).threadSelection = all;
    ASSERT_TRUE(surface.copyThreadSelection());
    const std::string text = *Pasteboard::general().string();
    // 4,000 lines are joined by 3,999 line feeds. The first 500 of the 4,500 rows are dropped, so
    // the text runs from r500 to r4499.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3'999);
    EXPECT_EQ(text.substr(0, 6), "r500\nr");
    EXPECT_EQ(text.substr(text.size() - 5), "r4499");
}

TEST_F(ReplyCopy, EmptyTextCopiesNothingAndSendsNothing) {
    standThread({row("hist.0.user", 0, ""), row("hist.1.vesk", 1, "   "), row("hist.2.user", 2, "x")});
    focusRow(2);
    // The earlier content shows that the pasteboard is not cleared before the copy knows it has
    // text. Both selected rows trim down to nothing.
    Pasteboard::general().setString("kept");
    SurfaceLabAccess::thread(surface).threadSelection = {Sel::wholeRow("hist.0.user"), Sel::wholeRow("hist.1.vesk")};
    EXPECT_FALSE(surface.copyThreadSelection());
    EXPECT_EQ(Pasteboard::general().string(), "kept");
    EXPECT_TRUE(copies().empty());
}

TEST_F(ReplyCopy, APasteboardThatTakesNothingGetsNoEvent) {
    standThread(exchange(3));
    focusRow(0);
    SurfaceLabAccess::thread(surface).threadSelection = {Sel::wholeRow("hist.0.user"), Sel::wholeRow("hist.1.vesk")};
    Pasteboard::general().refusesWrites = true;
    // Two whole rows under focus would normally copy, so the refused write alone causes the false
    // result and the missing event.
    EXPECT_FALSE(surface.copyThreadSelection());
    EXPECT_TRUE(copies().empty());
}

TEST_F(ReplyCopy, CommandKeysReachSelectAllAndCopyThroughTheWindow) {
    standThread(exchange(3));
    focusRow(1);
    auto& window = SurfaceLabAccess::window(surface);
    rig.app.activate();
    window.makeKeyAndOrderFront();
    // The keys go through the application's event dispatch, not straight to the surface, so the
    // app is activated and the window made key first.
    auto key = [&](const char* c, int code) {
        rig.app.sendEvent(
            platform::Event::key(platform::EventType::keyDown, code, c, c, platform::ModifierFlags::command, &window));
    };
    key("a", platform::KeyCode::a);
    EXPECT_EQ(selection().size(), 3u);
    key("c", platform::KeyCode::c);
    EXPECT_EQ(Pasteboard::general().string(), "Question 0\nAnswer 1\nQuestion 2");
}

TEST_F(ReplyCopy, TheChipCopiesTheTrimmedReplyAndFlashesCopiedForASecondAndAHalfFifth) {
    standReply("  The answer, in full.\n\n");
    ASSERT_NE(chip(), nullptr);
    ASSERT_NE(surface.reader().replyTV, nullptr);
    EXPECT_EQ(title(), "Copy");
    surface.copyTapped();
    EXPECT_EQ(Pasteboard::general().string(), "The answer, in full.");
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(copies()[0]["source"], "reply");
    // The count is taken after trimming: the sentence has 20 characters without its leading spaces
    // and line feeds.
    EXPECT_EQ(copies()[0]["chars"], 20);
    EXPECT_EQ(title(), "Copied");
    EXPECT_EQ(chip()->accessibilityLabel(), "Copied");
    rig.advance(1.0);
    surface.copyTapped();
    // Two seconds after the first copy its 1.2 s are long over, but the second copy is only 1.0 s
    // old. The next step brings that to 1.25 s, and the label returns.
    rig.advance(1.0);
    EXPECT_EQ(title(), "Copied") << "a second copy restarts the 1.2 s";
    rig.advance(0.25);
    EXPECT_EQ(title(), "Copy");
    EXPECT_EQ(chip()->accessibilityLabel(), "Copy Vesk's reply");
}

TEST_F(ReplyCopy, ARebuiltChipKeepsItsFreshLabel) {
    standReply("Words");
    surface.copyTapped();
    // The rebuild happens while the first chip's flash is still running. After 1.3 s that flash
    // has run out, and its end must not disturb the new chip's label.
    standReply("Words");
    EXPECT_EQ(title(), "Copy");
    rig.advance(1.3);
    EXPECT_EQ(title(), "Copy");
}

TEST_F(ReplyCopy, AnEmptyReplyOrARefusedPasteboardCopiesNothing) {
    standReply("Words");
    // Only the text view changes here; the snapshot still says "Words". Copying nothing shows that
    // the chip takes its text from the view.
    SurfaceLabAccess::reader(surface).replyTV->setString(" \n ");
    surface.copyTapped();
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(title(), "Copy");
    SurfaceLabAccess::reader(surface).replyTV->setString("Words");
    Pasteboard::general().refusesWrites = true;
    surface.copyTapped();
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(title(), "Copy") << "no flash for a copy that did not land";
}

TEST_F(ReplyCopy, TheChipShowsOverTheReplyAndItselfAndFadesOutside) {
    standReply("Words");
    ASSERT_NE(chip(), nullptr);
    EXPECT_EQ(chip()->alphaValue(), 0);
    const auto zone = surface.copyChipHoverZone();
    ASSERT_TRUE(zone);
    EXPECT_EQ(*zone, (platform::Rect{20, 60, 260, 120}).united(chip()->frame()));
    // The point lies in the body, which spans 20 to 280 across and 60 to 180 down. The flag says
    // whether the surface is painted at that point; when false, it hides the chip even inside the
    // zone.
    surface.syncCopyChip({100, 100}, true);
    EXPECT_EQ(chip()->alphaValue(), 1);
    EXPECT_NE(chip()->layer()->animation("opacity"), nullptr) << "faded in";
    surface.syncCopyChip({chip()->frame().midX(), chip()->frame().midY()}, true);
    EXPECT_EQ(chip()->alphaValue(), 1);
    surface.syncCopyChip({100, 100}, false);
    EXPECT_EQ(chip()->alphaValue(), 0) << "not painted there";
    // The chip is shown again first, so that the move to a point outside has something to hide.
    surface.syncCopyChip({100, 100}, true);
    surface.syncCopyChip({5, 5}, true);
    EXPECT_EQ(chip()->alphaValue(), 0);
    // Outside the reply state there is no zone.
    SurfaceLabAccess::snapshot(surface).state = SurfaceState::thinking;
    EXPECT_FALSE(surface.copyChipHoverZone());
}

TEST_F(ReplyCopy, UnderReducedMotionTheChipAppearsAtOnce) {
    config(R"({"reducedMotion":true})");
    standReply("Words");
    surface.syncCopyChip({100, 100}, true);
    EXPECT_EQ(chip()->alphaValue(), 1);
    // The chip reaches full opacity either way; what reduced motion removes is the opacity
    // animation.
    EXPECT_EQ(chip()->layer()->animation("opacity"), nullptr);
}

} // namespace
} // namespace notch
