// The payload as the user sees it is kept between relayouts; after every kind
// of change to what it is made from it must show that change, never the last
// one it was built from.
#include "notch-surface/layout/HistoryWindow.h"
#include "notch-surface/wire/QueuedLine.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <functional>

namespace notch {
namespace {

using platform::Json;
using Kind = PressAnswer::Kind;

class EffectivePayload : public testing::ControlsFixture {};

// The cases are one running story: each starts from what the one before left behind, so they
// cannot be reordered or run alone. The "k" value tells which host payload the result was built
// from.
TEST_F(EffectivePayload, EveryChangeOfASourceShowsInTheNextRead) {
    // The expected text is the entire payload, so a leftover from an earlier source fails a case
    // just as a missing change does.
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* expected;
    };
    // Two local sources lie over the host's payload and must come and go independently. Dismissing
    // index 0 hides "a" only while the answer stands, so clearing it brings "a" back, while "q1"
    // stays until it is dropped. The later cases change the host's payload itself, first wholly
    // and then by its working line alone with "k" still 2.
    const std::vector<Case> cases{
        {"a press answer set",
         [&] { surface.answerPress(Kind::notifDismiss, 0, "", Surface::PressPaint::inPlace(), std::nullopt, false); },
         R"({"k":1,"items":[{"message":"b"},{"message":"c"}]})"},
        {"a local queued line added", [&] { surface.paintQueuedSubmitLocally("q1", "later"); },
         R"({"k":1,"items":[{"message":"b"},{"message":"c"}],"queued":[{"id":"q1","text":"later"}]})"},
        {"the press answer cleared", [&] { surface.clearPressAnswer(false); },
         R"({"k":1,"items":[{"message":"a"},{"message":"b"},{"message":"c"}],"queued":[{"id":"q1","text":"later"}]})"},
        {"a local queued line dropped", [&] { surface.dropLocalQueued("q1", false); },
         R"({"k":1,"items":[{"message":"a"},{"message":"b"},{"message":"c"}]})"},
        {"a new payload", [&] { view("thinking", R"({"k":2,"items":[{"message":"x"}]})"); },
         R"({"k":2,"items":[{"message":"x"}]})"},
        {"a new working line only", [&] { view("thinking", R"({"k":2,"items":[{"message":"x"}],"workingLine":"Reading"})"); },
         R"({"k":2,"items":[{"message":"x"}],"workingLine":"Reading"})"},
        {"a local queued line added again", [&] { surface.paintQueuedSubmitLocally("q2", "soon"); },
         R"({"k":2,"items":[{"message":"x"}],"workingLine":"Reading","queued":[{"id":"q2","text":"soon"}]})"},
        {"a local queued line expired", [&] { rig.advance(Surface::localQueuedLife); },
         R"({"k":2,"items":[{"message":"x"}],"workingLine":"Reading"})"},
        {"a local queued line the host then lists",
         [&] {
             // The local line and the host's share the id "q3". The result must hold one row with
             // the host's text "theirs", not both and not the local "mine".
             surface.paintQueuedSubmitLocally("q3", "mine");
             // This read puts "mine" into the kept payload, so the view that follows has something
             // outdated to replace.
             surface.effectivePayload();
             view("thinking", R"({"k":3,"queued":[{"id":"q3","text":"theirs"}]})");
         },
         R"({"k":3,"queued":[{"id":"q3","text":"theirs"}]})"},
        {"a press answer set over a new payload",
         [&] {
             // The payload and the answer change within one case, with a read between them, so the
             // answer must apply to "k" 4 and not to the items before it. Clearing all leaves an
             // empty list, not a missing key.
             view("thinking", R"({"k":4,"items":[{"message":"y"},{"message":"z"}]})");
             surface.effectivePayload();
             surface.answerPress(Kind::clearAll, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false);
         },
         R"({"k":4,"items":[]})"},
        {"the next view clears the answer", [&] { view("thinking", R"({"k":4,"items":[{"message":"y"},{"message":"z"}]})"); },
         R"({"k":4,"items":[{"message":"y"},{"message":"z"}]})"},
    };
    view("thinking", R"({"k":1,"items":[{"message":"a"},{"message":"b"},{"message":"c"}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read first, so that a kept payload exists to go stale.
        surface.effectivePayload();
        c.change();
        EXPECT_EQ(surface.effectivePayload(), Json::parse(c.expected));
        // A second check that does not rest on the hand-written text: the payload read again must
        // equal what pressedPayload makes of the host's payload now.
        EXPECT_EQ(surface.effectivePayload(), surface.pressedPayload(surface.snapshot().payload));
    }
}

TEST_F(EffectivePayload, AReactionAndAResetShowInTheNextReadInAnyState) {
    view("thinking", R"({"transcript":"Hi","transcriptMessageIds":["m1"]})");
    // Gives null when the key is missing. A null counts as empty, so the checks accept a missing
    // key as well as an empty list.
    const auto marks = [this] {
        const auto& payload = surface.effectivePayload();
        return payload.contains("transcriptReactions") ? payload["transcriptReactions"] : Json();
    };
    EXPECT_TRUE(marks().empty());
    send(R"({"t":"reaction","assistantReaction":{"messageId":"m1","emoji":"👍","revision":"1","occurredAt":"t1"}})");
    // These two stop the test before the index below could reach into a missing or empty list.
    ASSERT_TRUE(marks().is_array());
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(marks()[0]["emoji"], "👍");
    send(R"({"t":"reactionReset"})");
    EXPECT_TRUE(marks().empty());
}

// Reactions change the history rows, and each row's id in the stamp tells whether it can keep its
// layout. So a mark must change the id of its own row and leave the other's alone.
TEST_F(EffectivePayload, TakenAndForgottenReactionsShowInTheNextReadAndRestampTheirRows) {
    const char* host = R"({"k":1,"history":[{"who":"user","text":"hi","id":"m1"},{"who":"vesk","text":"yo"}]})";
    view("thinking", host);
    surface.effectivePayload();
    // Taken before any reaction, as the ids that the host's rows have by themselves.
    const auto hostIds = surface.effectiveHistoryStamp()->rows->ids;
    // Outside the reply state a reaction lays nothing out again.
    send(R"({"t":"reaction","assistantReaction":{"messageId":"m1","emoji":"👍","revision":"1","occurredAt":"t"}})");
    const Json& shown = surface.effectivePayload();
    // The mark finds its row by the message id "m1"; the second row has no id and so gets no key
    // at all.
    ASSERT_TRUE(shown["history"][0].contains("assistantReactions"));
    EXPECT_EQ(shown["history"][0]["assistantReactions"][0]["emoji"], "👍");
    EXPECT_FALSE(shown["history"][1].contains("assistantReactions"));
    const auto marked = surface.effectiveHistoryStamp()->rows->ids;
    EXPECT_NE(marked[0], hostIds[0]) << "the marked row lays out anew";
    EXPECT_EQ(marked[1], hostIds[1]);

    // The same payload again keeps the marked row's id; a newer mark does not.
    view("thinking", host);
    EXPECT_EQ(surface.effectiveHistoryStamp()->rows->ids[0], marked[0]);
    // Revision 2 is for the same message, and its emoji stands at index 0 where that of revision 1
    // was.
    send(R"({"t":"reaction","assistantReaction":{"messageId":"m1","emoji":"🎉","revision":"2","occurredAt":"t"}})");
    EXPECT_EQ(surface.effectivePayload()["history"][0]["assistantReactions"][0]["emoji"], "🎉");
    EXPECT_NE(surface.effectiveHistoryStamp()->rows->ids[0], marked[0]);

    send(R"({"t":"reactionReset"})");
    // Equal to the host's text in full, so no empty reactions key may stay behind on the row.
    EXPECT_EQ(surface.effectivePayload(), Json::parse(host));
    // Addresses are compared: with nothing laid over the history, the snapshot's own stamp is
    // handed out, not an equal copy.
    EXPECT_EQ(surface.effectiveHistoryStamp(), &surface.snapshot().historyStamp);
}

// The reaction rows of a reply are kept while its history is stamped as the one
// they were read from; every change to what they read shows in the next rows.
TEST_F(EffectivePayload, ReactionRowsShowEveryChangeOfWhatTheyRead) {
    // One payload, edited further by each case and never restored, so the indices below depend on
    // the order of the cases. After "zero" is put in front, for example, "four" moves from index 3
    // to 4, which is where its id is then erased.
    Json payload = Json::parse(R"({"scrolled":true,"replyText":"Sure.","history":[
        {"who":"user","text":"one","id":"m1"},{"who":"vesk","text":"two"},
        {"who":"user","text":"three","messageIds":["m3"]},{"who":"user","text":"four","id":"m4"}]})");
    // Names "m3", the message id of the third row, so the saved mark belongs to the row it is put
    // on.
    const Json mark = Json::parse(R"({"messageId":"m3","emoji":"👍","revision":"1","occurredAt":"t"})");
    auto change = [&](const std::function<void(Json&)>& edit) {
        // The edit is captured by copy because the parameter refers to a temporary that is gone
        // when the case runs. The payload is captured by reference, so all edits land in the same
        // one.
        return [&, edit] {
            edit(payload);
            view("reply", payload.dump());
        };
    };
    // There is no expected value: the loop works out the right rows afresh after each change.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The edits touch what the rows are read from: ids, saved marks, speakers, the window, the
    // transcript and the queue. Others, such as a longer reply, change none of these and must
    // still give the right rows. The reaction uses "m9", the id an earlier case gave to the first
    // row, and sends no view, so the message alone must refresh the rows.
    const std::vector<Case> cases{
        {"nothing", change([](Json&) {})},
        {"a longer reply", change([](Json& p) { p["replyText"] = "Sure, done."; })},
        {"a row's id", change([](Json& p) { p["history"][0]["id"] = "m9"; })},
        {"a row's message ids", change([](Json& p) {
             p["history"][2]["messageIds"] = Json::array({"m3", "m5"});
         })},
        {"a row's saved marks", change([&](Json& p) { p["history"][2]["assistantReactions"] = Json::array({mark}); })},
        {"a row's speaker", change([](Json& p) { p["history"][1]["who"] = "user"; })},
        {"a row in front", change([](Json& p) {
             auto& rows = p["history"];
             rows.insert(rows.begin(), Json{{"who", "user"}, {"text", "zero"}, {"id", "m0"}});
         })},
        {"a row's id gone", change([](Json& p) { p["history"][4].erase("id"); })},
        // A row leaving or entering the window moves the rows after it.
        {"a row's text emptied", change([](Json& p) { p["history"][1]["text"] = ""; })},
        {"a row without text changed", change([](Json& p) { p["history"][1]["via"] = "desk"; })},
        {"a row's text back", change([](Json& p) { p["history"][1]["text"] = "two"; })},
        {"a row without text in front", change([](Json& p) {
             auto& rows = p["history"];
             rows.insert(rows.begin(), Json{{"who", "vesk"}});
         })},
        {"the transcript's ids", change([](Json& p) { p["transcriptMessageIds"] = Json::array({"t1"}); })},
        {"a queued line",
         change([](Json& p) { p["queued"] = Json::parse(R"([{"id":"q1","text":"later","messageIds":["q1"]}])"); })},
        {"a reaction taken",
         [&] { send(R"({"t":"reaction","assistantReaction":{"messageId":"m9","emoji":"🎉","revision":"1","occurredAt":"t"}})"); }},
        {"the same view again", change([](Json&) {})},
        {"the reactions forgotten",
         [&] {
             send(R"({"t":"reactionReset"})");
             view("reply", payload.dump());
         }},
    };
    // Turns a map of rows into text, so that two maps can be compared and a failure prints both.
    // Only ids and marks take part.
    auto written = [](const std::map<std::string, AssistantReactionRow>& rows) {
        Json out = Json::object();
        for (const auto& [key, row] : rows) out[key] = {{"ids", row.ids}, {"marks", row.marks}};
        return out.dump();
    };
    view("reply", payload.dump());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const Json& shown = surface.effectivePayload();
        // Most of these payloads have no queue, so an empty array stands in for it.
        const auto taken = QueuedLine::split(shown.value("queued", Json::array())).first;
        // The kept rows against rows read anew from the shown payload, its history window and its
        // queue. A row index that moved without the kept rows following would show as a different
        // key or different ids.
        EXPECT_EQ(written(surface.reactions().reactionRows),
                  written(AssistantReactionStore::rows(shown, LayoutEngine::histWindow(shown["history"]), taken)));
    }
}

} // namespace
} // namespace notch
