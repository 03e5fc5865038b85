/*
 * Pins how a store of emoji marks, one per message id, takes them from live reaction messages and
 * whole payloads and hands them back to the rows that draw them. accept() and project() feed the
 * same set of known marks, in which a higher revision replaces a lower one. setMounted() says
 * which messages are on screen; a live mark for one of those owes a single arrival, which
 * consumeArrival() spends. present() chains these steps: take the mark, rebuild, then spend the
 * arrival on a burst.
 */
#include "notch-surface/surface/AssistantReactionStore.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <gtest/gtest.h>

#include <string>

using namespace notch;
using platform::Json;

namespace {

// The revision is text, as the store expects it in a message. occurredAt is built from it, so
// mark("m", "4") has "t4", and two marks of one id with different revisions differ in time as
// well.
Json mark(const std::string& id, const std::string& revision, const std::string& emoji = "👍") {
    return Json{{"messageId", id}, {"emoji", emoji}, {"revision", revision}, {"occurredAt", "t" + revision}};
}

Json reaction(const std::string& id, const std::string& revision, const std::string& emoji = "👍") {
    return Json{{"t", "reaction"}, {"assistantReaction", mark(id, revision, emoji)}};
}

} // namespace

TEST(AssistantReactionStore, MalformedMessagesAreNotTaken) {
    Json topEmpty = reaction("m", "1");
    topEmpty["messageId"] = "";
    Json projected = reaction("m", "1");
    projected["projectThread"] = true;
    Json numberRevision = reaction("m", "1");
    numberRevision["assistantReaction"]["revision"] = 1;
    // A revision has to be text that reads as a number above zero, which rules out the number 1 as
    // well as "0", "-1" and "x". The mark itself has to be an object, so a missing one and the
    // bare string "m" are refused too.
    const Json refused[] = {topEmpty,
                            projected,
                            numberRevision,
                            reaction("m", "0"),
                            reaction("m", "-1"),
                            reaction("m", "x"),
                            Json{{"t", "reaction"}},
                            Json{{"t", "reaction"}, {"assistantReaction", "m"}},
                            reaction(std::string(129, 'm'), "1")};
    // A new store for each message keeps one case from hiding another: a mark wrongly taken early
    // would raise the known revision, and later cases with the same id would then be refused for
    // that reason alone.
    for (const auto& message : refused) {
        AssistantReactionStore store;
        EXPECT_FALSE(store.accept(message)) << message.dump();
        EXPECT_TRUE(store.known().empty());
    }
    AssistantReactionStore store;
    // 128 is the longest id taken, one less than the refused 129, and a leading plus sign is
    // allowed in a revision.
    EXPECT_TRUE(store.accept(reaction(std::string(128, 'm'), "+3")));
    Json numericTop = reaction("inner", "1");
    numericTop["messageId"] = 5; // not a string: the inner id serves
    EXPECT_EQ(store.accept(numericTop)->messageId, "inner");
    // With two usable ids the outer one wins. The empty outer id in topEmpty is different: it is a
    // string, so it refuses the whole message and the inner id does not step in.
    Json outer = reaction("inner", "1");
    outer["messageId"] = "outer";
    EXPECT_EQ(store.accept(outer)->messageId, "outer");
}

// An equal revision counts as old: after 5, both 3 and 5 come back empty and leave A in place, and
// 6 replaces it. The revision is stored as a number though it arrives as text.
TEST(AssistantReactionStore, OnlyAHigherRevisionReplacesTheMark) {
    AssistantReactionStore store;
    ASSERT_TRUE(store.accept(reaction("m", "5", "A")));
    EXPECT_FALSE(store.accept(reaction("m", "3", "B")));
    EXPECT_FALSE(store.accept(reaction("m", "5", "C")));
    EXPECT_EQ(store.known().at("m").emoji, "A");
    auto taken = store.accept(reaction("m", "6", "D"));
    ASSERT_TRUE(taken);
    EXPECT_EQ(store.known().at("m").emoji, "D");
    EXPECT_EQ(store.known().at("m").revision, 6);
}

