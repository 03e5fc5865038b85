/*
 * Feeds single script events to the film lab and checks two results: the caption that apply()
 * returns for the contact sheet, and what the event did to a live surface. Views set the current
 * turn, and later deltas, waves and host messages are completed from it, with the epoch and the
 * sequence number filled in where the event lacks them. Keyboard, mic and scroll verbs act on the
 * surface's own controls instead. Placeholders such as "$enter" and "$mic" take their value from
 * an earlier step, so the order of events inside a test matters.
 */
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "platform/core/Text.h"
#include "tests/notch-surface/lab/FilmRig.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Json;
using Film = FilmLab;
using FilmEvents = FilmRig;

// The reply state with the compose row, as the films stage it.
Json restingView() { return Film::view("a", Film::restingAsk()); }

TEST_F(FilmEvents, ViewsTakeTheFilmsTurnTheLabEpochAndTheNextSequence) {
    // Sequence numbers are compared with this start, since setting up the rig may already have
    // used some.
    const auto before = run.lastSeq();
    // An event with nothing but its type falls back to turn "a" and the reply state.
    EXPECT_EQ(lab.apply({{"t", "view"}}), "view reply a");
    // Held by reference: the checks after the loop read the gate as it is then.
    const auto& gate = SurfaceLabAccess::gate(machine.surface);
    EXPECT_EQ(lab.currentTurn, "film-test-classic-a");
    EXPECT_EQ(gate.turnId, "film-test-classic-a");
    EXPECT_EQ(gate.epoch, 1);
    EXPECT_EQ(gate.lastSeq, before + 1);
    EXPECT_EQ(machine.surface.snapshot().state, SurfaceState::reply);

    struct Case {
        Json event;
        std::string caption;
    };
    // The last case has the wrong type in each field. The defaults take over, and the payload
    // becomes an empty object instead of the text "no".
    for (const Case& c : {
             Case{Film::view("b", {{"queued", Json::array()}}), "view reply b"},
             Case{Film::view("b", Film::burstAsk({{"one", "q1", false}, {"two", "q2", true}})), "view reply b queued 2"},
             Case{Film::view("c", {{"workingLine", "w"}}, "thinking"), "view thinking c"},
             Case{{{"t", "view"}, {"turnId", 5}, {"state", true}, {"payload", "no"}}, "view reply a"},
         }) {
        EXPECT_EQ(lab.apply(c.event), c.caption);
    }
    EXPECT_EQ(gate.lastSeq, before + 5); // one a view, none skipped
    EXPECT_TRUE(machine.surface.snapshot().payload.empty());
}

TEST_F(FilmEvents, DeltasAndWavesBelongToTheLastViewsTurn) {
    lab.apply(Film::view("a", Film::streamingAsk()));
    // Taken after the view, so that only the three deltas are counted. The one without text uses
    // up a number too.
    const auto before = run.lastSeq();
    EXPECT_EQ(lab.apply({{"t", "replyDelta"}, {"text", Film::streamLines()[2]}}), "delta +81ch");
    EXPECT_EQ(machine.surface.snapshot().replyText, std::string(Film::paymentReply) + Film::streamLines()[2]);
    // Captions count characters as a reader sees them: an e with a combining accent and a
    // ready-made é are 2, though they take three code points and five bytes.
    EXPECT_EQ(lab.apply({{"t", "replyDelta"}, {"text", "e\u0301\u00E9"}}), "delta +2ch");
    EXPECT_EQ(lab.apply({{"t", "replyDelta"}}), "delta +0ch");
    EXPECT_EQ(run.lastSeq(), before + 3);

    lab.apply(Film::view("l", Json::object(), "listening"));
    const auto afterView = run.lastSeq();
    // Without a sequence number of its own the wave is put on the film's turn, even though it
    // names another one, and so the surface accepts its level.
    EXPECT_EQ(lab.apply({{"t", "wave"}, {"level", 0.4}, {"turnId", "someone-else"}}), "wave");
    EXPECT_EQ(run.lastSeq(), afterView + 1);
    ASSERT_FALSE(SurfaceLabAccess::view(machine.surface).waveLevels.empty());
    EXPECT_DOUBLE_EQ(SurfaceLabAccess::view(machine.surface).waveLevels.back(), 0.4);
    // A wave with its own sequence number keeps it and its turn: only the epoch is added.
    EXPECT_EQ(lab.apply({{"t", "wave"}, {"level", 0.9}, {"seq", afterView + 50}}), "wave");
    EXPECT_EQ(run.lastSeq(), afterView + 1);
    EXPECT_EQ(SurfaceLabAccess::view(machine.surface).waveLevels.size(), 1u); // no turn: the gate refused it
    EXPECT_EQ(SurfaceLabAccess::gate(machine.surface).lastSeq, afterView + 1);
}

