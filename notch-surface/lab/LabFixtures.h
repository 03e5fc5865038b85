#pragma once

#include "platform/core/Json.h"

#include <string_view>

namespace notch::fixtures {

// Texts the snapshot scenes share. Names and businesses are made up; the
// lengths matter, because the scenes measure wrapping and growth.

// The default ask of a reply scene.
inline constexpr std::string_view labQuestion = "Can you summarize everything we've talked about today?";
// The default reply: a 488-character markdown digest of the day.
extern const std::string_view labReply;
// The meeting question (35 characters) and its answer (64).
inline constexpr std::string_view meetingQuestion = "When's my meeting with Priya today?";
inline constexpr std::string_view meetingAnswer = "Your meeting with Priya is at 2pm today, on the Q3 roadmap plan.";
// A call notice with a link (44 characters), and the meeting room's address without a scheme.
inline constexpr std::string_view callNotice = "Your Halvorsen Co call starts in 10 minutes.";
inline constexpr std::string_view meetingLink = "meet.google.com/kdv-pqra-wzt";

// The two-row history: a greeting and its answer.
platform::Json labHistory();
// {"transcript": the meeting question, "replyText": the meeting answer} with `extra` written over it.
platform::Json meetingPair(platform::Json extra);

// The geometry messages of the default run.
platform::Json physicalNotch();
platform::Json wideIsland();
platform::Json narrowBead();

} // namespace notch::fixtures
