// The compose recovery: what Escape and lost submits put aside, the order it
// comes back in, and the watch over submits queued while a turn is busy.
#include "tests/notch-surface/surface/ComposeTestSupport.h"

#include <cctype>
#include <functional>

namespace notch {
namespace {

using platform::Json;

// Follows texts that were put aside: the newest sits in composeRecovery, older ones in a backlog
// behind it, and a serial counts changes so that a lost submit can tell whether something happened
// since it was sent. Submits made while a turn is busy are watched for 2.5 s; an ack or a view
// listing the id ends the watch, otherwise the text joins the recovery. The helpers type into the
// current field, and order() shows the result as one list.
class ComposeRecovery : public testing::ComposeFieldFixture {
public:
    // "text/id" for the recovery and each backlog entry, newest first.
    std::vector<std::string> order() const {
        // The backlog grows at its end, so it is walked backwards to list the newest first. A text
        // put aside by Escape has no id and reads "a/".
        const auto& k = surface.keyFocus();
        std::vector<std::string> out;
        if (!k.composeRecovery.empty()) out.push_back(k.composeRecovery + "/" + k.composeRecoveryQueuedSubmitId);
        for (auto it = k.composeRecoveryBacklog.rbegin(); it != k.composeRecoveryBacklog.rend(); ++it)
            out.push_back(it->text + "/" + it->queuedSubmitId);
        return out;
    }
    std::int64_t serial() const { return surface.keyFocus().composeRecoverySerial; }
    std::size_t watched() const { return surface.keyFocus().pendingQueuedSubmits.size(); }