TEST_F(FilmEvents, TypingGivesFocusBackOnceAndTypesAtTheEnd) {
    lab.apply(restingView());
    ComposeTextView* field = machine.surface.composeField();
    ASSERT_TRUE(field);
    // A staged view does not give the field the focus. The first typing event therefore has to
    // click into it, which the caption tells and refocusClicks counts.
    ASSERT_NE(machine.surface.window().firstResponder(), field);

    EXPECT_EQ(lab.apply(Film::type("and the")), "type +7ch (clicked back in)");
    EXPECT_EQ(lab.refocusClicks, 1);
    EXPECT_EQ(machine.surface.window().firstResponder(), machine.surface.composeField());
    // The caret is moved to the front on purpose: the next text must still land at the end.
    machine.surface.composeField()->setSelectedRange({0, 0});
    EXPECT_EQ(lab.apply(Film::type(" café")), "type +5ch");
    EXPECT_EQ(lab.apply(Film::type("")), "type +0ch");
    // Text that is not a string types nothing and is captioned like an empty one.
    EXPECT_EQ(lab.apply({{"t", "type"}, {"text", 3}}), "type +0ch");
    EXPECT_EQ(lab.refocusClicks, 1);
    EXPECT_EQ(machine.surface.composeField()->string(), "and the café");
    EXPECT_EQ(SurfaceLabAccess::compose(machine.surface).composeDraft, "and the café");

    // The focus verb itself counts nothing.
    machine.surface.endKeyIfNeeded();
    EXPECT_EQ(lab.apply(Film::focus()), "focus");
    EXPECT_EQ(lab.refocusClicks, 1);
    EXPECT_EQ(machine.surface.window().firstResponder(), machine.surface.composeField());
}

TEST_F(FilmEvents, BackspaceDeletesFromTheEndAtMostWhatTheFieldHolds) {
    lab.apply(restingView());
    lab.apply(Film::focus());
    lab.apply(Film::type("book 9:30"));
    // Without focus the first backspace has to click back in. The cases after it keep the focus,
    // hence a single click in the end.
    machine.surface.endKeyIfNeeded();
    struct Case {
        Json count;
        std::string caption;
        std::string left;
    };
    // Each case goes on from the text the one before left. Fractions are cut, a count that is not
    // a number means 1, zero and below delete nothing, and counts too large for 64 signed bits
    // stop at the largest one.
    for (const Case& c : {
             Case{3, "backspace ×3 (clicked back in)", "book 9"},
             Case{nullptr, "backspace ×1", "book "},
             Case{0, "backspace ×0", "book "},
             Case{-4, "backspace ×-4", "book "},
             Case{2.9, "backspace ×2", "boo"},
             Case{"5", "backspace ×1", "bo"},
             Case{1e30, "backspace ×9223372036854775807", ""},
             Case{std::numeric_limits<std::uint64_t>::max(), "backspace ×9223372036854775807", ""},
         }) {
        Json event = {{"t", "backspace"}};
        // A null count stands for an event without the key.
        if (!c.count.is_null()) event["count"] = c.count;
        EXPECT_EQ(lab.apply(event), c.caption);
        EXPECT_EQ(machine.surface.composeField()->string(), c.left) << c.caption;
    }
    EXPECT_EQ(lab.refocusClicks, 1);
}