TEST(AssistantReactionStore, ArrivalsAreOwedOnlyToLiveMarksOnScreen) {
    AssistantReactionStore store;
    store.setMounted({"on"});
    // Off screen: stored, no arrival, and scrolling in later does not owe one.
    auto off = store.accept(reaction("off", "1"));
    ASSERT_TRUE(off);
    EXPECT_FALSE(store.consumeArrival(*off));
    store.setMounted({"on", "off"});
    EXPECT_FALSE(store.consumeArrival(*off));

    // A replay is stored and drawn, never animated.
    Json replay = reaction("on", "1");
    replay["replay"] = true;
    auto replayed = store.accept(replay);
    ASSERT_TRUE(replayed);
    EXPECT_FALSE(store.consumeArrival(*replayed));

    // One arrival per live mark.
    auto live = store.accept(reaction("on", "2"));
    ASSERT_TRUE(live);
    EXPECT_TRUE(store.consumeArrival(*live));
    EXPECT_FALSE(store.consumeArrival(*live));

    // Leaving the screen drops what is owed.
    auto later = store.accept(reaction("on", "3"));
    store.setMounted({});
    EXPECT_FALSE(store.consumeArrival(*later));
    EXPECT_TRUE(store.arrivals().empty());
}

TEST(AssistantReactionStore, APayloadsNewerMarkStillAnimatesItsLiveMessageOnce) {
    AssistantReactionStore store;
    store.setMounted({"m"});
    Json payload = {{"history", Json::array({Json{{"who", "user"}, {"id", "m"}, {"assistantReactions", {mark("m", "4")}}}})}};
    store.project(payload);
    EXPECT_EQ(store.snapshotArrivals().at("m"), 4);
    // The payload has already stored revision 4, so the live message brings nothing higher. It is
    // still taken because the arrival for 4 is waiting; once that is consumed, the same message is
    // refused like any equal revision.
    auto first = store.accept(reaction("m", "4"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(store.consumeArrival(*first));
    EXPECT_FALSE(store.accept(reaction("m", "4")));
    EXPECT_TRUE(store.arrivals().empty());
}

TEST(AssistantReactionStore, HiddenMeansNothingMountedSoNothingAnimates) {
    AssistantReactionStore store;
    store.setMounted({"m"});
    store.setMounted({}); // the surface hides
    auto taken = store.accept(reaction("m", "1"));
    ASSERT_TRUE(taken);
    EXPECT_FALSE(store.consumeArrival(*taken));
}

TEST(AssistantReactionStore, MarksAnswerOnePerDistinctIdInOrder) {
    AssistantReactionStore store;
    store.accept(reaction("a", "1"));
    store.accept(reaction("b", "1"));
    // The null second argument stands for no saved marks. The repeated a gives one entry and an id
    // without a mark gives none, so four ids yield two marks, in the order of first mention.
    Json found = store.marks({"a", "b", "a", "unknown"}, nullptr);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]["messageId"], "a");
    EXPECT_EQ(found[1]["messageId"], "b");
    // Saved marks of other ids are learned too; an older saved mark is not.
    Json saved = Json::array({mark("c", "2"), mark("a", "1", "older"), 7});
    // The result covers just the ids asked for, so it has one entry even though the call also
    // learns c. The 7 in the saved list is no mark and is passed over without spoiling its
    // neighbours.
    EXPECT_EQ(store.marks({"a"}, &saved).size(), 1u);
    EXPECT_EQ(store.known().at("c").revision, 2);
    EXPECT_EQ(store.known().at("a").emoji, "👍");
}

