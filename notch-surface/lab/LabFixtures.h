#pragma once

#include "platform/core/Json.h"

#include <string_view>

namespace notch::fixtures {

// Texts the snapshot scenes share. Names and businesses are made up; the
// lengths matter, because the scenes measure wrapping and growth.

// The default ask of a reply scene.
inline constexpr std::string_view labQuestion = "Can you summarize everything we've talked about today?";
// The default reply: a 488-character markdown digest of the day (492 bytes:
// one em dash and one typographic apostrophe), three bullets with one bold
// span each and two paragraphs that open with a bold label.
extern const std::string_view labReply;
// The meeting question (35 characters) and its answer (64).
inline constexpr std::string_view meetingQuestion = "When's my meeting with Priya today?";
inline constexpr std::string_view meetingAnswer = "Your meeting with Priya is at 2pm today, on the Q3 roadmap plan.";
// A call notice with a link (44 characters), and the meeting room's address without a scheme.
inline constexpr std::string_view callNotice = "Your Halvorsen Co call starts in 10 minutes.";
inline constexpr std::string_view meetingLink = "meet.google.com/kdv-pqra-wzt";

// A 100-character reply naming two open items in bold.
inline constexpr std::string_view openItemsReply =
    "Two things are still open: invoice **#INV-20418** from Northwind, and the lease, **waiting on you**.";
// A 59-character offer of a draft to the colleague (61 bytes, one em dash).
inline constexpr std::string_view draftOffer = "I drafted a note to Maya — send it as is, or edit it first.";
// The request that drafts it.
inline constexpr std::string_view pushAsk = "Push it to 3pm and let her know";
// The colleague the draft goes to, and its 57-character body (59 bytes, one em dash).
inline constexpr std::string_view colleague = "Maya Lindqvist";
inline constexpr std::string_view draftBody = "Hey Maya — can we move the walkthrough to 3pm? Same link.";
// A 39-character payment question, the 8-letter app it came through and the
// 66-character answer (68 bytes, one em dash).
inline constexpr std::string_view paymentQuestion = "Did the Northwind invoice get paid yet?";
inline constexpr std::string_view paymentApp = "WhatsApp";
inline constexpr std::string_view dueAnswer = "Not yet — invoice #INV-20418 is due Friday. I flagged it in inbox.";
// The meeting reminder (57 characters), its 220-character form with three more
// obligations, and the meta line (31 characters) of the meeting card.
inline constexpr std::string_view meetingReminder = "Halvorsen Co.'s sync with Priya Raman starts in 1 minute.";
extern const std::string_view longMeetingReminder;
inline constexpr std::string_view meetingMeta = "in 1 min · 30 min · Google Meet";
// A 31-character reminder to call someone about an invoice.
inline constexpr std::string_view invoiceReminder = "Call Lena Ek about the invoice.";

// `base` with every key of `extra` written over it.
platform::Json merged(platform::Json base, const platform::Json& extra);

// The two-row history: a greeting and its answer.
platform::Json labHistory();
// The payment exchange (the question with the app it came through) followed by the two-row history.
platform::Json paidHistory();
// {"transcript": the meeting question, "replyText": the meeting answer} with `extra` written over it.
platform::Json meetingPair(platform::Json extra);

// The typography picked for the reply scenes.
platform::Json pickedTypography();
// The row treatment picked for them, and its brighter presence.
platform::Json rowPicks();
platform::Json rowPicksBright();
// An editable draft of the body to the colleague.
platform::Json draftCard();
// Eight unread notices, newest first, one line each.
platform::Json unreadNotices();

// The lab's colours and fonts, as "tokens" of a config message.
platform::Json labTokens();
// A "config" message with the lab's logo and font folders, found from the
// program's place (empty when not found), and `tokens`.
platform::Json labConfig(platform::Json tokens);

// A "geometry" message: a screen `w` by `h` points at the origin and its notch.
platform::Json geometryMessage(int displayId, double notchX, double notchWidth, double notchHeight, double w, double h);
// The geometry messages of the default run.
platform::Json physicalNotch();
platform::Json wideIsland();
platform::Json narrowBead();

} // namespace notch::fixtures
