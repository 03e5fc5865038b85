#pragma once

#include "notch-surface/layout/Layout.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/selfcheck/WithLabKeysDisabled.h"
#include "notch-surface/wire/RunMode.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/Json.h"
#include "platform/gfx/Color.h"

#include <optional>
#include <string>
#include <utility>

// The payload scenes the "lab" and "prod" checks share, and the probes that look
// at a scene the way the normal run would. Scenes are built fresh on every
// call: a check changes its copy.
namespace notch::selfcheck {

namespace scene {

// Texts that stand for names of meetings, people and services, by their roles.
inline const std::string serviceName = "Video Rooms";
inline const std::string messagingService = "Chatline";                             // eight letters
inline const std::string chatService = "Relay";                                     // five letters
inline const std::string shortLink = "meet.example/abcd";                           // 17 bytes
inline const std::string meetingLink = "meet.example.com/abc-defg-hi";              // 28 bytes
inline const std::string metaLine = "in 1 min \u00B7 30 min \u00B7 " + serviceName; // 33 bytes
inline const std::string turnTranscript = "Can you summarize everything we've talked about today?";
inline const std::string turnReply =
    "Here's today in short:\n\n- One invoice notice.\n- One newsletter.\n- One PR waiting on you.";

platform::Json plainReply();
platform::Json bareReply();
platform::Json suppressedRow();
platform::Json hostile();
platform::Json errorCard(); // state "error"
platform::Json shortThread();
platform::Json twoLineNotification(); // state "notif"
platform::Json linkCard();            // state "notif"
platform::Json meetingCard();         // state "notif"
platform::Json summaryOnlyCard();
platform::Json joinScene();
const std::string& longMeetingText(); // 222 bytes, three sentences
platform::Json oneLineMeetingCard();
platform::Json signOffMeetingCard();
platform::Json bubbleScene();
platform::Json sentBase();
platform::Json draftObject();
platform::Json turnScene();
platform::Json restingTurnScene();
platform::Json turnHistory();
platform::Json scrolledTurnScene();

// A copy of `base` with `key` set, or removed when `value` is null.
platform::Json with(platform::Json base, const std::string& key, platform::Json value);
// A copy of `base` with every entry of `over` written over it.
platform::Json merged(platform::Json base, const platform::Json& over);

// A 1024-pt-wide display `height` tall with a 180-pt notch at x 420: the short
// displays the ceilings are measured on.
Geometry shortDisplay(double height);

} // namespace scene

// Layouts as the lab and prod checks take them: fixture geometry, shared (or neo)
// tokens, editing off.
Layout replyLayout(const Frame& frame, const platform::Json& payload);
Layout notifLayout(const Frame& frame, const platform::Json& payload);
Layout neoLayout(const Frame& frame, const platform::Json& payload);

// The normal-mode probes: each looks through lab keys switched off.
std::string normalFingerprint(const Frame& frame, const platform::Json& payload);
bool normalWidthIs580(const Frame& frame, const platform::Json& payload);
bool normalKeycapOnly(const Frame& frame, const platform::Json& payload);
bool normalEntryRowIs54(const Frame& frame, const platform::Json& payload);
bool normalMetaAbsent(const Frame& frame);
bool productionMetaPresent(const Frame& frame);
bool normalSerifLinkIgnored(const Frame& frame, const platform::Json& payload);
bool normalJoinIgnored(const Frame& frame, const platform::Json& payload);
bool normalLinkFingerprintIdentical(const Frame& frame, const platform::Json& payload);
bool normalSentIgnored(const Frame& frame, const platform::Json& payload);
bool normalSentFingerprintIdentical(const Frame& frame, const platform::Json& payload);
bool normalTurnChromeAbsent(const Frame& frame, const platform::Json& payload);
bool normalScrolledOpensViewport(const Frame& frame, const platform::Json& payload);
bool normalCapIgnored(const Frame& frame, const platform::Json& payload);
bool normalChannelTag(const Frame& frame, const platform::Json& payload);
bool normalInkIsFull(const Frame& frame);
TypoSpec normalTypography(const Frame& frame, const platform::Json& payload);
bool normalMarkdown(const Frame& frame, const platform::Json& payload);
bool normalRenderIdentical(const Frame& frame, const platform::Json& payload);
Layout normalLayout(const Frame& frame, const platform::Json& payload);

// The typography of {"_typo": 2, "_ufont": v}.
TypoSpec uSpec(const Frame& frame, int v);
// The notif layout of the long meeting text with the round-4 join, an optional
// alignment and a message cap.
Layout j5Layout(const Frame& frame, std::optional<int> align, int cap);
// The sign-off scene with `over` written over it.
platform::Json r6Payload(const platform::Json& over);
// The reply layout of the sent base with `over` written over it.
Layout r6Sent(const Frame& frame, const platform::Json& over);
// The "transcript" rectangle of the sign-off scene at presence 0 in the normal run.
std::optional<platform::Rect> defaultPresenceTranscript(const Frame& frame);
// White at alpha `a`: the neutral colour maker of the bubble presence checks.
platform::Color whiteFill(double a);

// The small measures the checks repeat.
bool near(double a, double b, double tolerance);
bool sameRect(const std::optional<platform::Rect>& a, const std::optional<platform::Rect>& b, double tolerance = 0);
// Both absent, or both present and equal.
bool sameOrBothAbsent(const Layout& a, const Layout& b, const std::string& key);
bool intersects(const platform::Rect& a, const platform::Rect& b);
// `outer` grown by half a point on every side holds `inner`.
bool rectContainedBy(const platform::Rect& outer, const platform::Rect& inner);
double maxX(const platform::Rect& r);
double maxY(const platform::Rect& r);
double midX(const platform::Rect& r);
double midY(const platform::Rect& r);
bool hasNone(const Layout& layout, std::initializer_list<const char*> keys);
bool hasAll(const Layout& layout, std::initializer_list<const char*> keys);
// ⌈width⌉ of `text` on one line in `font`.
double textWidth(const std::string& text, const platform::Font& font);

} // namespace notch::selfcheck