TEST(AssistantReactionStore, ProjectionWritesKnownMarksIntoUserRowsOnly) {
    AssistantReactionStore store;
    // Marks are stored for other and qid as well, so their rows getting none below is due to the
    // row rules and not to an unknown id.
    for (const char* id : {"t", "h", "q", "other", "qid"}) store.accept(reaction(id, "1"));
    Json payload = Json::parse(R"({
        "transcriptMessageIds": ["t"],
        "history": [
            {"who": "assistant", "id": "other", "assistantReactions": "kept"},
            {"who": "user", "messageIds": ["h"]},
            {"who": "user", "id": "h"},
            {"who": "user", "id": "none"}
        ],
        "queued": [{"id": "qid", "text": "x"}, {"messageIds": ["q"], "text": "y"}]
    })");
    const Json before = payload;
    Json out = store.project(payload);
    EXPECT_EQ(payload, before); // the caller's payload is untouched
    EXPECT_EQ(out["transcriptReactions"][0]["messageId"], "t");
    EXPECT_EQ(out["history"][0]["assistantReactions"], "kept");
    EXPECT_EQ(out["history"][1]["assistantReactions"][0]["messageId"], "h");
    EXPECT_EQ(out["history"][2]["assistantReactions"][0]["messageId"], "h");
    EXPECT_FALSE(out["history"][3].contains("assistantReactions"));
    EXPECT_FALSE(out["queued"][0].contains("assistantReactions")); // an "id" is not a message id
    EXPECT_EQ(out["queued"][1]["assistantReactions"][0]["messageId"], "q");

    // A row whose saved mark spells the known revision otherwise gets the wire form.
    Json spelled = {{"history", Json::array({Json{{"who", "user"}, {"id", "h"}, {"assistantReactions", {mark("h", "+1")}}}})}};
    EXPECT_EQ(store.project(spelled)["history"][0]["assistantReactions"][0]["revision"], "1");

    // Keys of the wrong type pass through untouched.
    Json odd = {{"history", "text"}, {"queued", Json::array({1, 2})}, {"transcriptMessageIds", Json::array({1})}};
    EXPECT_EQ(store.project(odd), odd);
}

TEST(AssistantReactionStore, ResetForgetsButLaterPayloadsTeachAgain) {
    AssistantReactionStore store;
    store.setMounted({"m"});
    store.accept(reaction("m", "1"));
    store.reset();
    EXPECT_TRUE(store.known().empty());
    EXPECT_TRUE(store.mounted().empty());
    Json payload = {{"transcriptMessageIds", {"m"}}, {"transcriptReactions", {mark("m", "2")}}};
    EXPECT_EQ(store.project(payload)["transcriptReactions"][0]["revision"], "2");
    EXPECT_EQ(store.known().at("m").revision, 2);
}

TEST(AssistantReactionStore, RowsAreKeyedAsTheThreadKeysUserRows) {
    Json payload = Json::parse(R"({"transcriptMessageIds": ["t"], "transcriptReactions": [{"x": 1}]})");
    Json history = Json::parse(R"([{"who":"assistant"},{"who":"user","id":"h1"},{"who":"user","messageIds":["a","b"]}])");
    std::vector<Json> queued = {Json::parse(R"({"messageIds":["q"],"assistantReactions":[]})"), Json::parse(R"({"id":"z"})")};
    std::vector<const Json*> window;
    for (const auto& row : history) window.push_back(&row);
    auto rows = AssistantReactionStore::rows(payload, window, queued);
    EXPECT_EQ(rows.at("live.user").ids, std::vector<std::string>{"t"});
    // The object in transcriptReactions has no messageId or revision and still counts as one mark,
    // so rows() passes marks on as given and does not check them.
    EXPECT_EQ(rows.at("live.user").marks.size(), 1u);
    EXPECT_EQ(rows.at("live.taken.0.user").ids, std::vector<std::string>{"q"});
    EXPECT_TRUE(rows.at("live.taken.1.user").ids.empty());
    // The number in a hist key is the row's place in the whole window, assistant rows included.
    // The assistant at 0 gets no entry, and the first user row is therefore hist.1.user.
    EXPECT_FALSE(rows.count("hist.0.user"));
    EXPECT_EQ(rows.at("hist.1.user").ids, std::vector<std::string>{"h1"});
    EXPECT_EQ(rows.at("hist.2.user").ids, (std::vector<std::string>{"a", "b"}));
}

