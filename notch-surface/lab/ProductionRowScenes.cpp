/*
 * Draws the R6 to R10, D1 and FINAL pictures one group after another on a shared SnapshotRun. Most
 * scenes build a JSON payload and pass it to viewScene with a file name, a turn id and a state.
 * Those that need a selection or typed text send the view, change it and then render, and a few
 * use a builder for sent, draft-editing or error scenes. The payload helpers return a new value on
 * each call, so a scene can add or remove keys without changing another.
 */
#include "notch-surface/lab/ComposeSteps.h"
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/SceneBuilders.h"
#include "notch-surface/lab/SceneTexts.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/ComposeTextView.h"

#include <string>

namespace notch {

namespace {

using platform::Json;
using namespace scenes;

// How far the selection in D1-1 reaches from the start of the question.
constexpr std::size_t bubbleSelection = 26;

// A string_view does not turn into a std::string by itself, so the copy is spelled out here for
// calls that want a string.
std::string text(std::string_view view) { return std::string(view); }

// The typed meeting question, after the payment exchange through an app.
Json typedMeetingQuestion() {
    return {{"transcript", fixtures::meetingQuestion},
            {"replyText", ""},
            {"history", Json::array({{{"who", "user"}, {"text", fixtures::paymentQuestion}, {"via", fixtures::paymentApp}},
                                     {{"who", "vesk"}, {"text", "Not yet — it's due Friday."}, {"via", fixtures::paymentApp}}})},
            {"typeRow", true}};
}

Json longDraft() {
    return {{"editable", true},
            {"revision", 1},
            {"channel", "email"},
            {"to", fixtures::colleague},
            {"subject", "Re: Q3 deck walkthrough"},
            {"body", fixtures::longDraftBody}};
}

// Only the reply varies, so the first two R10-DRAFT pictures show the same twenty-line draft under
// a short and a long answer.
Json longDraftScene(std::string_view reply) {
    return {{"transcript", fixtures::deckReplyAsk}, {"replyText", reply}, {"typeRow", true}, {"draft", longDraft()}};
}

// Takes the history by value and moves it in. A temporary is passed on without a copy, while a
// named value such as rows in threadScenes is copied and stays usable.
Json dueExchange(Json history) {
    return {{"transcript", fixtures::paymentQuestion},
            {"replyText", fixtures::dueAnswer},
            {"history", std::move(history)},
            {"typeRow", true}};
}

// With no question and no reply, the type row is what remains to look at; the extra keys add
// focus, rows or chips to it.
Json emptyTypeRow(Json extra) { return fixtures::merged({{"transcript", ""}, {"replyText", ""}, {"typeRow", true}}, extra); }

Json meetingCard() {
    return {{"who", "Vesk"},
            {"message", fixtures::meetingReminder},
            {"link", fixtures::meetingLink},
            {"meta", fixtures::meetingMeta}};
}

// B and C share the question, the offer and the "Sent" receipt. C adds the draft card and the
// _sent value, so the two can be compared as two ways of showing the same sent mail.
void sentReceipts(SnapshotRun& run) {
    const std::string offer = text(fixtures::draftOffer);
    const std::string ask = text(fixtures::pushAsk);
    prodScene(run, "R6-SENT-B-inline-serif.png", {{"actionReceipt", "Sent"}}, offer, ask, "r6b");
    prodScene(run, "R6-SENT-C-button-morph.png", {{"actionReceipt", "Sent"}, {"_sent", 2}, {"draft", fixtures::draftCard()}},
              offer, ask, "r6c");
    // Passes neither reply nor question, unlike the two calls above, so this picture rests on what
    // prodScene provides by itself.
    prodScene(run, "FINAL-your-picks-combined.png", Json::object(), std::nullopt, std::nullopt, "r6f");
}

void sendAndDrop(SnapshotRun& run) {
    Json pending = typedMeetingQuestion();
    pending["pending"] = true;
    viewScene(run, "R8-SEND-1-typed-pending.png", "r8a", "reply", pending);
    // Built afresh and not from the pending payload, so the pending key is absent once the answer
    // is there.
    Json arrived = typedMeetingQuestion();
    arrived["replyText"] = fixtures::meetingAnswer;
    viewScene(run, "R8-SEND-2-reply-arrived.png", "r8b", "reply", arrived);
    // The drop picture is the arrived reply with one key added, so the panel beneath is the same
    // as in R8-SEND-2.
    arrived["_drop"] = true;
    viewScene(run, "R8-DROP-1-open-panel.png", "r8c", "reply", arrived);
    // The earlier user row has no via, the earlier answer came via "Web" and the current turn
    // carries the payment app, so one thread mixes three cases of origin.
    viewScene(
        run, "R8-SEND-3-double-tap-last-turn.png", "r8d", "reply",
        {{"transcript", fixtures::paymentQuestion},
         {"replyText", fixtures::paidAnswer},
         {"via", fixtures::paymentApp},
         {"typeRow", true},
         {"composeFocus", false},
         {"history",
          Json::array({{{"who", "user"}, {"text", "Morning — anything I should know?"}},
                       {{"who", "vesk"}, {"text", "Two things: the invoice, and a PR waiting on you."}, {"via", "Web"}}})}});
}

void markdownAndDrafts(SnapshotRun& run) {
    viewScene(run, "R9-MD-1-mixed-markdown-reply.png", "r9a", "reply",
              {{"transcript", "Where are we on the Q3 deck?"},
               {"replyText", fixtures::deckStatusReply},
               {"history", fixtures::sixRowThread()},
               {"typeRow", true}});
    viewScene(run, "R10-DRAFT-1-twenty-lines-short-reply.png", "r10a", "reply",
              longDraftScene("Here's the draft — send it as is, or edit it first."));
    viewScene(run, "R10-DRAFT-2-twenty-lines-long-reply.png", "r10b", "reply", longDraftScene(fixtures::longDraftReply));
    draftEditingScene(run, "R10-DRAFT-3-twenty-lines-editing.png");
    viewScene(run, "R10-TYPE-SHARPNESS-bold-heading-and-leading.png", "r10c", "reply",
              {{"transcript", "Give me the Thursday summary"}, {"replyText", fixtures::thursdaySummary}, {"typeRow", true}});
    // The first two times are short strings, "2m" and "25m". The third is a full timestamp, long
    // enough to need cutting off beside its message.
    viewScene(run, "R10-NOTIF-overlong-time-truncates.png", "r10d", "notif",
              {{"items", Json::array({{{"message", fixtures::deckShared}, {"at", "2m"}},
                                      {{"message", "Standup moved to 10:30"}, {"at", "25m"}},
                                      {{"message", "Invoice #481 was paid"}, {"at", "2026-08-16T09:41:02Z"}}})}});
}

void threadScenes(SnapshotRun& run) {
    viewScene(run, "R9-REST-2-latest-exchange.png", "r9b", "reply", dueExchange(fixtures::sixRowThread()));
    // Same exchange as R9-REST-2 with "scrolled" added, so the two pictures show one thread at
    // rest and open.
    Json scrolled = dueExchange(fixtures::sixRowThread());
    scrolled["scrolled"] = true;
    viewScene(run, "R9-THREAD-3-scrolled-open.png", "r9c", "reply", scrolled);
    viewScene(run, "R9-THREAD-3b-pending-while-scrolled.png", "r9c2", "reply",
              {{"transcript", "Can you pull the Q3 numbers together for Thursday?"},
               {"replyText", ""},
               {"pending", true},
               {"workingLine", "Reading the Q3 planning thread"},
               {"history", fixtures::sixRowThread()},
               {"typeRow", true},
               {"scrolled", true}});
    // Kept in a named value because begin() and begin() + 3 must point into the same object; two
    // calls to sixRowThread would give iterators of two different arrays.
    const Json thread = fixtures::sixRowThread();
    Json rows(thread.begin(), thread.begin() + 3);
    // The long row goes last, after the first three, so the history has four rows and the long one
    // lies nearest the current exchange.
    rows.push_back({{"who", "vesk"}, {"text", fixtures::threadLongRow}});
    Json longRow = dueExchange(rows);
    longRow["scrolled"] = true;
    viewScene(run, "R9-THREAD-4-long-scrollback-row.png", "r9d", "reply", longRow);
}

void composeScenes(SnapshotRun& run) {
    run.sendView("d1a", "reply",
                 {{"transcript", fixtures::draftReplyAsk},
                  {"replyText", "Done — I've drafted a reply saying the revenue slide lands Thursday."},
                  {"typeRow", true}});
    // The selection needs the bubble on the surface, so it comes after the view is sent and before
    // the picture.
    selectTranscriptStart(run, bubbleSelection);
    run.render("D1-1-selectable-user-bubble.png");

    run.sendView("d1b", "reply", emptyTypeRow({{"composeFocus", true}, {"composeRows", 2}}));
    // Text is put straight into the field, since the payload has only an empty transcript. If the
    // surface has no compose field, the picture is still taken, without the text.
    if (auto* field = run.surface().composeField()) {
        field->setString(text(fixtures::revenueSlideAsk));
        // Run after the text is set, so the placeholder is not left showing behind it.
        field->syncPlaceholderVisibility();
        field->setNeedsDisplay(true);
    }
    run.render("D1-2a-cmd-enter-before.png");
    // No key press is played here: the state after sending is a separate view with its own turn,
    // the working state with an empty payload.
    viewScene(run, "D1-2b-cmd-enter-after.png", "d1c", "thinking", Json::object());
    viewScene(run, "D1-3-appshot-attached.png", "d1d", "reply",
              emptyTypeRow({{"composeFocus", true}, {"chips", Json::array({fixtures::screenshotChip})}}));
    viewScene(run, "D1-4-double-option-typing.png", "d1e", "reply", emptyTypeRow({{"composeFocus", true}}));
    // The same list state is drawn with two fixtures, one that can be scrolled and a longer one
    // that overflows.
    viewScene(run, "D1-5-unread-list-scrollable.png", "d1f", "notif", {{"items", fixtures::unreadNotices()}});
    viewScene(run, "D1-6-unread-list-overflowing.png", "d1g", "notif", {{"items", fixtures::sixteenNotices()}});
    stashedErrorScene(run, "D1-7-voice-error-honest.png", "d1h",
                      {{"message", "Vesk’s server didn’t answer (522)."}, {"retryable", true}});
}

void closingCards(SnapshotRun& run) {
    viewScene(run, "FINAL-meeting-card.png", "r6m", "notif", meetingCard());
    // A second card with only the link removed, so any difference between the two pictures comes
    // from that key.
    Json noLink = meetingCard();
    noLink.erase("link");
    viewScene(run, "FINAL-meeting-card-no-link.png", "r6ms", "notif", noLink);
    stashedErrorScene(run, "FINAL-error-with-keycap.png", "r6e",
                      {{"message", "That didn't go through — check your connection and try again."}, {"retryable", true}});
}

} // namespace

// Every scene sends its own view or calls a builder, and the turn ids written in this set, such as
// r9c and r9c2, are all different. A new scene should follow suit, so that its view is not taken
// for an earlier turn.
void productionRowScenes(SnapshotRun& run) {
    sentReceipts(run);
    sendAndDrop(run);
    markdownAndDrafts(run);
    threadScenes(run);
    composeScenes(run);
    closingCards(run);
}

} // namespace notch
