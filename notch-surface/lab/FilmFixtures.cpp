// The film lab's vocabulary for writing scripts: fixed events and payloads,
// fixture texts and the builders that compose them into view payloads.
#include "notch-surface/lab/FilmLab.h"

#include "notch-surface/lab/LabJson.h"

#include <cmath>
#include <utility>

namespace notch {

using platform::Json;

namespace {

Json historyEntry(const char* who, std::string_view text) { return labObject("who", who, "text", text); }

// The "inTurn" member is written only when true; a false flag leaves it out instead of storing
// false.
Json queuedEntry(std::string_view text, const std::string& id, bool inTurn) {
    if (inTurn) return labObject("id", id, "text", text, "inTurn", true);
    return labObject("id", id, "text", text);
}

} // namespace

// Built on the first call and shared by reference afterwards. `at` and `atFrame` take their event
// by value, so stamping a time on it changes a copy and never this object.
const Json& FilmLab::focus() {
    static const Json event = {{"t", "focus"}};
    return event;
}

const Json& FilmLab::enter() {
    static const Json event = {{"t", "enter"}};
    return event;
}

// "$enter" is a placeholder that `resolved` replaces, so the fixture can stay constant from film
// to film.
const Json& FilmLab::ackEnter() {
    static const Json event = {{"t", "typeSubmitAck"}, {"clientId", "$enter"}};
    return event;
}

const Json& FilmLab::restingAsk() {
    static const Json payload = {{"transcript", restingQuestion}, {"replyText", restingAnswer()}, {"typeRow", true}};
    return payload;
}

const Json& FilmLab::streamingAsk() {
    static const Json payload = {
        {"transcript", invoiceRequest}, {"replyText", paymentReply}, {"streaming", true}, {"typeRow", true}};
    return payload;
}

const Json& FilmLab::errorCard() {
    static const Json payload = {{"message", "That didn't go through — check your connection and try again."},
                                 {"retryable", true}};
    return payload;
}

// Starts with the whole of `shortAnswer`, so a change to that text changes this one too, along
// with every payload that quotes it.
const std::string& FilmLab::restingAnswer() {
    static const std::string text =
        std::string(shortAnswer) +
        " Her 9:00 on Thursday is a standing meeting with Jonas, and she has moved it before, so 9:30 is realistic "
        "for the morning. Friday after 2 is wide open, but she flies out at 6, so anything past 4 would be cutting "
        "it close for her.";
    return text;
}

// Each line brings its own leading space and full stop, so lines can be joined onto a reply
// without a separator.
const std::vector<std::string>& FilmLab::streamLines() {
    static const std::vector<std::string> lines = {
        " The invoice is R$ 182,40 and it was due Friday, so it is inside the grace period.",
        " Nubank shows enough in the operating account, so no money moves between accounts.",
        " The payment uses the very card that holds the Café Lumen profile, so it matches.",
        " The bank asked for a second confirmation, and I answered with the invoice total.",
        " It came back approved as reference 88-4471 and now shows as pending settlement.",
        " The receipt is filed under Invoices and the invoice is closed, so Marta can stop.",
    };
    return lines;
}

Json FilmLab::view(const std::string& turn, Json payload, const std::string& state) {
    return labObject("t", "view", "turnId", turn, "state", state, "payload", std::move(payload));
}

// At 120 frames a second, 500 ms falls on frame 60. An event that also carries "frame" is placed
// by that instead, as `frameOf` looks at it first.
Json FilmLab::at(double ms, Json event) {
    setMember(event, "ms", ms);
    return event;
}

Json FilmLab::atFrame(std::int64_t frame, Json event) {
    setMember(event, "frame", frame);
    return event;
}

Json FilmLab::script(const std::string& name, double ms, Json setup, Json at) {
    return labObject("_film", name, "ms", ms, "setup", std::move(setup), "at", std::move(at));
}

Json FilmLab::type(std::string_view text) { return labObject("t", "type", "text", text); }

// The list holds just this one entry; `burstQueue` makes lists of several.
Json FilmLab::withQueued(Json payload, std::string_view text, const std::string& id, bool inTurn) {
    setMember(payload, "queued", labArray(queuedEntry(text, id, inTurn)));
    return payload;
}

// The base of `pendingAsk` and the burst payloads: an earlier question with its answer as history,
// then a new transcript still waiting with an empty reply.
Json FilmLab::sentTurn(std::string_view transcript) {
    return labObject("history", labArray(historyEntry("user", restingQuestion), historyEntry("vesk", restingAnswer())),
                     "transcript", transcript, "replyText", "", "pending", true, "typeRow", true);
}

// A finished reply has no "streaming" member at all, rather than one set to false.
Json FilmLab::readerAsk(std::string_view reply, bool done) {
    if (done) return labObject("transcript", restingQuestion, "replyText", reply, "typeRow", true);
    return labObject("transcript", restingQuestion, "replyText", reply, "typeRow", true, "streaming", true);
}

Json FilmLab::pendingAsk(std::string_view workingLine, bool focus) {
    Json payload = sentTurn(bookingLine);
    setMember(payload, "workingLine", workingLine);
    if (focus) setMember(payload, "composeFocus", true);
    return payload;
}

// Entries keep the order of `items`. The reserve goes through the underlying array type because
// the JSON value has no reserve of its own. No items gives an empty array, so the burst payloads
// still carry "queued".
Json FilmLab::burstQueue(const std::vector<BurstItem>& items) {
    Json queued = Json::array();
    queued.get_ref<Json::array_t&>().reserve(items.size());
    for (const auto& [text, id, inTurn] : items) queued.push_back(queuedEntry(text, id, inTurn));
    return queued;
}

Json FilmLab::burstAsk(const std::vector<BurstItem>& items) {
    Json payload = sentTurn(bookingLine);
    setMember(payload, "workingLine", calendarLine);
    setMember(payload, "queued", burstQueue(items));
    return payload;
}

// `sentTurn` marks the turn pending, so that member is erased before the reply is shown as
// streaming; otherwise the payload would claim both states.
Json FilmLab::burstStreaming(const std::vector<BurstItem>& items) {
    Json payload = sentTurn(bookingLine);
    payload.erase("pending");
    setMember(payload, "streaming", true);
    setMember(payload, "replyText", checkingReply);
    setMember(payload, "queued", burstQueue(items));
    return payload;
}

// Carries only the working line and the queue, with no transcript, history or type row.
Json FilmLab::burstIsland(const std::vector<BurstItem>& items) {
    return labObject("workingLine", calendarLine, "queued", burstQueue(items));
}

// Sets "history" again over the one from `sentTurn`, so the earlier answer here is the short text
// instead of the full `restingAnswer`.
Json FilmLab::burstThread(const std::vector<BurstItem>& items) {
    Json payload = burstAsk(items);
    setMember(payload, "scrolled", true);
    setMember(payload, "history", labArray(historyEntry("user", restingQuestion), historyEntry("vesk", shortAnswer)));
    return payload;
}

Json FilmLab::micPayload(Json payload) {
    setMember(payload, "mic", true);
    return payload;
}

// The test is whether a reason was given, not whether it has text: an empty string is still
// written as "reason".
Json FilmLab::dict(const std::string& phase, const std::optional<std::string>& reason) {
    if (reason) return labObject("t", "composeDictation", "phase", phase, "captureId", "$mic", "reason", *reason);
    return labObject("t", "composeDictation", "phase", phase, "captureId", "$mic");
}

// A smooth wave that stays between 0.25 and 0.80: the sine is first brought into 0 to 1, then
// scaled by 0.55 and raised by 0.25. Step 0 gives 0.5 * 0.55 + 0.25 = 0.525, and the wave repeats
// about every 14.5 steps.
Json FilmLab::micLevel(int i) {
    const double level = (std::sin(i / 2.3) * 0.5 + 0.5) * 0.55 + 0.25;
    return labObject("t", "composeLevel", "captureId", "$mic", "level", level);
}

// Uses the same "$mic" capture id as `dict` and `micLevel`, so all three resolve to one capture
// within a film.
Json FilmLab::micInsert(std::string_view text) {
    return labObject("t", "composeInsert", "captureId", "$mic", "text", text, "sessionId", "");
}

} // namespace notch
