// Scrolling over a reply with history steps back into the thread and out again,
// and the reader's place is reported as "scrollState", on a manual clock.
#include "tests/notch-surface/surface/PointerTestSupport.h"

#include "tests/notch-surface/surface/EditorsTestSupport.h"

#include <utility>

namespace notch {
namespace {

using platform::Json;
using testing::RunAs;

// The tests drive the surface by wheel or by setThreadOpen() and then look at three results that
// must agree: the pointer state, the payload's "scrolled" key and the scrollState messages
// collected in sent.
class ScrollState : public testing::PointerFixture {
public:
    ScrollState() { send(R"({"t":"geometry","notchHeight":37})"); }

    // A reply with a long history behind it, come to rest.
    void standInReply(int rows = 40) {
        // Rows alternate from "user" at index 0. The history has to overflow the thread's
        // viewport, because later tests travel more than 100 points up from the bottom.
        Json history = Json::array();
        for (int i = 0; i < rows; ++i) {
            history.push_back({{"who", i % 2 ? "vesk" : "user"},
                               {"text", "Line " + std::to_string(i) +
                                            " of the conversation, long enough to wrap once or twice "
                                            "in the narrow thread of the panel."}});
        }
        view("reply", Json{{"replyText", "Here it is."}, {"history", history}}.dump());
        rig.advance(2);
        // Dropping what the view change sent makes reports() count from the settled reply, so the
        // exact counts below hold.
        sent.clear();
    }

    // Positive dy is upward travel, which opens the thread, and negative dy is downward travel,
    // which closes it.
    void wheel(double dy, unsigned momentum = platform::ScrollPhase::none) {
        surface.handleScroll(platform::Event::scroll({0, 0}, nullptr, 0, dy, platform::ScrollPhase::none, momentum));
    }

    // Pairs are (back, atTop) in the order they were sent.
    std::vector<std::pair<bool, bool>> reports() const {
        std::vector<std::pair<bool, bool>> out;
        for (const auto& state : typed("scrollState")) out.emplace_back(state["back"], state["atTop"]);
        return out;
    }

