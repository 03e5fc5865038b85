// Which thread rows have views as the reader scrolls, the scroll operations,
// and the merge of older history pages in front of the host's.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/view/FlippedView.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;

// The tests here lay out no thread through the host. They hang a 200-point viewport over a
// 20,000-point document into the surface, write the row list themselves, and read which row
// indices have views.
class ThreadResidency : public ::testing::Test {
protected:
    ThreadResidency() {
        surface.handle(Json::parse(R"({"t":"geometry","notchHeight":37})"));
        scroll = std::make_shared<platform::ScrollView>(Rect{0, 0, 300, 200});
        doc = std::make_shared<FlippedView>(Rect{0, 0, 300, 20'000});
        scroll->setDocumentView(doc);
        // The surface and the fixture now share one scroll view, so a test sees the offset the
        // surface sets and the surface sees a document resized by the test.
        SurfaceLabAccess::reader(surface).threadScroll = scroll;
    }

    // This replaces the row list and nothing more: views change at the next residency pass, which
    // a test runs by hand or, once the clip view is watched, by scrolling.
    void rows(std::initializer_list<ThreadRow> list) { SurfaceLabAccess::snapshot(surface).layout.threadRows = list; }
    // A reference to the surface's own map, keyed by row index, so that tests can plant entries as
    // well as read them.
    std::map<int, std::vector<std::shared_ptr<platform::View>>>& resident() {
        return SurfaceLabAccess::reader(surface).threadRowViews;
    }
    // A resident row with one view in the document.
    std::shared_ptr<platform::View> place(int index, std::shared_ptr<platform::View> view = nullptr) {
        // The default view's frame has nothing to do with the row's; the keep or drop decision is
        // made from the row's rectangle in the list.
        if (!view) view = std::make_shared<platform::View>(Rect{0, 0, 10, 10});
        doc->addSubview(view);
        resident()[index] = {view};
        return view;
    }
    std::vector<int> residentIndices() {
        std::vector<int> out;
        // The map walks its keys in ascending order, so the result can be compared with a sorted
        // list directly.
        for (const auto& entry : resident()) out.push_back(entry.first);
        return out;
    }

    // The rig has to stand before the reference below, because members are initialised in the
    // order of their declaration.
    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
    std::shared_ptr<platform::ScrollView> scroll;
    std::shared_ptr<FlippedView> doc;
};

// The visible area is y 5000 to 5200 in every band test below.
TEST_F(ThreadResidency, BuildsRowsWithinTheNearBandAndPinnedRowsAnywhere) {
    // The near band reaches 1,000 points past the visible area, from 4,000 to 6,200, edges
    // included. Row 0 ends at 3,900 + 100 = 4,000 and is built; row 1 ends at 3,999.5 and is not.
    // The pending row and the live rows are built wherever they lie.
    rows({
        {"hist.0.user", {0, 3'900, 100, 100}, "user", "ends at the near edge", {}},
        {"hist.1.vesk", {0, 3'899.5, 100, 100}, "vesk", "ends half a point above it", {}},
        {"hist.2.vesk", {0, 6'200, 100, 100}, "vesk", "starts at the lower near edge", {}},
        {"hist.3.vesk", {0, 6'200.5, 100, 100}, "vesk", "starts half a point below it", {}},
        {"hist.4.pending", {0, 19'000, 100, 20}, "vesk", "", {}},
        {"live.user", {0, 0, 100, 20}, "user", "", {}},
        {"live.taken.0.user", {0, 10, 100, 20}, "user", "", {}},
        {"live.vesk", {0, 19'500, 100, 20}, "vesk", "", {}},
    });
    surface.scrollThread(5'000);
    // Nothing watches the clip view in this test, so scrolling alone does not run the pass.
    surface.updateThreadResidency();
    EXPECT_EQ(residentIndices(), (std::vector<int>{0, 2, 4, 5, 6, 7}));
}

TEST_F(ThreadResidency, DropsOnlyRowsBeyondTheKeepBand) {
    // The keep band reaches 3,000 points past the visible area, from 2,000 to 8,200. It is wider
    // than the near band, so a row between the two keeps views it already has but would not get
    // new ones, which spares rebuilding on small scrolls back and forth.
    rows({
        {"hist.0.vesk", {0, 1'900, 100, 100}, "vesk", "ends at the keep edge", {}},
        {"hist.1.vesk", {0, 1'899.5, 100, 100}, "vesk", "ends half a point above it", {}},
        {"hist.2.vesk", {0, 8'200, 100, 100}, "vesk", "starts at the lower keep edge", {}},
        {"hist.3.vesk", {0, 8'200.5, 100, 100}, "vesk", "starts half a point below it", {}},
        {"live.vesk", {0, 0, 100, 20}, "vesk", "", {}},
        {"hist.5.pending", {0, 0, 100, 20}, "vesk", "", {}},
    });
    surface.scrollThread(5'000);
    std::vector<std::shared_ptr<platform::View>> views;
    // The views are planted by hand because the pass itself would not build rows 0 to 3 at this
    // distance.
    for (int i = 0; i < 6; ++i) views.push_back(place(i));
    surface.updateThreadResidency();
    EXPECT_EQ(residentIndices(), (std::vector<int>{0, 2, 4, 5}));
    // Dropping a row means both erasing its entry and taking its view out of the document; a view
    // left behind would still be drawn.
    EXPECT_EQ(views[1]->superview(), nullptr);
    EXPECT_EQ(views[3]->superview(), nullptr);
    EXPECT_EQ(views[0]->superview(), doc.get());
}

TEST_F(ThreadResidency, AFarRowShowingItsOwnSelectionStaysUntilAThreadSelectionExists) {
    rows({{"hist.0.vesk", {0, 0, 100, 100}, "vesk", "far above", {}}});
    surface.scrollThread(10'000);
    // At 10,000 the keep band starts at 7,000, far below this row's end at 100. Only the selection
    // inside its text view speaks for keeping it.
    auto text = std::make_shared<FirstMouseTextView>(Rect{0, 0, 100, 100});
    text->setString("far above");
    text->setSelectedRange({0, 3});
    place(0, text);
    surface.updateThreadResidency();
    EXPECT_EQ(residentIndices(), (std::vector<int>{0}));

    // While the drag runs, a thread selection alone does not let the row go.
    SurfaceLabAccess::thread(surface).draggingThreadSelection = true;
    SurfaceLabAccess::thread(surface).threadSelection = {{"hist.0.vesk", 0, 3, false}};
    surface.updateThreadResidency();
    EXPECT_EQ(residentIndices(), (std::vector<int>{0})) << "a drag keeps every row";

    // With the drag over, the range is stored under the row's key and can be painted again into a
    // fresh view, so the old view is no longer needed to remember it.
    SurfaceLabAccess::thread(surface).draggingThreadSelection = false;
    surface.updateThreadResidency();
    EXPECT_TRUE(residentIndices().empty()) << "the thread selection keeps the range, not the row";
}

TEST_F(ThreadResidency, ScrollingTheClipViewRunsThePassOnceWatched) {
    rows({{"hist.0.vesk", {0, 15'000, 100, 100}, "vesk", "deep", {}}});
    // From here on a scroll is enough: this test never calls the residency pass itself.
    surface.watchThreadScroll(*scroll);
    surface.scrollThread(0);
    EXPECT_TRUE(residentIndices().empty());
    // The viewport now ends at 14,200 and the near band at 15,200, which takes in the row at
    // 15,000.
    surface.scrollThread(14'000);
    EXPECT_EQ(residentIndices(), (std::vector<int>{0}));
}

TEST_F(ThreadResidency, ANewLayoutOfTheRowsIsReadAfresh) {
    rows({{"hist.0.vesk", {0, 0, 100, 100}, "vesk", "top", {}}, {"hist.1.vesk", {0, 15'000, 100, 100}, "vesk", "deep", {}}});
    // The near band runs from 13,000 to 15,200 here, so the deep row is in it and the top row,
    // ending at 100, is not.
    surface.scrollThread(14'000);
    surface.updateThreadResidency();
    EXPECT_EQ(residentIndices(), (std::vector<int>{1}));
    // The same number of rows, laid out again: the first row moved into view.
    rows({{"hist.0.vesk", {0, 14'500, 100, 100}, "vesk", "top", {}}, {"hist.1.vesk", {0, 15'000, 100, 100}, "vesk", "deep", {}}});
    // The offset and the row count are the same as before, so neither can tell the pass that
    // positions have changed; it has to read the new rectangles.
    surface.updateThreadResidency();
    EXPECT_EQ(residentIndices(), (std::vector<int>{0, 1}));
}

TEST_F(ThreadResidency, ScrollOperationsStayWithinTheDocument) {
    struct Case {
        double docH;
        double target;
        double y;
    };
    // The offset is held between 0 and the document height less the 200-point viewport, and never
    // below 0: a height of 1,000 turns 5,000 into 800, and a height of 100 leaves just 0.
    for (const Case& c : std::vector<Case>{{100, 0, 0}, {100, 50, 0}, {1'000, -20, 0}, {1'000, 300, 300}, {1'000, 5'000, 800}}) {
        doc->setFrameSize({300, c.docH});
        surface.scrollThread(c.target);
        EXPECT_EQ(scroll->contentView().bounds().y, c.y) << c.docH << " " << c.target;
    }
    doc->setFrameSize({300, 100});
    EXPECT_TRUE(surface.threadAtBottom()) << "a short document is at its end at 0";
    doc->setFrameSize({300, 1'000});
    // The end is at 800, and being within one point of it counts as the bottom: 799 does, 798 does
    // not.
    surface.scrollThread(798);
    EXPECT_FALSE(surface.threadAtBottom());
    surface.scrollThread(799);
    EXPECT_TRUE(surface.threadAtBottom());
    surface.scrollThread(0);
    surface.scrollThreadToBottom();
    EXPECT_EQ(scroll->contentView().bounds().y, 800);
}

TEST_F(ThreadResidency, PutsOlderRowsAheadAndMapsTheHostRowsBack) {
    const std::vector<Json> older = {{{"who", "user"}, {"text", "o1"}}, {{"who", "vesk"}, {"text", "o2"}}};
    const Json head = Json::parse(R"([{"who":"user","text":"h0"},{"who":"meeting","text":"h1"},
        {"who":"vesk","text":"h2","id":"s"},{"who":"user","text":"h3"}])");
    // The seam names h2, the host row where the older pages join on. Of the host rows before it,
    // the user row h0 is left out and the meeting row h1 stays.
    auto merged = Surface::mergedHistory(older, Json{{"id", "s"}}, head);
    ASSERT_TRUE(merged);
    std::vector<std::string> texts;
    for (const auto& row : merged->rows) texts.push_back(row["text"]);
    EXPECT_EQ(texts, (std::vector<std::string>{"o1", "o2", "h1", "h2", "h3"}));
    // The map leads from an index in the merged list to the index in the host's own history. Rows
    // o1 and o2 have no entry, since the host's history does not hold them.
    EXPECT_EQ(merged->joinMap, (Surface::JoinMap{{2, 1}, {3, 2}, {4, 3}}));
    // The offset is how far the host's rows have moved: h2 goes from index 2 to index 3.
    EXPECT_EQ(merged->joinOffset, 1);
}

TEST_F(ThreadResidency, FindsTheSeamOrGivesNoMerge) {
    const std::vector<Json> older = {{{"who", "user"}, {"text", "o"}}};
    // The first two rows differ only in "via", so a seam without an id has to compare that field
    // too to tell them apart.
    const Json head = Json::parse(R"([{"who":"user","text":"a"},{"who":"user","text":"a","via":"phone"},
        {"who":"vesk","text":"b","id":"x"}])");
    struct Case {
        const char* seam;
        std::optional<std::int64_t> offset;
    };
    // A seam with an id is looked up by the id alone: a missing one gives no merge even though its
    // text would match. An empty id counts as none. Without an id, who, text and via must agree,
    // and an empty text finds nothing. The seam at index 2 gives 1 - 2 = -1, because one older row
    // replaces two of the host's.
    for (const Case& c : std::vector<Case>{
             {R"({"id":"x"})", -1},
             {R"({"id":"missing","who":"user","text":"a"})", std::nullopt},
             {R"({"who":"user","text":""})", std::nullopt},
             {R"({})", std::nullopt},
             {R"({"who":"user","text":"a"})", 1},
             {R"({"who":"user","text":"a","via":"phone"})", 0},
             {R"({"who":"user","text":"a","via":"desk"})", std::nullopt},
             {R"({"who":"user","text":"a","id":""})", 1},
         }) {
        auto merged = Surface::mergedHistory(older, Json::parse(c.seam), head);
        // This has to stop the test on a mismatch, since the offset below is read from the
        // optional.
        ASSERT_EQ(merged.has_value(), c.offset.has_value()) << c.seam;
        if (merged) {
            EXPECT_EQ(merged->joinOffset, *c.offset) << c.seam;
        }
    }
    // Without older rows, or without a seam, there is nothing to join and no merge comes back.
    EXPECT_FALSE(Surface::mergedHistory({}, Json{{"id", "x"}}, head));
    EXPECT_FALSE(Surface::mergedHistory(older, std::nullopt, head));
}

// These tests go through the host's messages instead of a hand-made layout, so that pages, views
// and reactions meet in the payload the surface derives from them.
class ThreadResidencyPayload : public ::testing::Test {
protected:
    ThreadResidencyPayload() { send(R"({"t":"geometry","notchHeight":37})"); }
    void send(const std::string& line) { surface.handle(Json::parse(line)); }
    void view(const char* state, bool scrolled) {
        // The flag is set before the message goes out, so the view is taken in with the reader's
        // position already decided.
        SurfaceLabAccess::pointer(surface).scrolledBack = scrolled;
        // The sequence number rises with each call, so a later view is newer than the one before
        // within the same turn.
        send(std::string(R"({"t":"view","epoch":1,"turnId":"a","seq":)") + std::to_string(++seq) + R"(,"state":")" + state +
             R"(","payload":{"history":[{"who":"user","text":"q","id":"u1"},{"who":"vesk","text":"a"}]}})");
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        // This reads the merge before reaction marks are added to it.
        for (const auto& row : surface.scrolledPayload()["history"]) out.push_back(row["text"]);
        return out;
    }

    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
    int seq = 0;
};

TEST_F(ThreadResidencyPayload, MergesOnlyInTheReplyStateWhileScrolledBack) {
    // The page arrives before any view and has to be kept until a merge is allowed.
    send(R"({"t":"historyPage","history":[{"who":"user","text":"old"}],"seam":{"id":"u1"}})");
    view("reply", false);
    EXPECT_EQ(texts(), (std::vector<std::string>{"q", "a"}));
    EXPECT_EQ(surface.currentJoinSplice(), Surface::JoinSplice{});
    view("thinking", true);
    EXPECT_EQ(texts(), (std::vector<std::string>{"q", "a"}));

    view("reply", true);
    EXPECT_EQ(texts(), (std::vector<std::string>{"old", "q", "a"}));
    // The addresses are compared, not the contents: with no marks to add, both calls give the same
    // object and no copy is made.
    EXPECT_EQ(&surface.effectivePayload(), &surface.scrolledPayload()) << "the layout reads the merged rows";
    // One older row stands ahead of u1, which was at index 0, so each host row moves by one: 1
    // leads to 0 and 2 leads to 1.
    EXPECT_EQ(surface.currentJoinSplice(), (Surface::JoinSplice{1, {{1, 0}, {2, 1}}}));
    ASSERT_TRUE(surface.effectiveHistoryStamp()->fits(surface.effectivePayload()["history"]));

    // A new page is merged in without any new view message.
    send(R"({"t":"historyPage","history":[{"who":"vesk","text":"older"}]})");
    // The second page goes ahead of the first. It names no seam, so the join at u1 from the first
    // page still holds.
    EXPECT_EQ(texts(), (std::vector<std::string>{"older", "old", "q", "a"}));
    EXPECT_EQ(surface.currentJoinSplice().offset, 2);
    send(R"({"t":"historyPage","reset":true})");
    EXPECT_EQ(texts(), (std::vector<std::string>{"q", "a"}));
}

TEST_F(ThreadResidencyPayload, KnownMarksReachTheRowsOfOlderPages) {
    // The mark names a message that no row shows yet; it must be remembered until the page with o1
    // arrives.
    send(R"({"t":"reaction","assistantReaction":{"messageId":"o1","emoji":"👍","revision":"1","occurredAt":"t"}})");
    send(R"({"t":"historyPage","history":[{"who":"user","text":"old","id":"o1"}],"seam":{"id":"u1"}})");
    view("reply", false);
    view("reply", true);
    ASSERT_EQ(texts(), (std::vector<std::string>{"old", "q", "a"}));
    auto markOfOldRow = [this]() -> std::string {
        // The payload is fetched again on each call, because a new mark can lead to a different
        // one.
        const Json& row = surface.effectivePayload()["history"][0];
        if (!row.contains("assistantReactions") || row["assistantReactions"].empty()) return "";
        return row["assistantReactions"][0]["emoji"];
    };
    EXPECT_EQ(markOfOldRow(), "👍");
    ASSERT_TRUE(surface.effectiveHistoryStamp()->fits(surface.effectivePayload()["history"]));
    // A mark taken while reading back reaches it as well, and a laid-out thread shows it.
    send(R"({"t":"reaction","assistantReaction":{"messageId":"o1","emoji":"🎉","revision":"2","occurredAt":"t"}})");
    // Revision 2 takes the place of revision 1 in the row's first mark, without a new view
    // message.
    EXPECT_EQ(markOfOldRow(), "🎉");
    EXPECT_TRUE(surface.effectiveHistoryStamp()->fits(surface.effectivePayload()["history"]));
    EXPECT_FALSE(surface.scrolledPayload()["history"][0].contains("assistantReactions")) << "the merge itself is unmarked";
}

TEST_F(ThreadResidencyPayload, AHiddenSurfaceMountsNoReactions) {
    view("reply", false);
    auto& reader = SurfaceLabAccess::reader(surface);
    SurfaceLabAccess::snapshot(surface).layout.threadRows = {{"hist.0.user", {0, 0, 10, 10}, "user", "q", {}}};
    // An empty list of views still counts as a resident row, which is all this test needs.
    reader.threadRowViews[0] = {};
    // The row is tied to message u1 with no marks at all; it is still expected among the mounted
    // ones once the surface shows.
    SurfaceLabAccess::reactions(surface).reactionRows["hist.0.user"] = AssistantReactionRow{{"u1"}, Json::array()};
    send(R"({"t":"hide"})");
    surface.syncReactionMounts();
    EXPECT_TRUE(surface.reactions().assistantReactions.mounted().empty());
    // Showing the surface mounts the row by itself; the test does not ask for a sync again.
    send(R"({"t":"show"})");
    EXPECT_EQ(surface.reactions().assistantReactions.mounted(), (std::set<std::string>{"u1"}));
}

} // namespace
} // namespace notch