    // The row builder's field when a rebuild made one, else one put in its place.
    void takeField() {
        // A view can rebuild the row with a new field, and typing into the old one would not reach
        // the draft. The cast gives null when there is no compose view or it has another type, and
        // then a field is installed.
        if (auto built = std::dynamic_pointer_cast<ComposeTextView>(SurfaceLabAccess::reader(surface).composeView))
            field = built;
        else
            install();
    }
    // A line submitted while the turn is busy; its client id.
    std::string submitQueued(const std::string& text) {
        takeField();
        type(text);
        field->doCommand("insertNewline:");
        // Taken from the message just sent, so a test can acknowledge exactly this submit.
        return sentOf("typeSubmit").back()["clientId"];
    }
    void escape(const std::string& text) {
        takeField();
        type(text);
        field->doCommand("cancelOperation:");
    }
};

TEST_F(ComposeRecovery, EachChangeKeepsItsOrderAndCountsOnTheSerial) {
    using Step = std::function<void(Surface&)>;
    // The steps capture their strings by value, because they run only later, when the table is
    // walked.
    auto push = [](std::string t, std::string id = "") { return Step([=](Surface& s) { s.pushComposeRecovery(t, id); }); };
    auto replace = [](std::string t, std::string id = "") { return Step([=](Surface& s) { s.replaceComposeRecovery(t, id); }); };
    // The last argument is the serial as it stood when the submit was made. If it still matches,
    // the lost text goes in front; if not, it goes behind the newer text.
    auto recover = [](std::string t, std::string id, std::int64_t at) {
        return Step([=](Surface& s) { s.recoverQueuedSubmit(t, id, at); });
    };
    auto remove = [](std::string id) { return Step([=](Surface& s) { s.removeQueuedSubmitRecovery(id); }); };
    Step promote = [](Surface& s) { s.promoteNextComposeRecovery(); };
    Step clear = [](Surface& s) { s.clearComposeRecovery(); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> order;
        std::int64_t serial;
    };
    // Traced for the newer escape: push "d" makes the serial 1, the submit remembers 0, so "c"
    // lands in the backlog and the serial becomes 2. With nothing held, "c" goes in front even
    // though 5 does not match 0. Removing the front text counts as a change, but removing a
    // backlog entry does not, and neither does promotion.
    const std::vector<Case> cases{
        {"two escapes", {push("a"), push("b")}, {"b/", "a/"}, 2},
        {"an empty escape", {push("a"), push("")}, {"a/"}, 1},
        {"promotion alone keeps the serial", {push("a"), push("b"), promote}, {"a/"}, 2},
        {"promotion of the last text", {push("a"), promote}, {}, 1},
        {"clearing nothing", {clear}, {}, 0},
        {"clearing", {push("a"), push("b"), clear}, {}, 3},
        // A replaced recovery keeps the older texts behind the new one.
        {"replacing", {push("a"), push("b"), replace("c", "nq-c")}, {"c/nq-c", "b/", "a/"}, 3},
        {"a lost submit with the recovery as it was", {push("a"), recover("c", "nq-c", 1)}, {"c/nq-c", "a/"}, 2},
        {"a lost submit after a newer escape", {push("d"), recover("c", "nq-c", 0)}, {"d/", "c/nq-c"}, 2},
        {"a lost submit with nothing held", {recover("c", "nq-c", 5)}, {"c/nq-c"}, 1},
        {"an empty lost submit", {push("a"), recover("", "nq-c", 1)}, {"a/"}, 1},
        {"a late ack of the recovery", {push("a"), recover("c", "nq-c", 1), remove("nq-c")}, {"a/"}, 3},
        {"a late ack of a backlog entry", {push("d"), recover("c", "nq-c", 0), remove("nq-c")}, {"d/"}, 2},
        {"an ack naming nothing held", {push("a"), remove("nq-x"), remove("")}, {"a/"}, 1},
    };
    for (const auto& c : cases) {
        // A fresh state for each case, since texts and the serial would otherwise carry over.
        SurfaceLabAccess::keyFocus(surface) = {};
        for (const auto& step : c.steps) step(surface);
        EXPECT_EQ(order(), c.order) << c.name;
        EXPECT_EQ(serial(), c.serial) << c.name;
    }
}

TEST_F(ComposeRecovery, EscapedTextsComeBackNewestFirst) {
    view("reply", R"({"transcript":"q"})");
    escape("a");
    escape("b");
    EXPECT_EQ(order(), (std::vector<std::string>{"b/", "a/"}));
    // Promotion discards the front text and moves the next one up, so a caller must have used "b"
    // before this point.
    surface.promoteNextComposeRecovery();
    EXPECT_EQ(order(), std::vector<std::string>{"a/"});
    surface.promoteNextComposeRecovery();
    EXPECT_TRUE(order().empty());
}

TEST_F(ComposeRecovery, QueuedSubmitIdsAreTwentyFourCharactersOfUpperCaseHex) {
    const std::string id = Surface::nextQueuedSubmitId();
    // Asserted, not expected, because the loop and the substring below rely on the length.
    ASSERT_EQ(id.size(), 24u);
    EXPECT_EQ(id.substr(0, 3), "nq-");
    for (std::size_t i = 3; i < id.size(); ++i) {
        // After "nq-" come groups of 8, 4, 4 and 2 digits, which is how the text of a UUID begins:
        // 3 + 21 characters make 24.
        const bool hyphen = i == 11 || i == 16 || i == 21;
        if (hyphen) {
            EXPECT_EQ(id[i], '-') << id;
        } else {
            // The casts matter: these functions are undefined for a negative char. Digits pass
            // both tests, "A" passes, "a" fails on the second.
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) && !std::islower(static_cast<unsigned char>(id[i])))
                << id;
        }
    }
    EXPECT_NE(Surface::nextQueuedSubmitId(), id);
}

TEST_F(ComposeRecovery, AnUnacknowledgedSubmitComesBackAfterTwoAndAHalfSeconds) {
    view("thinking");
    const std::string id = submitQueued("c");
    EXPECT_EQ(watched(), 1u);
    // Just short of the limit, the line is still in the local queue and not in the recovery; the
    // next 0.1 s moves it, so it is not held in both places.
    rig.advance(2.4);
    EXPECT_TRUE(order().empty());
    EXPECT_EQ(surface.localQueue().localQueued.size(), 1u);
    rig.advance(0.1);
    EXPECT_EQ(order(), std::vector<std::string>{"c/" + id});
    EXPECT_TRUE(surface.localQueue().localQueued.empty());
    // The lapse also clears the press answers and their pending work, so nothing goes on answering
    // a submit that was lost.
    EXPECT_TRUE(surface.press().pressAnswers.empty());
    EXPECT_FALSE(surface.press().pressAnswerWork.has_value());
    EXPECT_EQ(watched(), 0u);
}

