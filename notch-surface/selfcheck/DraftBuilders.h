#pragma once

#include "notch-surface/layout/Layout.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/wire/Geometry.h"
#include "platform/core/Json.h"
#include "platform/text/Font.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace notch {
class Surface;
}

// The builders of the draft card, draft editor, thread window and question
// bubble layouts, and the predicates the checks apply to them. None writes a
// check line.
namespace notch::selfcheck {

namespace draft {

// Texts by role and length; names in them are made up.
extern const std::string transcript;     // 29 characters: reply to a named person about a deck
extern const std::string shortDraft;     // 59 bytes: a person, a time, a link
extern const std::string longDraft;      // 385 bytes, two em dashes
extern const std::string veryLongDraft;  // 2,083 bytes of prose
extern const std::string cardReply;      // 61 bytes
extern const std::string oneLineReply;   // 53 bytes
extern const std::string threeLineReply; // 381 bytes
// A 66-character sentence about a moved meeting, repeated `times` times.
std::string movedMeeting(int times);

} // namespace draft

// The fixture geometry on a screen `height` points high.
Geometry screenHeightGeometry(const Frame& frame, double height);
// A reply-state layout of `payload` on `geo`, with `replyText` as the reply.
Layout replyOn(const Frame& frame, const Geometry& geo, const platform::Json& payload, const std::string& replyText,
               bool editing = false);
// The same with the payload's own "replyText".
Layout replyOn(const Frame& frame, const Geometry& geo, const platform::Json& payload, bool editing = false);
// The smaller of ⌊0.62 × screen height⌋, window height − 8 and 600.
double panelCeiling(const Layout& layout, const Geometry& geo);
// The 13-point regular UI font's bounding height, rounded up, at least 1.
double draftLine(const Frame& frame);

// The height the thread window of `scrolled` adds to the panel of `resting` on a
// screen `height` points high; 0 when no window opens. Both use empty reply text.
double threadWindowAt(const Frame& frame, const platform::Json& resting, const platform::Json& scrolled, double height);
// Every control lies inside the bar (a hundredth of a point of slack).
bool allControlsInsideBar(const Layout& layout);
// The reply layout of a turn with an editable draft card; lab keys off.
Layout draftLayout(const Frame& frame, const std::string& body, const std::string& reply);
// The draft reply cap for `font` holds three lines and the air after them, not a fourth line.
bool draftCapHoldsThreeLinesAndTheAirAfter(const platform::Font& font);
// The draft box took every line it could: twenty lines, or the panel had no room, or all fit.
bool boxTookEveryLineItCould(const Layout& layout, const Geometry& geo, const platform::Rect& box, double line);
// The long draft under the long reply with "_capH" `cap`; lab keys on.
Layout pressuredDraft(const Frame& frame, double cap);
// The draft card with its editor open; lab keys off, or on with a cap.
Layout editingLayout(const Frame& frame, const std::string& body, const std::string& reply,
                     std::optional<double> capH = std::nullopt);
// The reply layout of a turn whose question bubble holds `transcript`; lab keys off.
Layout bubbleLayout(const Frame& frame, const std::string& transcript);
// The captured payload on `geo`, lab keys on: the queued-context panel.
Layout queuedContextLayout(const Frame& frame, const Geometry& geo, const platform::Json& payload, bool editing);
// The panels without a draft, lab keys off: a long reply about a moved meeting,
// a reply clamped at rest, and a short one.
Layout noDraftPanel(const Frame& frame);
Layout clampedReplyPanel(const Frame& frame);
Layout shortReplyPanel(const Frame& frame);
// Row and key predicates.
// A thread row of an exchange: its key ends in ".user" or ".vesk".
bool isExchange(const ThreadRow& row);
std::vector<ThreadRow> exchangeRows(const Layout& layout);
// Every control key of either layout that is not a history key is in both or neither, at one place.
bool sameControlsOutsideHistory(const Layout& a, const Layout& b);
bool noHistoryKeys(const Layout& layout);
// Every key is present, below the notch and within the bar's bottom.
bool insideThePanel(const Layout& layout, std::initializer_list<const char*> keys);
// The first thread row with this key.
const ThreadRow* firstRow(const Layout& layout, const std::string& key);
// No row's text holds the link's host or "https://".
bool noLeakedLink(const ThreadRows& rows, const std::string& host);

// Sends one reply view with a "Sent" receipt to `surface`, "receiptAt" when given.
void pushReceipt(Surface& surface, int& seq, const std::string& turn, std::optional<double> atMs);

} // namespace notch::selfcheck