TEST_F(FilmEvents, VerbsWithoutTheirTargetDoNothingButDrainTheTurn) {
    // A dormant surface has no compose field, no mic and no answer, so each verb below misses its
    // target.
    lab.apply(Film::view("a", Json::object(), "dormant"));
    ASSERT_FALSE(machine.surface.composeField());
    for (const auto& [event, caption] : std::vector<std::pair<Json, std::string>>{
             {Film::type("x"), "type (no row)"},
             {{{"t", "backspace"}, {"count", 2}}, "backspace (no row)"},
             {Film::enter(), "enter (no row)"},
             {Film::focus(), "focus (no row)"},
             {Film::micPress(), "mic press (no mic)"},
             {{{"t", "scroll"}, {"to", "bottom"}}, "scroll (no answer)"},
         }) {
        bool ran = false;
        // Queued before the event: the flag shows that apply() lets the surface's waiting work run
        // even when the verb itself finds nothing to do.
        machine.surface.onNextRunLoopTurn([&ran] { ran = true; });
        EXPECT_EQ(lab.apply(event), caption);
        EXPECT_TRUE(ran) << caption;
    }
    EXPECT_EQ(lab.refocusClicks, 0);
}

TEST_F(FilmEvents, EnterSubmitsAndTheAcknowledgementNamesTheQueuedLine) {
    // While the reply streams, a sent line waits in the local queue under an id
    // the script only knows as "$enter".
    lab.apply(Film::view("a", Film::streamingAsk()));
    lab.apply(Film::focus());
    lab.apply(Film::type(Film::burstLines()[1]));
    // Before a line has been queued the placeholder resolves to an empty string and is not left
    // standing.
    EXPECT_EQ(lab.resolved(Film::ackEnter())["clientId"], "");
    EXPECT_EQ(lab.apply(Film::enter()), "enter");
    const std::string id = machine.surface.composeEditing().lastQueuedSubmitId;
    ASSERT_FALSE(id.empty());
    // Enter empties the field at once and reports the text in one message, while the reply is
    // still streaming.
    EXPECT_EQ(machine.surface.composeField()->string(), "");
    auto submits = emittedOf("typeSubmit");
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0]["text"], Film::burstLines()[1]);
    EXPECT_EQ(lab.resolved(Film::ackEnter())["clientId"], id);
    EXPECT_EQ(lab.apply(Film::ackEnter()), "typeSubmitAck");
    // The placeholder also works inside a view's payload: the surface receives the real id, so the
    // host's queue and the local one name the same line.
    EXPECT_EQ(lab.apply(Film::view("a", Film::withQueued(Film::streamingAsk(), Film::burstLines()[1], "$enter"))),
              "view reply a queued 1");
    EXPECT_EQ(machine.surface.snapshot().payload["queued"][0]["id"], id);
}

TEST_F(FilmEvents, TheMicPressOpensACaptureThatPlaceholdersNameAtAnyDepth) {
    // The "mic" key in the payload is what gives the row its mic. The press below would find none
    // without it.
    lab.apply(Film::view("a", Film::micPayload(Film::restingAsk())));
    lab.apply(Film::focus());
    EXPECT_EQ(lab.resolved(Film::dict("opening"))["captureId"], "");
    EXPECT_EQ(lab.apply(Film::micPress()), "mic press (opening)");
    const std::string capture = machine.surface.composeEditing().dictationCaptureId;
    ASSERT_TRUE(capture.starts_with("mic-"));
    EXPECT_EQ(emittedOf("composeMic").back()["op"], "toggle");

    // Only a string that is exactly "$mic" is replaced, in arrays as in objects. Another case, a
    // trailing space, numbers and null pass through unchanged.
    Json nested = {{"t", "x"}, {"a", Json::array({"$mic", Json{{"b", "$mic"}, {"c", "$MIC"}}, "$mic ", 1, nullptr})}};
    Json done = lab.resolved(nested);
    EXPECT_EQ(done["a"][0], capture);
    EXPECT_EQ(done["a"][1]["b"], capture);
    EXPECT_EQ(done["a"][1]["c"], "$MIC");
    EXPECT_EQ(done["a"][2], "$mic ");
    EXPECT_EQ(done["a"][3], 1);
    EXPECT_TRUE(done["a"][4].is_null());
    EXPECT_EQ(lab.resolved("$mic"), capture);

    // The rest of a dictation in order: listening, a level, the words, and the end. The fixtures
    // carry "$mic", so the words reach the field only if each event was given the id of the
    // capture opened above.
    EXPECT_EQ(lab.apply(Film::dict("listening")), "composeDictation");
    EXPECT_EQ(machine.surface.composeEditing().rowDictation, "listening");
    EXPECT_EQ(lab.apply(Film::micLevel(0)), "composeLevel");
    EXPECT_EQ(lab.apply(Film::micInsert("book the car")), "composeInsert");
    EXPECT_EQ(lab.apply(Film::dict("idle", "landed")), "composeDictation");
    EXPECT_EQ(machine.surface.composeField()->string(), "book the car");
}

