#pragma once

#include "platform/core/Json.h"

#include <string_view>

namespace notch::fixtures {

// Texts of the production, lettered, neo and compose scenes. Names and
// businesses are made up; the lengths matter, because the scenes measure
// wrapping, truncation and the growth of the compose row.

// An assistant row of the six-row thread naming an open invoice and a pull request (70 characters).
inline constexpr std::string_view threadAssistantRow = "Two things: invoice #INV-20418 is still open, and PR #312 waits on you";
// The answer that the invoice was paid: amount, vendor and number (94 characters).
extern const std::string_view paidAnswer;
// A markdown reply with a level-2 heading, bold, a link, inline code, a bullet list and a numbered list (326 characters).
extern const std::string_view deckStatusReply;
// A request to reply to the colleague about the deck (29 characters).
inline constexpr std::string_view deckReplyAsk = "Reply to Maya about the deck.";
// A draft body of one 1,579-character paragraph without line breaks.
extern const std::string_view longDraftBody;
// A 300-character reply offering the long draft.
extern const std::string_view longDraftReply;
// A 544-character markdown summary under the heading "## Thursday, in short", with bold spans.
extern const std::string_view thursdaySummary;
// A 202-character assistant row of scrollback.
extern const std::string_view threadLongRow;
// A request to draft a reply to the colleague (40 characters).
inline constexpr std::string_view draftReplyAsk = "Draft a reply to Maya about the Q3 slide";
// A typed request to ask the colleague whether the revenue slide is ready (57 characters).
inline constexpr std::string_view revenueSlideAsk = "Ask Maya whether the revenue slide is ready for Thursday?";
// The file name of a browser window's screenshot.
inline constexpr std::string_view screenshotChip = "Safari window 2026-08-14 at 10.32.18.png";
// A notice that the colleague shared the deck.
inline constexpr std::string_view deckShared = "Maya shared the Q3 deck with you";
// A request to reply to the colleague about the deck (32 characters).
inline constexpr std::string_view deckReplyRequest = "Reply to Maya about the Q3 deck.";
// A 65-character message that the deck is ready.
inline constexpr std::string_view deckReadyMessage = "Hi Maya — the Q3 deck is ready for your review, the link's below.";
// A request to answer the colleague's e-mail about the deck (37 characters).
inline constexpr std::string_view emailAnswerAsk = "Answer Maya's email about the Q3 deck";
// A 57-character e-mail that the deck is ready.
inline constexpr std::string_view deckReadyEmail = "Hi Maya — the Q3 deck is ready. I shared it with you too.";
// A request to text a colleague about running late (32 characters).
inline constexpr std::string_view runningLateAsk = "Text Jonas that I'm running late";
// The colleague who is texted.
inline constexpr std::string_view lateColleague = "Jonas Berg";
// An answer naming the deck and a 2pm meeting with the colleague (48 characters).
inline constexpr std::string_view deckAndMeeting = "Here is the Q3 deck. Your 2pm is with Maya, too.";
// A spoken request to pay the vendor's invoice from a named card (46 characters).
inline constexpr std::string_view spokenPayment = "Pay the Northwind invoice from the Fjord Visa.";
// The short payment request, naming only the vendor (24 characters).
inline constexpr std::string_view shortPayment = "Pay Northwind's invoice.";
// The amount paid to the vendor and the receipt filed (42 characters).
inline constexpr std::string_view receiptLine = "Paid R$ 182,40 to Northwind; receipt filed";
// A follow-up asking whether a shop's order shipped (39 characters).
inline constexpr std::string_view shopFollowUp = "and has my Oste Home order shipped yet?";
// A chained follow-up of 148 characters.
extern const std::string_view chainedFollowUp;
// A request to book 9:30 Thursday with the colleague (29 characters).
inline constexpr std::string_view bookingRequest = "book 9:30 Thursday with Priya";
// A notice that the vendor's invoice is due Friday (38 characters).
inline constexpr std::string_view invoiceDueNotice = "The Northwind invoice is due on Friday";
// A notice that the colleague replied about a meeting time (61 characters).
inline constexpr std::string_view meetingReplyNotice = "Priya replied about the meeting time: Thursday at 9:30 works.";
// A markdown reply with a three-row table of tools and a closing bold recommendation (497 characters).
extern const std::string_view toolTableReply;
// A markdown reply with a bash block of two commands and a two-column table of three rows (184 characters).
extern const std::string_view codeAndTableReply;
// Receipts of growing length: 81, 99 and 172 characters.
inline constexpr std::string_view receiptFiled =
    "Paid R$ 182,40 to Northwind with your Fjord Visa card. Receipt filed in Invoices.";
extern const std::string_view receiptClosed;
extern const std::string_view receiptTold;
// The question of the compose scenes (29 characters).
inline constexpr std::string_view freeQuestion = "When is Priya free this week?";
// Her free slots, and the 271-character answer that opens with them.
inline constexpr std::string_view freeSlots = "Thursday from 9 to 11, and Friday after 2.";
extern const std::string_view freeAnswer;
// Compose texts: the booking line (27 characters), a 148-character request that
// fills the row three times over, the error row's text, the three-row text (190)
// and the dictation's long text (174).
inline constexpr std::string_view bookingLine = "book 9:30 Thursday with her";
extern const std::string_view moveRequest;
inline constexpr std::string_view errorRowText = "and move the 3pm to Friday";
extern const std::string_view threeRowText;
extern const std::string_view dictationText;

// The six-row thread: three questions, each with its answer, two of them through other apps.
platform::Json sixRowThread();
// The eight unread notices followed by the same eight a day old.
platform::Json sixteenNotices();

} // namespace notch::fixtures
