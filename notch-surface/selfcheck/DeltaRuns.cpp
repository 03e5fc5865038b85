/*
 * Times a reply that grows delta by delta. The public timers choose the text length and payload,
 * build the text first, and all end in one private loop, so their results can be compared. That
 * loop lengthens the streamed string piece by piece and runs layout and reply tail on the whole
 * string so far, which makes a later delta handle more text than an earlier one. Cuts fall on
 * grapheme ends, so no piece splits a character.
 */
#include "notch-surface/selfcheck/DeltaRuns.h"

#include "notch-surface/layout/HistoryStamp.h"
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/selfcheck/ReplyRender.h"
#include "notch-surface/view/ReplyTail.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

namespace notch::selfcheck::deltaRun {

namespace {

using platform::Json;

double streamSecs(const Frame& frame, const std::string& text, int deltas, const Json& payload) {
    const Tokens& tokens = *frame.tokens;
    const TypoSpec typo = TypoSpec::from(Json::object(), tokens);
    const std::vector<std::size_t> ends = platform::graphemeEnds(text);
    const int chars = static_cast<int>(ends.size());
    // Integer division rounds the piece down, so the loop can run more often than `deltas`: 8,000
    // characters in 300 deltas gives pieces of 26 and 308 passes, the last one shorter.
    const int step = pieceLength(chars, deltas);
    // The surface stamps the history once, when it reads the payload from the host,
    // and lays every delta out with that stamp.
    const auto history = payload.find("history");
    const LayoutEngine::HistoryStamp stamp = history != payload.end()
                                                 ? LayoutEngine::stampHistory(*history, Json(), LayoutEngine::HistoryStamp{})
                                                 : LayoutEngine::HistoryStamp{};
    // Without a "history" key the layout gets a null stamp, not a pointer to the empty one.
    const LayoutEngine::HistoryStamp* stamped = history != payload.end() ? &stamp : nullptr;
    platform::AttributedString storage;
    std::string streamed;
    // The clock starts after the grapheme scan and the history stamp, so neither is in the result.
    const auto start = std::chrono::steady_clock::now();
    std::size_t from = 0;
    for (int taken = 0; taken < chars;) {
        taken = std::min(chars, taken + step);
        // `ends` holds byte offsets and `taken` counts graphemes. The step is at least 1, so the
        // index `taken - 1` cannot fall below zero.
        const std::size_t to = ends[static_cast<std::size_t>(taken) - 1];
        streamed.append(text, from, to - from);
        from = to;
        (void)LayoutEngine::compute(frame.fixtureGeometry, SurfaceState::reply, payload, streamed, false, tokens, std::nullopt,
                                    false, stamped);
        applyReplyTail(storage, *fullOf(typo, tokens, streamed), typo.markdown);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

const std::string meetingAddress = "meet.acmehq.com/abc-defg-hij";
// Built from `meetingAddress`, so it must stay below it: globals in one source file are
// initialised in the order they are written.
const std::string paragraph = "Dana moved the quarterly review to 3pm Thursday after Q3 revenue came to $4.25M. Join at " +
                              meetingAddress + " and bring the **forecast** deck. ";

Json questionPayload() { return {{"transcript", "When is Dana free this week"}, {"typeRow", true}}; }

std::string streamText(int totalChars) {
    if (totalChars <= 0) return {};
    static const std::size_t perParagraph = platform::graphemeEnds(paragraph).size();
    // Rounds up to whole paragraphs. For 8,000 characters of a 151-character paragraph that is
    // 8,150 / 151 = 53 copies, or 8,003 characters, and the cut below drops the last 3.
    const std::size_t times = (static_cast<std::size_t>(totalChars) + perParagraph - 1) / perParagraph;
    std::string text;
    text.reserve(times * paragraph.size());
    for (std::size_t i = 0; i < times; ++i) text += paragraph;
    const std::vector<std::size_t> ends = platform::graphemeEnds(text);
    return text.substr(0, ends[static_cast<std::size_t>(totalChars) - 1]);
}

int pieceLength(int chars, int deltas) {
    // The floor of 1 keeps the streaming loop moving, since a step of 0 would not end. Five
    // characters over ten deltas therefore arrive in five pieces.
    if (deltas <= 0 || chars < deltas) return 1;
    return chars / deltas;
}

double deltaRunSecs(const Frame& frame, int totalChars, int deltas) {
    return streamSecs(frame, streamText(totalChars), deltas, questionPayload());
}

double fastestDeltaRun(const Frame& frame, int totalChars, int deltas, int samples) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < samples; ++i) best = std::min(best, deltaRunSecs(frame, totalChars, deltas));
    // With no samples `best` is still infinity, so 0 is returned instead.
    return samples > 0 ? best : 0;
}

double deltaRunWith(const Frame& frame, const Json& payload, int deltas) {
    return streamSecs(frame, streamText(8000), deltas, payload);
}

} // namespace notch::selfcheck::deltaRun
