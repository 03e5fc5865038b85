/*
 * Feeds JSON messages to a surface and checks both the state they leave behind and the messages it
 * sends back. Outgoing objects pass through the global emitTap into `sent`, from which logs()
 * picks the log texts. Epoch, turn and sequence number decide whether a view, delta or wave is
 * admitted, so the tests count upward and repeat a number where they want a drop. The rig is new
 * for each test, but emitTap and the layout engine's history memo live outside it, so the tests
 * set those themselves.
 */
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/wire/Emit.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch {
namespace {

// A surface with a capture hook: `sent` holds every outgoing object.
class SurfaceFixture : public ::testing::Test {
protected:
    // Set in the constructor body, after the rig is built, so what the surface emits during its
    // construction is not recorded.
    SurfaceFixture() {
        emitTap = [this](const platform::Json& object) { sent.push_back(object); };
    }
    // The hook captures `this`. The destructor body runs before the members are destroyed, and
    // `sent` goes ahead of the surface, so a message emitted during teardown would otherwise be
    // pushed into a dead vector.
    ~SurfaceFixture() override { emitTap = nullptr; }

    void send(const std::string& line) { surface.handle(platform::Json::parse(line)); }

    void view(const char* state, int seq, const char* payload = "{}") {
        send(std::string(R"({"t":"view","epoch":1,"turnId":"a","seq":)") + std::to_string(seq) + R"(,"state":")" + state +
             R"(","payload":)" + payload + "}");
    }

    // Keeps the order of arrival, so comparing the whole list also shows that nothing else was
    // logged.
    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (const auto& object : sent) {
            if (object.value("t", "") == "log") out.push_back(object.value("msg", ""));
        }
        return out;
    }

    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
    std::vector<platform::Json> sent;
};

TEST_F(SurfaceFixture, ViewsApplyTheirStateAndPayload) {
    view("reply", 1, R"({"k":1})");
    EXPECT_EQ(surface.snapshot().state, SurfaceState::reply);
    EXPECT_EQ(surface.snapshot().payload, platform::Json::parse(R"({"k":1})"));
    send(R"({"t":"view","epoch":1,"turnId":"a","seq":2,"state":"hint","payload":[1]})");
    EXPECT_EQ(surface.snapshot().state, SurfaceState::hint);
    EXPECT_EQ(surface.snapshot().payload, platform::Json::object()); // a mistyped payload is empty
    EXPECT_TRUE(logs().empty());
}

// The history is stamped as the view is read: a row that stays keeps its id.
TEST_F(SurfaceFixture, ViewsStampTheirHistoryAgainstThePreviousOne) {
    view("reply", 1, R"({"history":[{"who":"user","text":"a"},{"who":"vesk","text":"b"}]})");
    auto first = surface.snapshot().historyStamp;
    ASSERT_TRUE(first.fits(surface.snapshot().payload["history"]));
    // The first row is unchanged and keeps its id. The second has the same place and speaker but
    // new text, and gets a new id.
    view("reply", 2, R"({"history":[{"who":"user","text":"a"},{"who":"vesk","text":"c"},{"who":"user","text":"d"}]})");
    auto second = surface.snapshot().historyStamp;
    ASSERT_TRUE(second.fits(surface.snapshot().payload["history"]));
    EXPECT_EQ(second.rows->ids[0], first.rows->ids[0]);
    EXPECT_NE(second.rows->ids[1], first.rows->ids[1]);
    view("hint", 3);
    EXPECT_FALSE(surface.snapshot().historyStamp.rows);
}

TEST_F(SurfaceFixture, AViewOfUnknownStateUsesUpItsSequenceNumber) {
    // State names are matched exactly, capitals included. Number 1 is spent on the rejected view,
    // so the valid view that repeats it is dropped as stale and the surface stays dormant.
    view("Reply", 1);
    view("reply", 1);
    EXPECT_EQ(logs(), (std::vector<std::string>{"view unknown state", "drop view dropStale"}));
    EXPECT_EQ(surface.snapshot().state, SurfaceState::dormant);
}

