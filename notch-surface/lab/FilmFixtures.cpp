// The film lab's vocabulary for writing scripts: fixed events and payloads,
// fixture texts and the builders that compose them into view payloads.
#include "notch-surface/lab/FilmLab.h"

#include <cmath>
#include <utility>

namespace notch {

using platform::Json;

namespace {

Json historyEntry(const char* who, std::string_view text) { return {{"who", who}, {"text", text}}; }

Json queuedEntry(std::string_view text, const std::string& id, bool inTurn) {
    Json entry = {{"id", id}, {"text", text}};
    if (inTurn) entry["inTurn"] = true;
    return entry;
}

} // namespace

const Json& FilmLab::focus() {
    static const Json event = {{"t", "focus"}};
    return event;
}

const Json& FilmLab::enter() {
    static const Json event = {{"t", "enter"}};
    return event;
}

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

const std::string& FilmLab::restingAnswer() {
    static const std::string text =
        std::string(shortAnswer) +
        " Her 9:00 on Thursday is a standing meeting with Jonas, and she has moved it before, so 9:30 is realistic "
        "for the morning. Friday after 2 is wide open, but she flies out at 6, so anything past 4 would be cutting "
        "it close for her.";
    return text;
}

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
    Json event = {{"t", "view"}, {"turnId", turn}, {"state", state}};
    event["payload"] = std::move(payload);
    return event;
}

Json FilmLab::at(double ms, Json event) {
    event["ms"] = ms;
    return event;
}

Json FilmLab::atFrame(std::int64_t frame, Json event) {
    event["frame"] = frame;
    return event;
}

Json FilmLab::script(const std::string& name, double ms, Json setup, Json at) {
    Json film = {{"_film", name}, {"ms", ms}};
    film["setup"] = std::move(setup);
    film["at"] = std::move(at);
    return film;
}

Json FilmLab::type(std::string_view text) { return {{"t", "type"}, {"text", text}}; }

Json FilmLab::withQueued(Json payload, std::string_view text, const std::string& id, bool inTurn) {
    payload["queued"] = Json::array({queuedEntry(text, id, inTurn)});
    return payload;
}

Json FilmLab::sentTurn(std::string_view transcript) {
    Json payload = {{"history", Json::array({historyEntry("user", restingQuestion), historyEntry("vesk", restingAnswer())})}};
    payload["transcript"] = transcript;
    payload["replyText"] = "";
    payload["pending"] = true;
    payload["typeRow"] = true;
    return payload;
}

Json FilmLab::readerAsk(std::string_view reply, bool done) {
    Json payload = {{"transcript", restingQuestion}, {"replyText", reply}, {"typeRow", true}};
    if (!done) payload["streaming"] = true;
    return payload;
}

Json FilmLab::pendingAsk(std::string_view workingLine, bool focus) {
    Json payload = sentTurn(bookingLine);
    payload["workingLine"] = workingLine;
    if (focus) payload["composeFocus"] = true;
    return payload;
}

Json FilmLab::burstQueue(const std::vector<BurstItem>& items) {
    Json queued = Json::array();
    for (const auto& [text, id, inTurn] : items) queued.push_back(queuedEntry(text, id, inTurn));
    return queued;
}

Json FilmLab::burstAsk(const std::vector<BurstItem>& items) {
    Json payload = sentTurn(bookingLine);
    payload["workingLine"] = calendarLine;
    payload["queued"] = burstQueue(items);
    return payload;
}

Json FilmLab::burstStreaming(const std::vector<BurstItem>& items) {
    Json payload = sentTurn(bookingLine);
    payload.erase("pending");
    payload["streaming"] = true;
    payload["replyText"] = checkingReply;
    payload["queued"] = burstQueue(items);
    return payload;
}

Json FilmLab::burstIsland(const std::vector<BurstItem>& items) {
    Json payload = {{"workingLine", calendarLine}};
    payload["queued"] = burstQueue(items);
    return payload;
}

Json FilmLab::burstThread(const std::vector<BurstItem>& items) {
    Json payload = burstAsk(items);
    payload["scrolled"] = true;
    payload["history"] = Json::array({historyEntry("user", restingQuestion), historyEntry("vesk", shortAnswer)});
    return payload;
}

Json FilmLab::micPayload(Json payload) {
    payload["mic"] = true;
    return payload;
}

Json FilmLab::dict(const std::string& phase, const std::optional<std::string>& reason) {
    Json event = {{"t", "composeDictation"}, {"phase", phase}, {"captureId", "$mic"}};
    if (reason) event["reason"] = *reason;
    return event;
}

Json FilmLab::micLevel(int i) {
    const double level = (std::sin(i / 2.3) * 0.5 + 0.5) * 0.55 + 0.25;
    return {{"t", "composeLevel"}, {"captureId", "$mic"}, {"level", level}};
}

Json FilmLab::micInsert(std::string_view text) {
    return {{"t", "composeInsert"}, {"captureId", "$mic"}, {"text", text}, {"sessionId", ""}};
}

} // namespace notch
