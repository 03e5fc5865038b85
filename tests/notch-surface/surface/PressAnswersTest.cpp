// Press answers: the folding rules over a payload and the life of pending answers.
#include "tests/notch-surface/surface/ControlsTestSupport.h"

namespace notch {
namespace {

using platform::Json;
using Kind = PressAnswer::Kind;

// Tests drive a surface through host views, direct answerPress calls and tap handlers, then move
// time with rig.advance, so an expiry happens only when a test asks for it. State is read through
// the surface's own accessors and is overwritten through SurfaceLabAccess where a test needs a
// condition that an ordinary press would not leave behind.
class PressAnswers : public testing::ControlsFixture {
public:
    // Returns a reference to the live state, so each call after an advance sees what the expiry
    // has just put aside for the compose line.
    const Surface::KeyFocus& recovery() const { return surface.keyFocus(); }
};

// Leaves the last two fields empty. Comparisons with pending answers are by whole value, so this
// matches only answers made without a typed line or a submit id.
PressAnswer answer(Kind kind, int index = -1, std::string rowKey = {}) { return {kind, index, std::move(rowKey), {}, {}}; }

// Every row gets the same "at", so two rows with equal messages are true repeats and their keys
// must tell them apart in some other way.
Json items(std::initializer_list<const char*> messages) {
    Json list = Json::array();
    for (const char* m : messages) list.push_back({{"message", m}, {"at", 5}});
    return {{"items", list}};
}

// Needs an "items" array whose rows all carry a string "message". It keeps the order, so a
// comparison shows which rows went and also that the rest were not moved.
std::vector<std::string> messages(const Json& payload) {
    std::vector<std::string> out;
    for (const auto& item : payload["items"]) out.push_back(item["message"]);
    return out;
}

// Each case folds one answer into one payload with no surface state involved. A payload that lacks
// the expected field, or holds it with the wrong type, must come back equal to what went in, with
// no field added.
TEST_F(PressAnswers, FoldingRulesLeaveWhatTheyCannotFindUnchanged) {
    struct Case {
        const char* name;
        Json payload;
        PressAnswer answer;
        Json expected;
    };
    const Json four = items({"a", "b", "c", "d"});
    // A row key outranks the index: dismissing index 0 with the key "gone" removes nothing,
    // although row 0 exists. Dropping is the one fold here that adds fields: either true
    // dropActions or a filled chips list is enough, and both fields are then written, while
    // dropActions false alone leaves the payload without chips.
    const std::vector<Case> cases{
        {"send on a draft", {{"draft", {{"body", "x"}}}}, answer(Kind::send), {{"draft", {{"body", "x"}, {"busy", "send"}}}}},
        {"send on a non-dictionary draft", {{"draft", "x"}}, answer(Kind::send), {{"draft", "x"}}},
        {"send without a draft", {{"k", 1}}, answer(Kind::send), {{"k", 1}}},
        {"dismiss by index", four, answer(Kind::notifDismiss, 1), items({"a", "c", "d"})},
        {"dismiss out of range", four, answer(Kind::notifDismiss, 5), four},
        {"dismiss by a key no row has", four, answer(Kind::notifDismiss, 0, "gone"), four},
        {"dismiss over mistyped items", {{"items", {1, 2}}}, answer(Kind::notifDismiss, 0), {{"items", {1, 2}}}},
        {"clear all", four, answer(Kind::clearAll), {{"items", Json::array()}}},
        {"clear all without items", {{"k", 1}}, answer(Kind::clearAll), {{"k", 1}}},
        {"drop dismiss with actions",
         {{"dropActions", true}},
         answer(Kind::dropDismiss),
         {{"dropActions", false}, {"chips", Json::array()}}},
        {"drop dismiss with chips",
         {{"chips", {"a.txt"}}},
         answer(Kind::dropDismiss),
         {{"chips", Json::array()}, {"dropActions", false}}},
        {"drop dismiss with nothing dropped", {{"dropActions", false}}, answer(Kind::dropDismiss), {{"dropActions", false}}},
        {"retry", four, answer(Kind::retry), four},
    };
    for (const auto& c : cases) EXPECT_EQ(Surface::pressPayloadStep(c.payload, c.answer), c.expected) << c.name;
    // With no answers to fold, the payload passes through unchanged.
    EXPECT_EQ(Surface::pressPayload(four, {}), four);
}

TEST_F(PressAnswers, TwoDismissalsFoldTwoRowsAway) {
    const Json list = items({"x", "x", "y", "z"});
    // Keys are taken once from the untouched list. After the second "x" is folded away the list is
    // x, y, z, where index 2 would name "z"; keys[2] still names "y", so x and z remain.
    auto keys = Surface::notifRowKeys(list["items"]);
    // The second key is looked up in the list the first has already shortened.
    auto folded = Surface::pressPayload(list, {answer(Kind::notifDismiss, 1, keys[1]), answer(Kind::notifDismiss, 2, keys[2])});
    EXPECT_EQ(messages(folded), (std::vector<std::string>{"x", "z"}));

    // This half goes through a live surface, where the index and key of each press come from the
    // rows left by the presses before it.
    view("notif", R"({"items":[{"id":"1","message":"a"},{"id":"2","message":"b"},{"id":"3","message":"c"}],"count":3})");
    surface.answerPress(Kind::notifDismiss, 0, surface.notifRowKeyAt(0), Surface::PressPaint::relayout(), std::nullopt, false);
    // Rows are named as shown: with "a" gone, "c" stands at index 1.
    surface.answerPress(Kind::notifDismiss, 1, surface.notifRowKeyAt(1), Surface::PressPaint::relayout(), std::nullopt, false);
    EXPECT_EQ(surface.press().pressAnswers.size(), 2u);
    // The second press was at shown index 1, which is "c" once "a" is gone. Reading that index
    // against the host's own list would have removed "b" instead.
    EXPECT_EQ(messages(surface.effectivePayload()), std::vector<std::string>{"b"});
    // A row press joins them; a send replaces all three.
    surface.answerPress(Kind::notifItem, 1, surface.notifRowKeyAt(1), Surface::PressPaint::inPlace(), std::nullopt, false);
    EXPECT_EQ(surface.press().pressAnswers.size(), 3u);
    surface.answerPress(Kind::send, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false);
    // Row answers gather in the list, but a send stands alone: the two dismissals and the row
    // press are dropped, not kept behind it.
    EXPECT_EQ(surface.press().pressAnswers, std::vector<PressAnswer>{answer(Kind::send)});
}

// Local lines are matched to the host's by id. The host already lists "a", so only "b" is
// appended, after the host's lines; a line present on both sides must not be painted twice.
TEST_F(PressAnswers, LocalQueuedLinesJoinTheHostsOnce) {
    const Json payload = {{"queued", {{{"id", "a"}, {"text", "one"}}}}};
    auto painted = Surface::withLocalQueued(payload, {{"a", "one"}, {"b", "two"}});
    EXPECT_EQ(painted["queued"], Json::parse(R"([{"id":"a","text":"one"},{"id":"b","text":"two"}])"));
    EXPECT_EQ(Surface::withLocalQueued(payload, {{"a", "one"}}), payload);
    EXPECT_EQ(Surface::withLocalQueued(payload, {}), payload);
    // A "queued" value that is not a list cannot be appended to, so a new list holding just the
    // local line takes its place.
    EXPECT_EQ(Surface::withLocalQueued({{"queued", "x"}}, {{"b", "two"}})["queued"], Json::parse(R"([{"id":"b","text":"two"}])"));
}

// The stored answers name rows 2 and 4 while the view has a single row, which shows that matching
// looks at the answers and not at the rows on screen.
TEST_F(PressAnswers, AnsweredMatchesByRowKeyOrIndex) {
    view("notif", R"({"items":[{"message":"a"}],"count":1})");
    surface.answerPress(Kind::notifItem, 2, "k2", Surface::PressPaint::inPlace(), std::nullopt, false);
    surface.answerPress(Kind::joinThread, 4, "", Surface::PressPaint::inPlace(), std::nullopt, false);
    // The keys agree, so the differing index, 9 against 2, does not matter.
    EXPECT_TRUE(surface.pressAnswered(Kind::notifItem, 9, "k2"));
    EXPECT_FALSE(surface.pressAnswered(Kind::notifItem, 2, "other")); // both keys given: the key decides
    // The question carries no key, so the index decides, even though the stored answer has one.
    EXPECT_TRUE(surface.pressAnswered(Kind::notifItem, 2, ""));
    // An index of -1 with no key asks whether this kind was answered at all, and so matches the
    // answer stored at 4.
    EXPECT_TRUE(surface.pressAnswered(Kind::joinThread, -1, ""));
    // Only the question has a key here, so there is nothing to compare it with and the equal index
    // 4 settles it.
    EXPECT_TRUE(surface.pressAnswered(Kind::joinThread, 4, "k"));
    EXPECT_FALSE(surface.pressAnswered(Kind::joinThread, 3, ""));
    EXPECT_FALSE(surface.pressSpentCard());
}

// The cancel is made at 0 and the retry at 2. At 4 the retry is two seconds old and still pending,
// although the cancel's own term would have run out; at 4.6 it is gone. The list holds only the
// retry, so it also replaced the cancel.
TEST_F(PressAnswers, AnswersExpireOrGiveWayToTheHostsNextView) {
    view("error", R"({"message":"x","retryable":true})");
    surface.answerPress(Kind::cancel, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false);
    rig.advance(2);
    surface.answerPress(Kind::retry, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false);
    rig.advance(2); // the second press restarted the expiry
    EXPECT_EQ(surface.press().pressAnswers, std::vector<PressAnswer>{answer(Kind::retry)});
    rig.advance(0.6);
    EXPECT_TRUE(surface.press().pressAnswers.empty());
    EXPECT_FALSE(surface.press().pressAnswerWork.has_value());

    surface.answerPress(Kind::retry, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false);
    // The host's next view must end the expiry work along with the answers, or the work would
    // later run against a view it was not made for.
    view("error", R"({"message":"y"})");
    EXPECT_TRUE(surface.press().pressAnswers.empty());
    EXPECT_FALSE(surface.press().pressAnswerWork.has_value());
}

// A snapshot paint replaces the shown state itself, so undoing it needs a saved copy of what was
// there. The last flag of these calls asks for that copy to be made.
TEST_F(PressAnswers, ARestorableSnapshotAnswerComesBackOnExpiry) {
    view("error", R"({"message":"It broke","retryable":true})");
    const Json shown = surface.snapshot().payload;
    surface.answerPress(Kind::retry, -1, "", Surface::PressPaint::snapshot(SurfaceState::thinking, Json::object()), std::nullopt,
                        true);
    EXPECT_EQ(surface.snapshot().state, SurfaceState::thinking);
    // A second restorable answer keeps the first restore point.
    surface.answerPress(Kind::retry, -1, "", Surface::PressPaint::snapshot(SurfaceState::thinking, Json::object()), std::nullopt,
                        true);
    ASSERT_TRUE(surface.press().pressRestore.has_value());
    // The second answer was made while thinking was painted. Saving again at that moment would
    // have lost the error view, and expiry would have restored the painted state over itself.
    EXPECT_EQ(surface.press().pressRestore->state, SurfaceState::error);
    rig.advance(Surface::pressAnswerTimeout + 0.01);
    EXPECT_EQ(surface.snapshot().state, SurfaceState::error);
    EXPECT_EQ(surface.snapshot().payload, shown);
    EXPECT_FALSE(surface.press().pressRestore.has_value());

    // Saved while listening, nothing is restored: the surface lays itself out again.
    view("listening");
    surface.answerPress(Kind::confirm, -1, "", Surface::PressPaint::snapshot(SurfaceState::thinking, Json::object()),
                        std::nullopt, true);
    rig.advance(Surface::pressAnswerTimeout + 0.01);
    // The thinking state painted by the answer stays after expiry; the surface does not go back to
    // listening.
    EXPECT_EQ(surface.snapshot().state, SurfaceState::thinking);
}

// An in-place row press paints no new state, so its expiry has nothing to undo beyond making the
// button pressable again.
TEST_F(PressAnswers, ExpiredRowPressesOnlyReleaseTheirLatches) {
    view("notif", R"({"items":[{"message":"a"}],"count":1})");
    auto latched = std::make_shared<FirstMouseButton>(platform::Rect{0, 0, 40, 20});
    SurfaceLabAccess::content(surface).addSubview(latched);
    surface.notifItemTapped(*latched);
    // Counted after the tap, so the comparison at the end covers only the answer and its expiry.
    const auto layouts = surface.rides().relayoutCount;
    surface.answerPress(Kind::notifItem, 0, "", Surface::PressPaint::inPlace(), std::nullopt, false);
    rig.advance(Surface::pressAnswerTimeout + 0.01);
    EXPECT_FALSE(latched->pressLatched);
    EXPECT_TRUE(latched->isEnabled());
    EXPECT_EQ(surface.rides().relayoutCount, layouts);
}

// The deltas apply to width, then height, and x moves by half the width delta the other way. From
// x 100, width 10 and height 30, the nudge -22, -8 gives x 111 and height 22, while the width
// comes out at 8 instead of -12.
TEST_F(PressAnswers, NudgesGrowTheBarAboutItsCentre) {
    auto nudged = Surface::nudgedTarget({100, 10, 30, 6, 10}, -22, -8);
    EXPECT_EQ(nudged, (Surface::Shape{111, 8, 22, 6, 10}));
    // Width 100 grows to 114 and x goes from 0 to -7, which keeps the centre at 50. Height 2 less
    // 8 is held at 1.
    EXPECT_EQ(Surface::nudgedTarget({0, 100, 2, 6, 10}, 14, -8), (Surface::Shape{-7, 114, 1, 6, 10}));

    const auto rest = surface.spring().target; // dormant: no nudge
    surface.springNudge(14, 6);
    EXPECT_EQ(surface.spring().target, rest);
    view("hint");
    const auto hint = surface.spring().target;
    surface.springNudge(14, 6);
    // The target is compared, not the animated shape, so no time has to pass. The nudge is worked
    // out from the target the hint view had set.
    EXPECT_EQ(surface.spring().target, Surface::nudgedTarget(hint, 14, 6));
    config(R"({"reducedMotion":true})");
    view("hint");
    const auto reduced = surface.spring().target;
    surface.springNudge(14, 6);
    // With reduced motion the same call on the same view leaves the target alone.
    EXPECT_EQ(surface.spring().target, reduced);
}

TEST_F(PressAnswers, TheShownPayloadIsTheHostsWithOnlyLocalLinesWhenNothingIsPending) {
    view("reply", R"({"k":1})");
    EXPECT_EQ(surface.pressedPayload(surface.snapshot().payload), surface.snapshot().payload);
    // The line is put straight into the local queue, with no press pending. Only its id and text
    // reach the payload; the other two fields do not.
    SurfaceLabAccess::localQueue(surface).localQueued.push_back({"q1", "later", false, std::nullopt});
    EXPECT_EQ(surface.pressedPayload(surface.snapshot().payload),
              Json::parse(R"({"k":1,"queued":[{"id":"q1","text":"later"}]})"));
}

// The recovered line is read from the painted payload's transcript, not from the typed text given
// with the answer: each case passes "hello", yet an empty, numeric or absent transcript recovers
// an empty string.
TEST_F(PressAnswers, AnExpiredTypedSubmitGivesItsLineBackAndStopsWaiting) {
    struct Case {
        const char* payload;
        const char* recovered;
    };
    const std::vector<Case> cases{
        {R"({"transcript":"hello","pending":true,"typeRow":true})", "hello"},
        {R"({"transcript":"","pending":true})", ""},
        {R"({"transcript":5,"pending":true})", ""},
        {R"({"pending":true})", ""},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since a line recovered by the previous one would otherwise still
        // be there and could pass for this one's result.
        SurfaceLabAccess::keyFocus(surface) = {};
        view("dormant");
        surface.answerPress(Kind::typeSubmit, -1, "", Surface::PressPaint::snapshot(SurfaceState::reply, Json::parse(c.payload)),
                            std::nullopt, false, "hello", "nq-1");
        const auto layouts = surface.rides().relayoutCount;
        rig.advance(Surface::pressAnswerTimeout);
        EXPECT_EQ(recovery().composeRecovery, c.recovered) << c.payload;
        EXPECT_EQ(recovery().composeRecoveryQueuedSubmitId, "") << c.payload;
        EXPECT_EQ(surface.snapshot().state, SurfaceState::reply);
        // The painted reply stays on screen but must stop waiting, both in the stored snapshot and
        // in the payload after folding. The relayout checked below is what brings that change to
        // the view.
        EXPECT_EQ(surface.snapshot().payload["pending"], false) << c.payload;
        EXPECT_EQ(surface.effectivePayload()["pending"], false) << c.payload;
        EXPECT_GT(surface.rides().relayoutCount, layouts);
    }

    // Text put aside before stays behind the expired line.
    SurfaceLabAccess::keyFocus(surface) = {};
    surface.pushComposeRecovery("older", "");
    view("dormant");
    surface.answerPress(Kind::typeSubmit, -1, "",
                        Surface::PressPaint::snapshot(SurfaceState::reply, {{"transcript", "hello"}, {"pending", true}}),
                        std::nullopt, false, "hello", "nq-1");
    rig.advance(Surface::pressAnswerTimeout);
    EXPECT_EQ(recovery().composeRecovery, "hello");
    // The newly expired line takes the front place and the older text moves to the backlog, so
    // neither is lost.
    EXPECT_EQ(recovery().composeRecoveryBacklog, (std::vector<ComposeRecoveryEntry>{{"older", ""}}));
}

TEST_F(PressAnswers, AQueuedSubmitWhoseAnswerExpiresFirstIsRecoveredOnce) {
    view("thinking");
    surface.answerPress(Kind::queuedTypeSubmit, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false, "c", "nq-1");
    rig.advance(1);
    surface.armQueuedSubmitRecovery("nq-1", "c", recovery().composeRecoverySerial);
    const auto layouts = surface.rides().relayoutCount;
    rig.advance(1.5);
    EXPECT_TRUE(surface.press().pressAnswers.empty());
    EXPECT_EQ(recovery().composeRecovery, "c");
    EXPECT_EQ(recovery().composeRecoveryQueuedSubmitId, "nq-1");
    EXPECT_TRUE(recovery().pendingQueuedSubmits.empty());
    EXPECT_EQ(surface.rides().relayoutCount, layouts) << "nothing was painted over the view";
    // The serial is the proof that nothing was recovered again: it must hold still for two more
    // seconds, well after the answer's expiry.
    const auto serial = recovery().composeRecoverySerial;
    rig.advance(2);
    EXPECT_EQ(recovery().composeRecoverySerial, serial) << "the watch is gone with it";

    // Without an id the line is recovered as it stands; the newest queued answer decides.
    SurfaceLabAccess::keyFocus(surface) = {};
    surface.pushComposeRecovery("older", "");
    surface.answerPress(Kind::queuedTypeSubmit, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false, "first", "");
    surface.answerPress(Kind::queuedTypeSubmit, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false, "second", "");
    rig.advance(Surface::pressAnswerTimeout);
    // Both answers had been given a line, but only the newest is handed back; "first" does not
    // turn up in the backlog either.
    EXPECT_EQ(recovery().composeRecovery, "second");
    EXPECT_EQ(recovery().composeRecoveryBacklog, (std::vector<ComposeRecoveryEntry>{{"older", ""}}));

    // An empty queued line hands nothing back and the surface is laid out again.
    const auto before = surface.rides().relayoutCount;
    surface.answerPress(Kind::queuedTypeSubmit, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false, "", "nq-2");
    rig.advance(Surface::pressAnswerTimeout);
    // The earlier recovered text must survive, as an empty line is no reason to overwrite it.
    EXPECT_EQ(recovery().composeRecovery, "second");
    EXPECT_GT(surface.rides().relayoutCount, before);
}

// The order is reversed here: the watch starts at 0 and the answer at 1, so at 2.5 the watch runs
// out while the answer is only 1.5 seconds old.
TEST_F(PressAnswers, AQueuedSubmitsOwnExpiryTakesItsAnswerAndTheRestorePoint) {
    view("thinking");
    surface.armQueuedSubmitRecovery("nq-1", "c", 0);
    rig.advance(1);
    surface.answerPress(Kind::queuedTypeSubmit, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false, "c", "nq-1");
    // Set by hand because a press that is not restorable saves no point. The expiring watch has to
    // clear it together with the answer and its work.
    SurfaceLabAccess::press(surface).pressRestore = Surface::PressRestore{SurfaceState::error, Json::object(), "", false};
    rig.advance(1.5);
    EXPECT_TRUE(surface.press().pressAnswers.empty());
    EXPECT_FALSE(surface.press().pressAnswerWork.has_value());
    EXPECT_FALSE(surface.press().pressRestore.has_value());
    EXPECT_EQ(recovery().composeRecovery, "c");

    // A row answer beside it stays, with its expiry.
    view("notif", R"({"items":[{"message":"a"}],"count":1})");
    surface.armQueuedSubmitRecovery("nq-2", "d", recovery().composeRecoverySerial);
    rig.advance(0.5);
    surface.answerPress(Kind::queuedTypeSubmit, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false, "d", "nq-2");
    // Pushed directly into the list, so the expiry started by the queued submit is not restarted.
    // At 2.5 the watch removes only the answer for "nq-2", and the work must live on for the row
    // answer.
    SurfaceLabAccess::press(surface).pressAnswers.push_back({Kind::notifItem, 0, "", "", ""});
    rig.advance(2);
    EXPECT_EQ(surface.press().pressAnswers, (std::vector<PressAnswer>{{Kind::notifItem, 0, "", "", ""}}));
    EXPECT_TRUE(surface.press().pressAnswerWork.has_value());
}

TEST_F(PressAnswers, TheRestorePointIsSavedKeptOrDropped) {
    view("error", R"({"message":"It broke","retryable":true})");
    // Streamed text is kept beside the payload, not in it. The restored payload must carry it as
    // "replyText", or going back to the error view would lose what had already arrived.
    SurfaceLabAccess::snapshot(surface).replyText = "streamed so far";
    surface.retryTapped();
    surface.openSettingsTapped(); // restorable, not a snapshot: the point stays
    ASSERT_TRUE(surface.press().pressRestore.has_value());
    rig.advance(Surface::pressAnswerTimeout);
    EXPECT_EQ(surface.snapshot().state, SurfaceState::error);
    EXPECT_EQ(surface.snapshot().payload["replyText"], "streamed so far");

    view("error", R"({"message":"It broke","retryable":true})");
    surface.retryTapped();
    surface.confirmTapped(); // not restorable: the point goes
    EXPECT_FALSE(surface.press().pressRestore.has_value());
    rig.advance(Surface::pressAnswerTimeout);
    // With the restore point dropped, the expiry leaves the thinking state where it is and the
    // error does not return.
    EXPECT_EQ(surface.snapshot().state, SurfaceState::thinking);
}

// Both messages must clear the answers, the restore point and the scheduled work. The state is
// checked again after the full timeout, since work left behind would only then bring the error
// back.
TEST_F(PressAnswers, HideAndCollapseForgetAnswersWithoutRestoring) {
    for (const char* message : {R"({"t":"hide"})", R"({"t":"collapse"})"}) {
        view("error", R"({"message":"It broke","retryable":true})");
        surface.retryTapped();
        send(message);
        EXPECT_TRUE(surface.press().pressAnswers.empty()) << message;
        EXPECT_FALSE(surface.press().pressRestore.has_value()) << message;
        EXPECT_FALSE(surface.press().pressAnswerWork.has_value()) << message;
        EXPECT_NE(surface.snapshot().state, SurfaceState::error) << message;
        rig.advance(Surface::pressAnswerTimeout);
        EXPECT_NE(surface.snapshot().state, SurfaceState::error) << message;
    }
}

// Checks the direct lookup against a plain search through the full list of keys, which serves as
// the reference. Where two rows share a key, the reference takes the first.
TEST_F(PressAnswers, ARowKeyFindsTheRowTheFullListOfKeysNames) {
    // Rows with and without host ids, repeats, odd "at" values and an id that
    // reads like the first key of counted rows.
    const std::string sep(1, '\x01');
    const std::vector<Json> pool{
        {{"message", "a"}, {"at", 5}},
        {{"message", "a"}, {"at", 5}},
        {{"message", "a"}, {"at", "5"}},
        {{"message", "a"}},
        {{"at", 5}},
        {{"message", 7}, {"at", 5}},
        {{"id", "n1"}, {"message", "a"}, {"at", 5}},
        {{"id", ""}, {"message", "a"}, {"at", 5}},
        {{"id", 3}, {"message", "a"}, {"at", 5}},
        {{"id", "n1" + sep + "#1"}},
        {{"message", "id"}, {"at", "n1"}},
        {{"message", "a#1"}, {"at", 2.5}},
    };
    std::vector<Json> lists;
    for (std::size_t a = 0; a < pool.size(); ++a) {
        for (std::size_t b = 0; b < pool.size(); ++b) {
            // Twelve pool rows give 144 lists of four, formed by index arithmetic so that every
            // run is the same. With a and b both 0 the first three rows are identical; with a 1
            // and b 2 the rows are 1, 2, 3 and 10.
            Json list = Json::array({pool[a], pool[b], pool[(a + b) % pool.size()], pool[(a * 7 + 3) % pool.size()]});
            lists.push_back(std::move(list));
        }
    }
    for (const auto& list : lists) {
        auto keys = Surface::notifRowKeys(list);
        // These probes are near misses: a repeat count higher than four rows can reach, a count
        // with a leading zero, an id prefix with no id, and a bare count. The lookup has to agree
        // with the reference on them as well as on real keys.
        keys.push_back("a" + sep + "5" + sep + "#9");
        keys.push_back("a" + sep + "5" + sep + "#01");
        keys.push_back("id" + sep);
        keys.push_back("id" + sep + "n1" + sep + "#2");
        keys.push_back("#1");
        for (const auto& key : keys) {
            const auto all = Surface::notifRowKeys(list);
            auto found = std::find(all.begin(), all.end(), key);
            std::optional<std::size_t> expected;
            if (found != all.end()) expected = static_cast<std::size_t>(found - all.begin());
            ASSERT_EQ(Surface::notifRowIndex(list, key), expected) << list.dump() << " " << Json(key).dump();
        }
    }
    // A value that is not a list has no rows, so the lookup finds nothing.
    EXPECT_EQ(Surface::notifRowIndex(Json("x"), "a"), std::nullopt);
}

} // namespace
} // namespace notch