TEST_F(SurfaceFixture, ReplyDeltasAppendOnlyInTheReplyStateUpToTheCap) {
    view("thinking", 1);
    send(R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":2,"text":"lost"})");
    EXPECT_EQ(surface.snapshot().replyText, "");
    EXPECT_EQ(surface.gate().lastSeq, 2); // admitted all the same

    view("reply", 3);
    send(R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":4,"text":")" + std::string(19'990, 'a') + R"("})");
    // The cap is 20,000 and 19,990 are taken, so ten of these thirty letters fit. A delta that is
    // too long is cut, not refused.
    send(R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":5,"text":")" + std::string(30, 'b') + R"("})");
    EXPECT_EQ(surface.snapshot().replyText, std::string(19'990, 'a') + std::string(10, 'b'));
    send(R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":6,"text":"more"})");
    EXPECT_EQ(surface.snapshot().replyText.size(), 20'000u);
    send(R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":7,"text":7})"); // no text: nothing
    // The mistyped delta before it has already used number 7, hence the one stale drop in the log.
    // Neither the mistyped delta nor the ones past the cap log anything.
    send(R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":7,"text":"x"})");
    EXPECT_EQ(logs(), (std::vector<std::string>{"drop delta dropStale"}));
}

TEST_F(SurfaceFixture, WavesAreClampedKeptToSixtyFourAndDroppedSilently) {
    view("listening", 1);
    // The level is clamped to 0 through 1: 3 becomes 1 and -2 becomes 0. A level that is not a
    // number adds nothing.
    send(R"({"t":"wave","epoch":1,"turnId":"a","seq":2,"level":3})");
    send(R"({"t":"wave","epoch":1,"turnId":"a","seq":3,"level":-2})");
    send(R"({"t":"wave","epoch":1,"turnId":"a","seq":4,"level":"loud"})");
    EXPECT_EQ(surface.view().waveLevels, (std::deque<double>{1, 0}));
    // Sixty-three more on top of two make 65, one over the limit, so the 1 falls off and the 0
    // behind it comes to the front.
    for (int seq = 5; seq < 5 + 63; ++seq) {
        send(R"({"t":"wave","epoch":1,"turnId":"a","seq":)" + std::to_string(seq) + R"(,"level":0.5})");
    }
    EXPECT_EQ(surface.view().waveLevels.size(), 64u);
    EXPECT_EQ(surface.view().waveLevels.front(), 0);                      // the first level was dropped
    send(R"({"t":"wave","epoch":1,"turnId":"a","seq":5,"level":0.5})");   // stale
    send(R"({"t":"wave","epoch":1,"turnId":"b","seq":500,"level":0.5})"); // another turn
    EXPECT_TRUE(logs().empty());
    view("thinking", 600); // a new snapshot other than listening starts the history empty
    // Number 601 is in order, so this wave is not stale; it leaves no level because the surface is
    // not listening.
    send(R"({"t":"wave","epoch":1,"turnId":"a","seq":601,"level":0.5})");
    EXPECT_TRUE(surface.view().waveLevels.empty());
}

TEST_F(SurfaceFixture, HistoryPagesGoInFrontAndAreBounded) {
    auto page = [](int rows, const char* tag) {
        auto history = platform::Json::array();
        for (int i = 0; i < rows; ++i) history.push_back({{"tag", tag}, {"i", i}});
        return platform::Json{{"t", "historyPage"}, {"history", history}};
    };
    surface.handle(page(60'000, "first"));
    surface.handle(page(50'000, "second"));
    ASSERT_EQ(surface.history().olderRows.size(), Surface::olderRowsMax);
    // Of 110,000 rows the first 8,000 of the front page go, which leaves 42,000 of it and the
    // 60,000 that were there before: 102,000 in all. Trimming takes rows from the front, so those
    // nearest the current thread survive.
    EXPECT_EQ(surface.history().olderRows.front(), (platform::Json{{"tag", "second"}, {"i", 8'000}}));
    EXPECT_EQ(surface.history().olderRows.back(), (platform::Json{{"tag", "first"}, {"i", 59'999}}));

    send(R"({"t":"historyPage","seam":{"at":1}})");
    EXPECT_EQ(surface.history().olderRows.size(), Surface::olderRowsMax);
    ASSERT_TRUE(surface.history().olderSeam);
    // A reset also forgets the laid-out history, so the next thread layout measures again.
    LayoutEngine::historyMemo().measurePasses = 3;
    LayoutEngine::historyMemo().key.emplace();
    send(R"({"t":"historyPage","reset":true})");
    EXPECT_TRUE(surface.history().olderRows.empty());
    EXPECT_FALSE(surface.history().olderSeam);
    EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, 0);
    EXPECT_FALSE(LayoutEngine::historyMemo().key);
    send(R"({"t":"historyPage","history":[{"text":"a"},5]})");
    EXPECT_TRUE(surface.history().olderRows.empty()) << "a list holding anything but objects is no history";
    send(R"({"t":"historyPage","history":[{"text":"a"}]})");
    LayoutEngine::historyMemo().measurePasses = 1;
    send(R"({"t":"historyPage","history":[{"text":"b"}]})");
    EXPECT_EQ(LayoutEngine::historyMemo().measurePasses, 1) << "a page without reset keeps the memo";
}

TEST_F(SurfaceFixture, DraftRestoreRefusesOlderEpochsAndFlushAnswersTheLarger) {
    view("hint", 1); // the gate now holds epoch 1
    sent.clear();    // the window's notices
    // Epoch 0 is older than the gate's 1 and gets a single refusal. Epoch 9 is accepted and gives
    // two messages, the field's state and then the answer; the flush adds the last two.
    send(R"({"t":"composeDraftRestore","sessionId":"s","text":"t","epoch":0,"requestId":"old"})");
    send(R"({"t":"composeDraftRestore","sessionId":"s","text":"t","epoch":9,"requestId":"new"})");
    send(R"({"t":"composeDraftFlush","requestId":"f"})");
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0]["applied"], false);
    EXPECT_EQ(sent[1]["t"], "composeState") << "the applied text holds the field";
    EXPECT_EQ(sent[2]["applied"], true);
    // Epoch 9 is the restored draft's, being larger than the gate's 1, while the turn is still the
    // gate's. The comparison is on the written text, so the order of the keys counts too.
    EXPECT_EQ(platform::writeJson(sent[3]), R"({"t":"composeDraftChanged","epoch":9,"turnId":"a","sessionId":"s","text":"t"})")
        << "a flush publishes first, even unchanged";
    EXPECT_EQ(platform::writeJson(sent[4]),
              R"({"t":"composeDraftFlushed","epoch":9,"turnId":"a","requestId":"f","sessionId":"s"})");
    EXPECT_EQ(surface.compose().composeDraft, "t");
}

TEST_F(SurfaceFixture, PrefillForAnotherSessionIsIgnoredEntirely) {
    SurfaceLabAccess::localQueue(surface).localQueued.push_back({"c1", "queued text", false, std::nullopt});
    // The message names a session this surface does not hold, so even the matching client id
    // leaves the queue alone. Without a session id the same message applies and takes the entry
    // out.
    send(R"({"t":"composePrefill","sessionId":"s","clientId":"c1","text":"x"})");
    EXPECT_EQ(surface.localQueue().localQueued.size(), 1u);
    send(R"({"t":"composePrefill","clientId":"c1","text":"x"})");
    EXPECT_TRUE(surface.localQueue().localQueued.empty());
}

TEST_F(SurfaceFixture, HideRestsTheShapeAndCollapseGoesDormant) {
    view("reply", 1, R"({"k":1})");
    // Target and velocity are set away from rest, so the hide has work to do: it puts the shape on
    // its target and zeroes the velocity at once, with no spring steps in between.
    SurfaceLabAccess::spring(surface).target = {1, 2, 3, 4, 5};
    SurfaceLabAccess::spring(surface).vel = {9, 9, 9, 9, 9};
    SurfaceLabAccess::press(surface).pressAnswers.push_back({});
    send(R"({"t":"hide"})");
    EXPECT_TRUE(surface.presence().hidden);
    EXPECT_EQ(surface.spring().cur, surface.spring().target);
    EXPECT_EQ(surface.spring().vel, (std::array<double, 5>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(surface.press().pressAnswers.empty());
    send(R"({"t":"show"})");
    EXPECT_FALSE(surface.presence().hidden);
    send(R"({"t":"collapse"})");
    EXPECT_EQ(surface.snapshot().state, SurfaceState::dormant);
    EXPECT_EQ(surface.snapshot().payload, platform::Json::object());
}

TEST_F(SurfaceFixture, GeometryIsRepairedBeforeItIsApplied) {
    send(R"({"t":"geometry","displayId":2,"notchWidth":80,"screen":{"w":1512,"h":982}})");
    EXPECT_EQ(surface.geo().displayId, 2);
    // The width of 80 is raised to 120 first, and x is centred from the repaired width: (1512 -
    // 120) / 2 = 696. Centred from 80 it would be 716.
    EXPECT_DOUBLE_EQ(surface.geo().notchWidth, 120);
    EXPECT_DOUBLE_EQ(surface.geo().notchX, 696);
}

TEST_F(SurfaceFixture, QuietMessagesWriteNothing) {
    for (const char* line :
         {R"({"t":"ping"})", R"({"t":"magnet","on":true})", R"({"t":"reactionReset"})", R"({"t":"reaction","messageId":"m"})",
          R"({"t":"typeSubmitAck","clientId":"c"})", R"({"t":"composeLevel","epoch":3})",
          R"({"t":"composeDictation","phase":"listening"})", R"({"t":"composeInsert","text":"x"})", R"({"t":"editCancel"})",
          R"({"t":"editCancel"})", R"({"t":"config","logoPath":"/x/logo.svg","facePath":"/y"})"}) {
        send(line);
    }
    // Only the window's own first notice and the first dirtiness, which always
    // goes out once, are written; a second cancel changes nothing.
    std::erase_if(sent, [](const platform::Json& line) { return line["t"] == "occlusion"; });
    // `sent` would hold log lines as well, so this exact comparison also shows that none of the
    // messages drew a complaint.
    EXPECT_EQ(sent, (std::vector<platform::Json>{{{"t", "draftEditDirty"}, {"dirty", false}}}));
    EXPECT_TRUE(surface.presence().magnetOn);
    EXPECT_EQ(surface.assets().logoPath, "/x/logo.svg");
    EXPECT_EQ(surface.companion().facePath, "/y");
}

} // namespace
TEST_F(SurfaceFixture, ConfigLoadsTheLogoAndInTheCompanionDesignTheFace) {
    const std::string brand = std::string(VESK_SOURCE_DIR) + "/assets/brand";
    send(R"({"t":"config","logoPath":")" + brand + R"(/logo.svg"})");
    EXPECT_TRUE(surface.view().logo);
    EXPECT_FALSE(surface.view().faceAsset->motion) << "the face is the companion design's";
    // No path in this message: switching the design is enough to load the face, from the folder of
    // the logo path sent before.
    send(R"({"t":"config","tokens":{"design":"companion"}})");
    ASSERT_TRUE(surface.view().faceAsset->motion);
    EXPECT_EQ(surface.view().faceAsset->motion, surface.view().logo) << "one folder, one shared asset";
    EXPECT_EQ(surface.view().faceAsset->dir, brand);
    send(R"({"t":"config","logoPath":"/nowhere/logo.svg"})");
    EXPECT_FALSE(surface.view().logo) << "a folder that does not load leaves no logo";
    EXPECT_TRUE(surface.view().faceAsset->motion) << "the face keeps what it found";
    EXPECT_TRUE(sent.empty());
}

} // namespace notch
