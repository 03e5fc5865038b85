#include "notch-surface/selfcheck/DeltaRuns.h"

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
    const int step = pieceLength(chars, deltas);
    platform::AttributedString storage;
    std::string streamed;
    const auto start = std::chrono::steady_clock::now();
    std::size_t from = 0;
    for (int taken = 0; taken < chars;) {
        taken = std::min(chars, taken + step);
        const std::size_t to = ends[static_cast<std::size_t>(taken) - 1];
        streamed.append(text, from, to - from);
        from = to;
        (void)LayoutEngine::compute(frame.fixtureGeometry, SurfaceState::reply, payload, streamed, false, tokens, std::nullopt,
                                    false);
        applyReplyTail(storage, *fullOf(typo, tokens, streamed), typo.markdown);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

const std::string meetingAddress = "meet.acmehq.com/abc-defg-hij";
const std::string paragraph = "Dana moved the quarterly review to 3pm Thursday after Q3 revenue came to $4.25M. Join at " +
                              meetingAddress + " and bring the **forecast** deck. ";

Json questionPayload() { return {{"transcript", "When is Dana free this week"}, {"typeRow", true}}; }

std::string streamText(int totalChars) {
    std::string text;
    const auto have = [&] { return static_cast<int>(platform::graphemeEnds(text).size()); };
    while (have() < totalChars) text += paragraph;
    if (totalChars <= 0) return {};
    const std::vector<std::size_t> ends = platform::graphemeEnds(text);
    return text.substr(0, ends[static_cast<std::size_t>(totalChars) - 1]);
}

int pieceLength(int chars, int deltas) {
    if (deltas <= 0 || chars < deltas) return 1;
    return chars / deltas;
}

double deltaRunSecs(const Frame& frame, int totalChars, int deltas) {
    return streamSecs(frame, streamText(totalChars), deltas, questionPayload());
}

double fastestDeltaRun(const Frame& frame, int totalChars, int deltas, int samples) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < samples; ++i) best = std::min(best, deltaRunSecs(frame, totalChars, deltas));
    return samples > 0 ? best : 0;
}

double deltaRunWith(const Frame& frame, const Json& payload, int deltas) {
    return streamSecs(frame, streamText(8000), deltas, payload);
}

} // namespace notch::selfcheck::deltaRun