TEST_F(ComposeRecovery, ALostSubmitComesAfterAnEscapeMadeSinceAndBeforeOneMadeEarlier) {
    // An escape after the submit: that text comes back first, the lost one next.
    view("thinking");
    const std::string lost = submitQueued("c");
    // Raises the serial after the submit, which is why "c" comes back behind "d". In the second
    // half the escape comes first, the serial stays as the submit saw it, and "e" goes in front.
    escape("d");
    rig.advance(2.5);
    EXPECT_EQ(order(), (std::vector<std::string>{"d/", "c/" + lost}));

    // An escape before the submit stays behind the lost text, never dropped.
    SurfaceLabAccess::keyFocus(surface) = {};
    escape("a");
    const std::string second = submitQueued("e");
    rig.advance(2.5);
    EXPECT_EQ(order(), (std::vector<std::string>{"e/" + second, "a/"}));
}

TEST_F(ComposeRecovery, AnAcknowledgementInTimeRecoversNothingAndALateOneTakesTheTextBack) {
    view("thinking");
    const std::string id = submitQueued("c");
    rig.advance(1);
    send(R"({"t":"typeSubmitAck","clientId":")" + id + R"("})");
    EXPECT_EQ(watched(), 0u);
    // Reaches 4 s in total, past the 2.5 s limit, so a watch that survived the ack would have
    // shown itself.
    rig.advance(3);
    EXPECT_TRUE(order().empty());

    escape("a");
    const std::string late = submitQueued("x");
    rig.advance(4);
    EXPECT_EQ(order(), (std::vector<std::string>{"x/" + late, "a/"}));
    // Read after the lapse, so the difference of 1 below belongs to the late ack alone.
    const auto before = serial();
    send(R"({"t":"typeSubmitAck","clientId":")" + late + R"("})");
    EXPECT_EQ(order(), std::vector<std::string>{"a/"}) << "the newest backlog entry takes its place";
    EXPECT_EQ(serial(), before + 1);
}

TEST_F(ComposeRecovery, AViewListingTheIdAcknowledgesIt) {
    struct Case {
        const char* queued;
        bool acknowledged;
    };
    // An entry without an id is passed over and the search goes on, but a single element that is
    // not an object voids the whole list, even when the id stands before it. Ids must be non-empty
    // strings inside an array of objects.
    const std::vector<Case> cases{
        {R"([{"id":"ID","text":"c"}])", true},
        {R"([{"text":"c"},{"id":"ID"}])", true},
        {R"([{"id":7,"text":"c"}])", false},
        {R"([{"id":"","text":"c"}])", false},
        {R"([{"id":"other"}])", false},
        {R"("ID")", false},
        {R"(7)", false},
        {R"(["ID"])", false},
        {R"([{"id":"ID"},"ID"])", false},
        {R"({"id":"ID"})", false},
    };
    for (const auto& c : cases) {
        SurfaceLabAccess::keyFocus(surface) = {};
        view("thinking");
        const std::string id = submitQueued("c");
        std::string queued = c.queued;
        // Puts the real id in for each "ID" and continues behind the inserted text; the lower-case
        // key "id" is not touched.
        for (auto at = queued.find("ID"); at != std::string::npos; at = queued.find("ID", at + id.size()))
            queued.replace(at, 2, id);
        view("thinking", R"({"queued":)" + queued + "}");
        EXPECT_EQ(watched(), c.acknowledged ? 0u : 1u) << c.queued;
        // Checks the outcome and not just the count: an unrecognised list leaves the watch
        // running, and the text comes back at the limit.
        rig.advance(2.5);
        EXPECT_EQ(order().empty(), c.acknowledged) << c.queued;
    }
}