TEST_F(FilmEvents, ScrollClampsToTheReadersTravelAndTheReaderShowsIt) {
    lab.apply(Film::view("a", Film::readerAsk(Film::readerAnswer(), true)));
    auto metrics = machine.surface.replyRestMetrics();
    ASSERT_TRUE(metrics);
    // How far the reader can scroll. It has to be more than 24 points, or the plain case of 24
    // below would be clamped.
    const double travel = std::max(metrics->docH - metrics->viewH, 0.0);
    ASSERT_GT(travel, 24);
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%.0f", travel);
    struct Case {
        Json to;
        std::string caption;
        double offset;
    };
    // A number is clamped first and captioned after, rounded to a whole one: 10000 is captioned
    // with the travel, and 12.4 reads 12 while the reader still moves to 12.4. A word other than
    // "bottom" goes to the top and keeps its name in the caption.
    for (const Case& c : {
             Case{"bottom", "scroll to bottom", travel},
             Case{24, "scroll to 24", 24},
             Case{"middle", "scroll to middle", 0},
             Case{10000, std::string("scroll to ") + formatted, travel},
             Case{-50.5, "scroll to 0", 0},
             Case{12.4, "scroll to 12", 12.4},
             Case{nullptr, "scroll to 0", 0},
             Case{"top", "scroll to top", 0},
         }) {
        Json event = {{"t", "scroll"}};
        if (!c.to.is_null()) event["to"] = c.to;
        EXPECT_EQ(lab.apply(event), c.caption);
        EXPECT_NEAR(machine.surface.replyRestMetrics()->y, c.offset, 1e-6) << c.caption;
    }
}

TEST_F(FilmEvents, HostMessagesGoWholeWithTheLabEpoch) {
    lab.apply(Film::view("a", Film::micPayload(Film::restingAsk())));
    // Without a type that is a string there is nothing to name, so the caption is empty.
    EXPECT_EQ(lab.apply({{"frame", 3}}), "");
    EXPECT_EQ(lab.apply({{"t", 7}}), "");
    EXPECT_EQ(lab.apply({{"t", "nonsense"}, {"ms", 40}}), "nonsense");
    // A message from another epoch is the surface's to refuse; its caption is still its type.
    EXPECT_EQ(lab.apply({{"t", "composeDictation"}, {"phase", "listening"}, {"captureId", "x"}, {"epoch", 4}}),
              "composeDictation");
    EXPECT_EQ(machine.surface.composeEditing().rowDictation, "idle");
    // The same message without an epoch is given the lab's and takes effect.
    EXPECT_EQ(lab.apply({{"t", "composeDictation"}, {"phase", "listening"}, {"captureId", "x"}}), "composeDictation");
    EXPECT_EQ(machine.surface.composeEditing().rowDictation, "listening");

    // "shutdown" would end the run: the film hears of it, the surface never does.
    EXPECT_FALSE(lab.shutdownAsked);
    EXPECT_EQ(lab.apply({{"t", "shutdown"}}), "shutdown");
    EXPECT_TRUE(lab.shutdownAsked);
}

} // namespace
} // namespace notch