    // A missing key reads as false here, so a test that must tell "absent" from "false" uses
    // contains() on the payload instead.
    bool scrolledFlag() const { return surface.snapshot().payload.value("scrolled", false); }
};

TEST_F(ScrollState, TheFlipOpensAt24AndClosesAt32OverAPaintedReplyWithHistory) {
    struct Case {
        const char* name;
        SurfaceState state;
        int rows;
        bool painted;
        bool back;
        double run;
        // Empty means leave the thread as it is, true means open it and false means close it.
        std::optional<bool> flip;
    };
    // Both limits are inclusive: 24 opens and -32 closes. The refusing rows from "dormant" on use
    // a run of 80, far past the opening limit, so the one condition each row changes is what
    // blocks the flip.
    const std::vector<Case> cases{
        {"23.9 up", SurfaceState::reply, 1, true, false, 23.9, std::nullopt},
        {"24 up", SurfaceState::reply, 1, true, false, 24, true},
        {"open, 31.9 down", SurfaceState::reply, 1, true, true, -31.9, std::nullopt},
        {"open, 32 down", SurfaceState::reply, 1, true, true, -32, false},
        {"open, further up", SurfaceState::reply, 1, true, true, 80, std::nullopt},
        {"at rest, down", SurfaceState::reply, 1, true, false, -80, std::nullopt},
        {"dormant", SurfaceState::dormant, 1, true, false, 80, std::nullopt},
        {"no history", SurfaceState::reply, 0, true, false, 80, std::nullopt},
        {"faded out", SurfaceState::reply, 1, false, false, 80, std::nullopt},
        {"thinking", SurfaceState::thinking, 1, true, false, 80, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Surface::scrollFlip(c.state, c.rows, c.painted, c.back, c.run), c.flip) << c.name;
}

TEST_F(ScrollState, ARunOf23Point9DoesNotOpenAnd24DoesWithTheFlagAndAForcedReport) {
    standInReply();
    wheel(20);
    wheel(3.9);
    EXPECT_FALSE(surface.pointer().scrolledBack);
    EXPECT_TRUE(reports().empty());
    // One point the other way drops the 23.9 already gathered. If it were merely subtracted, the
    // next wheel would bring the run to 46.8 and open the thread.
    wheel(-1);
    wheel(23.9);
    EXPECT_FALSE(surface.pointer().scrolledBack) << "a reversal restarts the run";
    wheel(0.1);
    ASSERT_TRUE(surface.pointer().scrolledBack);
    // The flip uses up the run, so closing needs 32 fresh points of downward travel.
    EXPECT_EQ(surface.pointer().scrollRun, 0);
    EXPECT_TRUE(scrolledFlag());
    ASSERT_NE(surface.reader().threadScroll, nullptr);
    EXPECT_EQ(reports(), (std::vector<std::pair<bool, bool>>{{true, false}})) << "the thread opens at its bottom";
    EXPECT_EQ(typed("scrollState")[0]["epoch"], 1);
}

TEST_F(ScrollState, ADownwardRunOf32ClosesOnlyAtTheThreadsBottom) {
    standInReply();
    // Opening directly leaves the thread at its bottom, the one place from which a downward run
    // may close it.
    surface.setThreadOpen(true);
    ASSERT_TRUE(surface.threadDistanceFromBottom().has_value());
    ASSERT_EQ(*surface.threadDistanceFromBottom(), 0);
    wheel(-31.9);
    EXPECT_TRUE(surface.pointer().scrolledBack) << "31.9";
    wheel(-0.1);
    EXPECT_FALSE(surface.pointer().scrolledBack) << "32";
    EXPECT_FALSE(scrolledFlag());

    surface.setThreadOpen(true);
    wheel(200);
    ASSERT_GT(*surface.threadDistanceFromBottom(), 100) << "scrolled up into the thread";
    wheel(200);
    EXPECT_TRUE(surface.pointer().scrolledBack) << "upward travel while open never flips";
    // Four steps of 16 make 64, twice the closing limit, so the distance from the bottom is what
    // keeps the thread open.
    for (int i = 0; i < 4; ++i) wheel(-16);
    EXPECT_TRUE(surface.pointer().scrolledBack) << "64 points down, but not from the bottom";
    // The event goes the same way as the steps before it, so a change of direction cannot account
    // for the zero.
    wheel(-40, platform::ScrollPhase::changed);
    EXPECT_EQ(surface.pointer().scrollRun, 0) << "momentum resets the run";
}

TEST_F(ScrollState, ReportsAtOnceOnOpenAndCloseAndAnUnchangedPlaceAtMostEveryPoint4Seconds) {
    standInReply();
    surface.setThreadOpen(true);
    // Opening has already sent the one report expected below; this call repeats the same pair at
    // once and is held back.
    surface.noteThreadScrolled();
    rig.advance(0.39);
    surface.noteThreadScrolled();
    EXPECT_EQ(reports().size(), 1u) << "unchanged within 0.4 s";
    // This brings the time since the opening report to 0.401 s, just past the 0.4 s limit.
    rig.advance(0.011);
    surface.noteThreadScrolled();
    EXPECT_EQ(reports().size(), 2u) << "unchanged after 0.4 s";

    surface.scrollThread(0);
    EXPECT_TRUE(surface.threadAtTop());
    EXPECT_EQ(reports().back(), std::pair(true, true)) << "reaching the top is a change, sent at once";
    // The top has a tolerance of one point, inclusive: offsets 0 and 1 count as the top, 1.5 does
    // not.
    surface.scrollThread(1);
    EXPECT_TRUE(surface.threadAtTop()) << "within a point of the top";
    surface.scrollThread(1.5);
    EXPECT_FALSE(surface.threadAtTop());

    const auto before = reports().size();
    surface.setThreadOpen(false);
    ASSERT_EQ(reports().size(), before + 1);
    EXPECT_EQ(reports().back(), std::pair(false, false));
    // The thread is already closed here, yet the call still sends a report, so neither the time
    // limit nor the unchanged pair holds it back.
    surface.setThreadOpen(false);
    EXPECT_EQ(reports().size(), before + 2) << "closing is forced, even right after the same pair";
}

TEST_F(ScrollState, ThePayloadCarriesScrolledExactlyWhileOpenAndHideResetsIt) {
    standInReply();
    // While the thread is closed the key is absent rather than false, which is why contains() is
    // used.
    EXPECT_FALSE(surface.snapshot().payload.contains("scrolled"));
    surface.setThreadOpen(true);
    EXPECT_EQ(surface.snapshot().payload["scrolled"], true);
    surface.setThreadOpen(false);
    EXPECT_FALSE(surface.snapshot().payload.contains("scrolled"));

    surface.setThreadOpen(true);
    sent.clear();
    send(R"({"t":"hide"})");
    EXPECT_FALSE(surface.pointer().scrolledBack);
    EXPECT_FALSE(surface.snapshot().payload.contains("scrolled"));
    EXPECT_EQ(reports(), (std::vector<std::pair<bool, bool>>{{false, false}}));
    // Unlike setThreadOpen(false), which reports even on a closed thread, a hide with nothing open
    // stays silent.
    send(R"({"t":"hide"})");
    EXPECT_EQ(reports().size(), 1u) << "nothing to reset a second time";
}

TEST_F(ScrollState, ANewTurnOrStateResetsTheThreadAndTheSameTurnKeepsIt) {
    standInReply();
    surface.setThreadOpen(true);
    sent.clear();
    // Handing back the history unchanged marks this as the same turn with new reply text, so the
    // open thread survives and nothing is reported.
    view("reply", Json{{"replyText", "More."}, {"history", surface.snapshot().payload["history"]}}.dump());
    EXPECT_TRUE(surface.pointer().scrolledBack);
    EXPECT_TRUE(scrolledFlag());
    EXPECT_TRUE(reports().empty());
    view("thinking");
    EXPECT_FALSE(surface.pointer().scrolledBack);
    EXPECT_EQ(reports(), (std::vector<std::pair<bool, bool>>{{false, false}}));
}

// With no reply stood in there is no scroll view. The distance is then empty rather than 0,
// because 0 means "at the bottom" and would allow a close.
TEST_F(ScrollState, NoThreadMeansNeitherATopNorADistance) {
    EXPECT_EQ(surface.reader().threadScroll, nullptr);
    EXPECT_FALSE(surface.threadAtTop());
    EXPECT_EQ(surface.threadDistanceFromBottom(), std::nullopt);
}

TEST_F(ScrollState, OfflineRunsKeepTheFlagButNeitherScrollNorReport) {
    standInReply();
    // The mode changes after the reply stands, so the reply itself is built under the usual mode.
    RunAs lab(RunMode::selftest);
    // 40 points would open the thread in a normal run, being past the limit of 24.
    wheel(40);
    EXPECT_FALSE(surface.pointer().scrolledBack) << "the wheel is not read";
    surface.setThreadOpen(true);
    EXPECT_TRUE(surface.pointer().scrolledBack);
    EXPECT_FALSE(scrolledFlag()) << "the payload is left as the lab wrote it";
    EXPECT_TRUE(reports().empty());
}

} // namespace
} // namespace notch