TEST_F(ComposeRecovery, ArmingAnIdAgainKeepsOneWatchTimedFromTheSecond) {
    surface.armQueuedSubmitRecovery("nq-1", "first", 0);
    rig.advance(1);
    surface.armQueuedSubmitRecovery("nq-1", "second", 0);
    EXPECT_EQ(watched(), 1u);
    // Now 3.4 s after the first arming, when that watch would have fired at 2.5 s. An empty order
    // shows that it was replaced, not merely joined by a second one.
    rig.advance(2.4);
    EXPECT_TRUE(order().empty());
    rig.advance(0.1);
    EXPECT_EQ(order(), std::vector<std::string>{"second/nq-1"});

    // An empty id could not be acknowledged and an empty text has nothing to bring back, so
    // neither starts a watch.
    surface.armQueuedSubmitRecovery("", "text", 0);
    surface.armQueuedSubmitRecovery("nq-2", "", 0);
    EXPECT_EQ(watched(), 0u);
}

TEST_F(ComposeRecovery, StoppingTheWatchForgetsTheLocalLinesAndRecoversNothing) {
    view("thinking");
    submitQueued("c");
    submitQueued("d");
    EXPECT_EQ(watched(), 2u);
    surface.clearPendingQueuedSubmits();
    EXPECT_EQ(watched(), 0u);
    EXPECT_TRUE(surface.localQueue().localQueued.empty());
    // Passes the 2.5 s limit to show that the timers are gone too, not only the entries.
    rig.advance(3);
    EXPECT_TRUE(order().empty());
}

TEST_F(ComposeRecovery, TheRecoveryKeyActsOnlyWhenEveryConditionHolds) {
    struct Case {
        SurfaceState state;
        bool visible, hasCompose, draftEmpty, hasStash, editingDraft;
        bool eligible;
    };
    // The first three rows are the states that allow the key. Every later row changes one thing
    // from an eligible row, so a failing row names the condition that was lost.
    const std::vector<Case> cases{
        {SurfaceState::reply, true, true, true, true, false, true},
        {SurfaceState::thinking, true, true, true, true, false, true},
        {SurfaceState::error, true, true, true, true, false, true},
        {SurfaceState::dormant, true, true, true, true, false, false},
        {SurfaceState::hint, true, true, true, true, false, false},
        {SurfaceState::reply, false, true, true, true, false, false},
        {SurfaceState::reply, true, false, true, true, false, false},
        {SurfaceState::reply, true, true, false, true, false, false},
        {SurfaceState::reply, true, true, true, false, false, false},
        {SurfaceState::reply, true, true, true, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::composeRecoverEligible(c.state, c.visible, c.hasCompose, c.draftEmpty, c.hasStash, c.editingDraft),
                  c.eligible)
            << rawValue(c.state) << c.visible << c.hasCompose << c.draftEmpty << c.hasStash << c.editingDraft;
    }
}

TEST_F(ComposeRecovery, TheKeyPrefillsTheNewestTextAndKeepsTheRest) {
    view("reply", R"({"transcript":"q"})");
    escape("a");
    escape("b");
    const auto before = serial();
    // "b" leaves the recovery for the field and "a" moves up. Promotion alone would leave the
    // serial as it is, yet a restore counts as one change, so a submit still being watched will
    // notice it.
    EXPECT_TRUE(surface.restoreComposeFromRecovery(true));
    EXPECT_EQ(order(), (std::vector<std::string>{"a/"}));
    EXPECT_EQ(serial(), before + 1);

    // Not eligible: nothing moves at all.
    EXPECT_FALSE(surface.restoreComposeFromRecovery(false));
    // The hint state rules the key out even when the argument allows it, and the serial below
    // stays put after both refusals.
    view("hint");
    EXPECT_FALSE(surface.restoreComposeFromRecovery(true));
    EXPECT_EQ(serial(), before + 1);
}

} // namespace
} // namespace notch
