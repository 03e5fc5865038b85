// Submits painted locally as queued bubbles, and how the host retires them.
#include "tests/notch-surface/surface/ControlsTestSupport.h"

namespace notch {
namespace {

using platform::Json;

// Looks at the queue from two sides: ids() reads the entries the surface holds itself, and
// paintedQueue() reads the texts of the effective payload, where the host's items and the local
// ones come together.
class LocalQueued : public testing::ControlsFixture {
public:
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& entry : surface.localQueue().localQueued) out.push_back(entry.id);
        return out;
    }
    std::vector<std::string> paintedQueue() const {
        std::vector<std::string> out;
        auto payload = surface.effectivePayload();
        // A payload without a queue gives an empty list, and an item without text an empty string.
        if (payload.contains("queued")) {
            for (const auto& item : payload["queued"]) out.push_back(item.value("text", ""));
        }
        return out;
    }
};

TEST_F(LocalQueued, ABusySubmitShowsItsTrimmedTextUntilTheHostListsIt) {
    view("thinking");
    EXPECT_TRUE(surface.paintQueuedSubmitLocally("nq-1", "  hello \n"));
    EXPECT_EQ(paintedQueue(), std::vector<std::string>{"hello"});
    rig.advance(1);
    // The host's item carries the same id, so it replaces the local bubble instead of standing
    // beside it.
    view("thinking", R"({"queued":[{"id":"nq-1","text":"hello from the host"}]})");
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(paintedQueue(), std::vector<std::string>{"hello from the host"});
}

TEST_F(LocalQueued, OnlyABusySurfacePaintsANonBlankSubmitWithAnId) {
    view("listening");
    EXPECT_FALSE(surface.paintQueuedSubmitLocally("nq-1", "hi"));
    view("reply");
    EXPECT_FALSE(surface.paintQueuedSubmitLocally("", "hi"));
    EXPECT_FALSE(surface.paintQueuedSubmitLocally("nq-1", " \n\t"));
    EXPECT_TRUE(surface.paintQueuedSubmitLocally("nq-1", "hi"));
    EXPECT_TRUE(surface.paintQueuedSubmitLocally("nq-1", "again"));
    ASSERT_EQ(surface.localQueue().localQueued.size(), 1u) << "a repeated id replaces its entry";
    EXPECT_EQ(surface.localQueue().localQueued[0].text, "again");
}

TEST_F(LocalQueued, AnUnansweredBubbleLivesTwoAndAHalfSeconds) {
    view("thinking");
    surface.paintQueuedSubmitLocally("nq-1", "hi");
    // 2.4 and 0.1 add up to exactly 2.5 seconds, so the entry is gone at the limit itself.
    rig.advance(2.4);
    EXPECT_EQ(ids(), std::vector<std::string>{"nq-1"});
    rig.advance(0.1);
    EXPECT_TRUE(ids().empty());
    EXPECT_TRUE(paintedQueue().empty());
}

TEST_F(LocalQueued, AnAcknowledgedSubmitGoesWithTheNextViewEvenUnlisted) {
    view("thinking");
    surface.paintQueuedSubmitLocally("nq-1", "one");
    surface.paintQueuedSubmitLocally("nq-2", "two");
    send(R"({"t":"typeSubmitAck","clientId":"nq-1"})");
    EXPECT_EQ(ids(), (std::vector<std::string>{"nq-1", "nq-2"})) << "the ack alone keeps the bubble";
    // This view lists no id, so only the earlier acknowledgement can retire nq-1. The
    // unacknowledged nq-2 stays and is painted after the host's item.
    view("thinking", R"({"queued":[{"text":"no id"}]})");
    EXPECT_EQ(ids(), std::vector<std::string>{"nq-2"});
    EXPECT_EQ(paintedQueue(), (std::vector<std::string>{"no id", "two"}));
    rig.advance(2.5);
    EXPECT_TRUE(ids().empty()) << "its expiry kept running";
}

TEST_F(LocalQueued, CollapseClearsEveryEntryAndItsExpiry) {
    view("thinking");
    surface.paintQueuedSubmitLocally("nq-1", "one");
    send(R"({"t":"collapse"})");
    EXPECT_TRUE(ids().empty());
    // Goes past the 2.5 second lifetime, to show that nothing comes back when the old expiry would
    // have been due.
    rig.advance(3);
    EXPECT_TRUE(ids().empty());
}

TEST_F(LocalQueued, TheSnapshotModeNeverPaintsLocally) {
    view("thinking");
    RunMode mode = runMode;
    runMode = RunMode::snapshot;
    // An EXPECT lets the test continue after a failure, so the mode is still put back below.
    EXPECT_FALSE(surface.paintQueuedSubmitLocally("nq-1", "hi"));
    runMode = mode;
}

} // namespace
} // namespace notch