TEST(AssistantReactionStore, PresentRebuildsThenBurstsTheMountedBadgeOnce) {
    AssistantReactionStore store;
    store.setMounted({"m"});
    platform::View in;
    int rebuilds = 0;
    int lookups = 0;
    auto badge = [&](const std::string&) -> AssistantReactionBadge* {
        ++lookups;
        return nullptr;
    };
    std::optional<platform::Rect> bubble = platform::Rect{0, 0, 100, 40};
    auto queued = [&](const std::string&) { return bubble; };
    auto present = [&](const Json& message) {
        store.present(
            message, [&] { ++rebuilds; }, badge, queued, in, platform::Color::white(), platform::Color::black(), true);
    };
    present(reaction("m", "x")); // not taken: no rebuild
    EXPECT_EQ(rebuilds, 0);
    present(reaction("m", "1"));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(lookups, 1);
    // No badge mounted: a temporary one stands over the painted bubble.
    ASSERT_EQ(in.subviews().size(), 1u);
    // The 36 by 28 frame is set against the far corner of the 100 by 40 bubble: x is 100 - 36 - 6
    // = 58 and y is 40 - 6 = 34, so part of it hangs over the edge.
    EXPECT_EQ(in.subviews()[0]->frame(), (platform::Rect{58, 34, 36, 28}));
    present(reaction("m", "1")); // the same mark again changes nothing
    EXPECT_EQ(rebuilds, 1);
    // A rebuild that takes the row off screen drops the arrival.
    store.present(
        reaction("m", "2"), [&] { store.setMounted({}); }, badge, queued, in, platform::Color::white(), platform::Color::black(),
        true);
    // present() runs the rebuild before it spends the arrival. Here the rebuild empties the
    // mounted set, so the arrival is gone by then and the badge is not looked up a second time.
    EXPECT_EQ(lookups, 1);
}

TEST(AssistantReactionStore, ATemporaryBadgeBurstsOverThePaintedBubbleAndLeavesWithItsBurst) {
    // The clock is manual, so the burst runs its course only when the test advances the loop, with
    // no real waiting.
    platform::ManualClock clock{1.7e9, 10};
    platform::RunLoop loop{clock};
    platform::desktop::Desktop machine;
    platform::WindowServer server{machine};
    platform::Workspace workspace{machine};
    platform::Application app{server, workspace, clock, 4242};
    platform::Window window{app, {0, 0, 300, 200}};
    auto in = std::make_shared<platform::View>(platform::Rect{0, 0, 300, 200});
    window.setContentView(in);
    window.orderFront();

    AssistantReactionStore store;
    store.setMounted({"m"});
    auto noBadge = [](const std::string&) -> AssistantReactionBadge* { return nullptr; };
    auto bubble = [](const std::string&) -> std::optional<platform::Rect> { return platform::Rect{40, 40, 100, 40}; };
    store.present(
        reaction("m", "1"), [] {}, noBadge, bubble, *in, platform::Color::white(), platform::Color::black(), false);
    ASSERT_EQ(in->subviews().size(), 1u);
    ASSERT_TRUE(in->layer());
    EXPECT_EQ(in->layer()->sublayers().size(), 15u) << "the burst plays in the view that holds the badge";
    loop.advance(0.9);
    EXPECT_TRUE(in->subviews().empty());
    EXPECT_TRUE(in->layer()->sublayers().empty());
}

TEST(AssistantReactionStore, TakenAndForgottenMarksAreAnnounced) {
    AssistantReactionStore store;
    int changes = 0;
    // Fires for a mark that accept() takes and for the reset that forgets it, and stays quiet for
    // refused marks, payloads and changes of the mounted set.
    store.marksChanged = [&] { ++changes; };
    store.accept(reaction("m", "2"));
    EXPECT_EQ(changes, 1);
    store.accept(reaction("m", "1"));      // older: nothing changes
    store.accept(reaction("m", "2", "🎉")); // same revision: the first mark stays
    EXPECT_EQ(changes, 1);
    // Marks learned from a payload are already in that payload's projection.
    store.project(Json{{"transcriptMessageIds", {"n"}}, {"transcriptReactions", Json::array({mark("n", "1")})}});
    EXPECT_EQ(changes, 1);
    store.setMounted({"m"});
    EXPECT_EQ(changes, 1);
    store.reset();
    EXPECT_EQ(changes, 2);
}
