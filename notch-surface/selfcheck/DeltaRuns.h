#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "platform/core/Json.h"

#include <string>

// Replays of a reply stream without a window, timed on a monotonic clock: for
// every delta the full layout is computed and the reply text built and applied
// as the surface does. They measure and decide nothing.
namespace notch::selfcheck::deltaRun {

// 151 characters: a person, a meeting time and a quarterly figure, then a
// meeting address without a scheme and one bold word; it ends in a space.
extern const std::string paragraph;
// The meeting address in the paragraph: host and path, 28 characters.
extern const std::string meetingAddress;
// {"transcript": a 27-character question naming a person, "typeRow": true}.
platform::Json questionPayload();

// The paragraph repeated and cut to exactly `totalChars` characters.
std::string streamText(int totalChars);
// The pieces a text of `chars` characters arrives in over `deltas` deltas.
int pieceLength(int chars, int deltas);

// Seconds to stream `totalChars` characters in `deltas` deltas with the question payload.
double deltaRunSecs(const Frame& frame, int totalChars, int deltas);
// The least of `samples` such runs.
double fastestDeltaRun(const Frame& frame, int totalChars, int deltas, int samples);
// Seconds to stream 8,000 characters in `deltas` deltas with `payload`.
double deltaRunWith(const Frame& frame, const platform::Json& payload, int deltas);

} // namespace notch::selfcheck::deltaRun
