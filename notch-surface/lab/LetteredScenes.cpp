/*
 * Renders a fixed series of pictures on one surface, in groups whose file names start with A to G.
 * Most scenes hand viewScene a file name, a turn id, a state and a payload; a few send the view
 * and render by hand because something has to happen in between. The surface is shared, so a scene
 * starts from what the one before it left, and some pictures depend on that order. The fixture
 * texts are reused across groups to keep a request, its draft and its receipt consistent.
 */
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/SceneBuilders.h"
#include "notch-surface/lab/SceneTexts.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"

#include <string>

namespace notch {

namespace {

using platform::Json;
using namespace scenes;

constexpr int mockLogoMode = 9;
constexpr double mockLogoWiden = 56;
// Shared by the two listening pictures, B1 and E2, so both are fed the same number of waves.
constexpr int burstWaves = 44;

// The logo shown always: the view's mock-logo mode over a bar widened by hand.
void mockLogoScene(SnapshotRun& run) {
    Surface& surface = run.surface();
    NotchView& view = SurfaceLabAccess::view(surface);
    // Mode and alpha are written straight into the view instead of being sent as a message, so
    // this function sets both back to 0 itself once the picture is taken.
    view.animMode = mockLogoMode;
    view.surfaceAlpha = 1;
    auto& spring = SurfaceLabAccess::spring(surface);
    // The same 56 is added to the spring's target and to the layout's bar width, so the two agree.
    // Copying the target into `cur` leaves the spring no distance to cover, and the picture is not
    // caught partway.
    spring.target[1] += mockLogoWiden;
    spring.cur = spring.target;
    SurfaceLabAccess::snapshot(surface).layout.bar.width += mockLogoWiden;
    // Comes after the spring and layout edits, so they are in place when the shape is pushed.
    surface.pushShape();
    view.setNeedsDisplay(true);
    run.render("A1b-mock-logo-always.png");
    view.animMode = 0;
    view.surfaceAlpha = 0;
}

void restAndNotices(SnapshotRun& run) {
    mockLogoScene(run);
    viewScene(run, "A2-hover-hint.png", "a2", "hint", {{"hotkeyGlyph", "⌥Space"}});
    viewScene(run, "A3-first-run-notice.png", "a3", "notice", {{"message", "Vesk lives here now — ⌥Space"}});
    viewScene(run, "A4-away-count-sliver.png", "a4", "notif", {{"count", 2}});
    // The same state as A4; the draftSliver flag and the count are what set the two slivers apart.
    viewScene(run, "A5-draft-sliver.png", "a5", "notif", {{"draftSliver", true}, {"count", 1}});
    viewScene(run, "A6-drop-card.png", "a6", "notice",
              {{"message", "File attached"}, {"chips", Json::array({"Q3 deck.pdf"})}, {"dropActions", true}});
    // Differs from A6 in the message and in the number of chips, three against one; dropActions is
    // set in both.
    viewScene(run, "A7-drop-card-multiple.png", "a7", "notice",
              {{"message", "3 files attached"},
               {"chips", Json::array({"Q3 deck.pdf", "CAC-model.xlsx", "board-notes.md"})},
               {"dropActions", true}});
    viewScene(run, "A8-compose-with-attachment.png", "a8", "reply",
              {{"transcript", ""},
               {"replyText", ""},
               {"typeRow", true},
               {"composeFocus", true},
               {"chips", Json::array({"Q3 deck.pdf"})}});
}

// The smallest editable draft: a revision and a body, without the channel and recipient that the G
// scenes add. Each inner pair starts with a string, so nlohmann makes the brace list an object.
Json deckDraft(std::string_view body) { return {{"editable", true}, {"revision", 1}, {"body", body}}; }

void voiceTurn(SnapshotRun& run) {
    // Send, feed and render are separate steps here because the waves have to arrive after the
    // listening turn has begun and before the picture is taken. The turn id must be the same in
    // both calls.
    run.sendView("b1", "listening", Json::object());
    run.feedWaves("b1", burstWaves);
    run.render("B1-listening.png");
    // One thinking turn whose working line is set, lengthened and cleared.
    viewScene(run, "B2-working.png", "b2", "thinking", Json::object());
    viewScene(run, "B2b-working-line.png", "b2", "thinking", {{"workingLine", "Checking your calendar for Thursday"}});
    viewScene(run, "B2c-working-line-long.png", "b2", "thinking",
              {{"workingLine", "Reading the Q3 planning thread and pulling out what changed since the board review"}});
    // Still turn b2, now without a working line. The width the file name speaks of comes from the
    // long line of B2c, so this scene means nothing without that one just before it.
    viewScene(run, "B2d-working-line-cleared-island-holds-its-width.png", "b2", "thinking", Json::object());
    // A working line in the reply state, under a turn id of its own: `pending` marks the answer as
    // still to come, where the B2 scenes above use the thinking state.
    viewScene(run, "B2e-typed-working-line.png", "b2e", "reply",
              {{"transcript", "Can you get the Q3 numbers together for Thursday?"},
               {"replyText", ""},
               {"pending", true},
               {"typeRow", true},
               {"workingLine", "Checking your calendar for Thursday"}});
    viewScene(run, "B3-reply-answer.png", "b3", "reply", fixtures::meetingPair(Json::object()));
    // The text breaks off mid-sentence to go with the streaming flag: a reply pictured before its
    // end.
    viewScene(run, "B4-reply-streaming.png", "b4", "reply",
              {{"transcript", "Summarize the Q3 numbers for me"},
               {"replyText", "Revenue landed at $2.1M, up 18% on Q2 — the biggest driver was"},
               {"streaming", true}});
    viewScene(run, "B5-reply-draft.png", "b5", "reply",
              {{"transcript", fixtures::deckReplyRequest},
               {"replyText", fixtures::draftOffer},
               {"draft", deckDraft(fixtures::deckReadyMessage)}});
    draftEditingScene(run, "B6-reply-draft-editing.png");
    // The request and reply text of B5 again, with an actionReceipt where the draft was: the same
    // exchange after sending.
    viewScene(run, "B7-reply-sent.png", "b7", "reply",
              {{"transcript", fixtures::deckReplyRequest}, {"replyText", fixtures::draftOffer}, {"actionReceipt", "Sent"}});
}

void cardsAndErrors(SnapshotRun& run) {
    viewScene(run, "C1-urgent-card.png", "c1", "notif",
              {{"who", fixtures::colleague}, {"message", "Can you send the signed contract before 5pm today?"}});
    // Each inner list consists of pairs that start with a string, so nlohmann turns it into an
    // object, while Json::array keeps the outer list an array of three.
    viewScene(run, "C2-unread-list.png", "c2", "notif",
              {{"items", Json::array({{{"message", fixtures::deckShared}, {"at", "2m"}},
                                      {{"message", "Standup moved to 10:30"}, {"at", "25m"}},
                                      {{"message", "Invoice #481 was paid"}, {"at", "1h"}}})}});
    // The three errors each carry one flag beside the message, micHelp, needsAuth or retryable, so
    // each picture covers one kind of error.
    stashedErrorScene(run, "D1-error-mic.png", "d1",
                      {{"message", "I couldn't hear anything — check that your microphone is on."}, {"micHelp", true}});
    stashedErrorScene(run, "D2-error-signin.png", "d2",
                      {{"message", "Your session expired — sign in again from Settings."}, {"needsAuth", true}});
    stashedErrorScene(run, "D3-error-retry.png", "d3",
                      {{"message", "That didn't go through — check your connection and try again."}, {"retryable", true}});
}

// Built afresh at each call and used by E4 and by the F threads, so those pictures show the same
// request, reply and draft.
Json pushDraftTurn() {
    return {{"transcript", fixtures::pushAsk}, {"replyText", fixtures::draftOffer}, {"draft", fixtures::draftCard()}};
}

// Walks one conversation through its states: an answer, then listening, thinking, a draft and a
// receipt for the second question, then rest. Each step has its own turn id, e1 to e6, even where
// several belong to the same spoken turn.
void secondTurn(SnapshotRun& run) {
    viewScene(run, "E1-turn1-answer.png", "e1", "reply", fixtures::meetingPair(Json::object()));
    run.sendView("e2", "listening", Json::object());
    run.feedWaves("e2", burstWaves);
    run.render("E2-turn2-listening.png");
    viewScene(run, "E3-turn2-working.png", "e3", "thinking", Json::object());
    viewScene(run, "E4-turn2-draft.png", "e4", "reply", pushDraftTurn());
    viewScene(run, "E5-turn2-sent.png", "e5", "reply",
              {{"transcript", fixtures::pushAsk}, {"replyText", fixtures::draftOffer}, {"actionReceipt", "Sent"}});
    // Ending in the dormant state leaves the surface at rest before the F scenes begin.
    viewScene(run, "E6-back-to-rest.png", "e6", "dormant", Json::object());
}

// One history entry; the speaker is "user" or "vesk" in the rows made here.
Json row(const char* who, std::string_view text) { return {{"who", who}, {"text", text}}; }

void growingThreads(SnapshotRun& run) {
    // The history holds earlier exchanges only; the current one comes from pushDraftTurn. It has 2
    // rows for F1, 4 for F2 and 6 for F3.
    Json history = Json::array({row("user", fixtures::meetingQuestion), row("vesk", fixtures::meetingAnswer)});
    // Captures `history` by reference, so each call pictures the list as it has grown by then.
    auto threadScene = [&](const std::string& name, const std::string& turn) {
        viewScene(run, name, turn, "reply", fixtures::merged({{"history", history}}, pushDraftTurn()));
    };
    threadScene("F1-multiturn-thread.png", "f1");
    // Older exchanges go in at the front, because the list runs from oldest to newest. The two
    // rows become separate elements in the order given, question before answer; appending them
    // would put an earlier exchange after a later one.
    history.insert(history.begin(), {row("user", "Any conflicts tomorrow morning?"),
                                     row("vesk", "You're clear until 11 — just the standup at 9:15.")});
    threadScene("F2-fiveturn-capped.png", "f2");
    history.insert(history.begin(), {row("user", "Good morning — what's my day look like?"),
                                     row("vesk", "Light morning, heavy afternoon: four meetings after 1pm.")});
    threadScene("F3-fiveturn-uncapped.png", "f3");
}

// One draft for each of three channels, email, imessage and slack. Only the email has a subject,
// and `to` is a person in the first two and a channel name in the third.
void channelDrafts(SnapshotRun& run) {
    viewScene(run, "G1-draft-email.png", "g1", "reply",
              {{"transcript", fixtures::emailAnswerAsk},
               {"replyText", "Here's the email — send it as is, or edit it first."},
               {"draft",
                {{"editable", true},
                 {"revision", 1},
                 {"channel", "email"},
                 {"to", fixtures::colleague},
                 {"subject", "Re: Q3 deck"},
                 {"body", fixtures::deckReadyEmail}}}});
    viewScene(run, "G2-draft-text.png", "g2", "reply",
              {{"transcript", fixtures::runningLateAsk},
               {"replyText", "Here's the text — send it as is, or edit it first."},
               {"draft",
                {{"editable", true},
                 {"revision", 1},
                 {"channel", "imessage"},
                 {"to", fixtures::lateColleague},
                 {"body", "Running 10 late — start without me."}}}});
    viewScene(run, "G3-draft-slack.png", "g3", "reply",
              {{"transcript", "Tell the design channel the deck is ready"},
               {"replyText", "Here's the Slack message — send it as is, or edit it first."},
               {"draft",
                {{"editable", true},
                 {"revision", 1},
                 {"channel", "slack"},
                 {"to", "#design"},
                 {"body", "Q3 deck is ready — feedback by EOD please."}}}});
    // The question and answer of B3 and E1, with typeRow passed as an extra member where those
    // pass an empty object.
    viewScene(run, "G4-reply-typerow.png", "g4", "reply", fixtures::meetingPair({{"typeRow", true}}));
    // The second chip is joined at run time; one side of the + has to be a std::string, hence the
    // explicit conversion.
    viewScene(run, "G5-reply-chips-experimental.png", "g5", "reply",
              {{"transcript", "Pull up the Q3 deck and my next meeting"},
               {"replyText", fixtures::deckAndMeeting},
               {"chips", Json::array({"Q3 deck.pdf", "Today 2pm · " + std::string(fixtures::colleague)})}});
}

} // namespace

// restAndNotices goes first, so its logo scene edits the surface as the caller left it, before a
// turn from this list has been sent.
void letteredScenes(SnapshotRun& run) {
    restAndNotices(run);
    voiceTurn(run);
    cardsAndErrors(run);
    secondTurn(run);
    growingThreads(run);
    channelDrafts(run);
}

} // namespace notch
