// A long spoken question keeps every control inside the bar on short
// displays; the live question bubble wraps to at most four lines; a meeting in
// the history is a card row whose join carries only its row index; and the
// bubble presence styles grow the bubble around its text.
#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/layout/HistoryWindow.h"
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/selfcheck/DraftBuilders.h"
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/DecimalText.h"

#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Font;
using platform::FontWeight;
using platform::Json;

// Every part competes for height: a long question, a reply of thirty sentences, a receipt and the
// entry row. The reply is far longer than any tested display can hold, which is why the checks can
// demand a scroller each time.
Json voicePayload() {
    return {{"transcript", repeated("How is the pricing page going, and when does marketing send it back? ", 4)},
            {"replyText",
             repeated("The walkthrough with Dana moved from Tuesday to Thursday at 3pm so the design team can finish its flows. ",
                      30)},
            {"actionReceipt", "Sent"},
            {"typeRow", true}};
}

// Lab keys are off for the whole layout call, so the result is the one the normal run would give
// for a display of height `h`.
Layout voiceLayout(const Frame& frame, const Json& payload, double h) {
    return withLabKeysDisabled([&] { return replyOn(frame, scene::shortDisplay(h), payload); });
}

void voiceChecks(Frame& frame) {
    const Json v = voicePayload();
    // The two verdicts are independent, so the loop runs through all heights even after a control
    // has fallen outside the bar.
    bool inside = true, scrolls = true;
    for (double h : {500.0, 560.0, 640.0, 745.0, 800.0, 982.0}) {
        const Layout l = voiceLayout(frame, v, h);
        scrolls = scrolls && l.replyNeedsScroll;
        // Testing `inside` first means that only the first bad height is noted. The two required
        // controls are named because a layout could otherwise pass by dropping them.
        if (inside && !(allControlsInsideBar(l) && hasAll(l, {"typeField", "replyBody"}))) {
            frame.note("voice.first-bad", {{"case", "screenH=" + tenths(h) + " bar=" + tenths(l.bar.height)}});
            inside = false;
        }
    }
    frame.check("voice.every-control-ends-inside-the-bar-even-on-short-displays", inside);
    frame.check("voice.a-clamped-voice-reply-always-offers-its-scroller", scrolls);
    // Adds file chips and a four-row composer to the same payload, which leaves the reply the
    // least room.
    const Json crowded = scene::merged(v, {{"chips", {"Q3 deck.pdf", "CAC-model.xlsx"}}, {"composeRows", 4}});
    bool holds = true;
    for (double h : {400.0, 440.0, 500.0, 560.0, 640.0}) {
        const Layout l = voiceLayout(frame, crowded, h);
        auto body = l.control("replyBody");
        const bool allInside = allControlsInsideBar(l);
        // Below 500 a control may fall outside the bar, but only once the reply body has shrunk to
        // nothing. At 440 a body of height 0 is accepted, while a body of 20 with a control
        // outside fails. The entry field, the body's frame and the scroller are required at every
        // height.
        const bool ok =
            (allInside || (h < 500 && body && body->height < 0.01)) && l.has("typeField") && body && l.replyNeedsScroll;
        if (!ok) {
            // A missing reply body is written as -10, which sets it apart from one that was
            // squeezed to 0.
            frame.note("voice.crowded-first-bad", {{"case", "screenH=" + tenths(h) + " bar=" + tenths(l.bar.height) +
                                                                " reply=" + tenths(body ? body->height : -10) +
                                                                " inside=" + (allInside ? "true" : "false")}});
            holds = false;
            // There is only one verdict here, so the first failure can end the loop.
            break;
        }
    }
    frame.check("voice.a-crowded-voice-column-still-ends-inside-the-bar", holds);
    // With no history there is nothing above the reply for a scroll up to open.
    const Layout rest = voiceLayout(frame, v, 982);
    frame.check("voice.a-scroll-up-at-top-with-no-history-stays-in-the-reply",
                !rest.has("threadScroll") && rest.threadRows.empty() && rest.replyNeedsScroll);
}

void bubbleChecks(Frame& frame) {
    // Must be the face the live bubble is set in, because both the wrap ceiling and the one-line
    // limit below are worked out from its metrics.
    const Font user = Font::system(13.5, FontWeight::medium);
    auto b1 = bubbleLayout(frame, "When is my meeting with Dana today?").control("transcript");
    const Layout l2 = bubbleLayout(
        frame, "Can you summarize what we decided about the pricing page this week, then draft a reply to Dana saying the "
               "new tiers are ready for review, and remind me on Thursday morning to check whether marketing sent the "
               "copy back so we can publish it before the end of the month?");
    auto b2 = l2.control("transcript");
    // The ceiling covers text only. Bubble heights include padding, so `pad` is added before they
    // are compared with it.
    const double cap = LayoutEngine::liveUserCapH(user);
    // This is the top and bottom padding together, not one side of it.
    const double pad = BubblePresence::padV(2);
    frame.note(
        "bubble.wrap",
        {{"oneLine", rounded(b1 ? b1->height : 0, 1)}, {"long", rounded(b2 ? b2->height : 0, 1)}, {"cap", rounded(cap, 1)}});
    // If either bubble is missing, both names are still reported as failed, so the run does not
    // silently lose two checks.
    if (!b1 || !b2) {
        frame.check("bubble.a-one-line-question-is-exactly-the-bubble-it-always-was", false);
        frame.check("bubble.a-long-question-wraps-past-two-lines", false);
    } else {
        // Taking off the padding leaves the text height, which must be positive and no more than
        // one line rounded up plus one.
        const double t = b1->height - pad;
        frame.check("bubble.a-one-line-question-is-exactly-the-bubble-it-always-was",
                    t > 0 && t <= std::ceil(user.metrics().boundingHeight) + 1 + 0.01);
        // The text must be taller than 46 yet stay within the ceiling. The last check in this
        // function requires the ceiling to exceed 46, so the range is not empty.
        frame.check("bubble.a-long-question-wraps-past-two-lines",
                    b2->height > pad + 46 + 0.01 && b2->height <= cap + pad + 0.01);
    }
    frame.check("bubble.a-wrapped-question-still-leaves-a-working-panel",
                allControlsInsideBar(l2) && hasAll(l2, {"replyBody", "typeField"}));
    using BubblePresence::histPadV;
    using BubblePresence::padV;
    using BubblePresence::textInsetY;
    // The inset depends on the padding, not on the bubble's height: an inset of 5.5 means a total
    // padding of 11. With a padding of 18 and text of 34, the bubble is 52 and the inset 9, and 2
    // * 9 + 34 gives 52 again. Centring the measured text instead could shift it when the measure
    // and the drawn line differ.
    frame.check("bubble.the-inset-is-half-the-padding-not-a-recentring",
                near(textInsetY(padV(0), 40), 5.5, 0.001) && near(textInsetY(histPadV(0), 40), 4.5, 0.001) &&
                    near(textInsetY(pad, pad + 17), 9, 0.01) &&
                    std::abs((pad + 34) - (2 * textInsetY(pad, pad + 34) + 34)) < 0.001);
    // Half of a padding of 40 would be 20, more than the whole bubble of 6. The inset has to
    // shrink below 3 so that some height is left for the text.
    const double i = textInsetY(40, 6);
    frame.check("bubble.a-degenerate-bubble-still-leaves-a-visible-line", i > 0 && 2 * i < 6);
    frame.check("bubble.the-wrap-ceiling-is-the-approved-four-lines", cap > 46);
}

// Payload and expectation share these strings, so the copy checks compare the drawn text with
// exactly what was sent.
const std::string meetingTitle = "Factory <> Corvane";
const std::string meetingTime = "2:30 PM \u00B7 " + scene::serviceName;

Json meetingEntry() { return {{"who", "meeting"}, {"text", meetingTitle}, {"meta", meetingTime}, {"join", true}}; }

// Keeps the turn scene's live question and answer, so a layout contains history rows and live rows
// and their order can be compared.
Json meetingScene(const Json& history) { return scene::merged(scene::turnScene(), {{"history", history}, {"scrolled", true}}); }

// True when `inner` lies within `outer`, edges included. The 0.01 allowance absorbs floating-point
// rounding on shared edges.
bool holds(const platform::Rect& outer, const platform::Rect& inner) {
    return inner.x >= outer.x - 0.01 && inner.y >= outer.y - 0.01 && maxX(inner) <= maxX(outer) + 0.01 &&
           maxY(inner) <= maxY(outer) + 0.01;
}

void presenceStyleChecks(Frame& frame) {
    // A question of the turn scene's length that stays on one line in the
    // narrower bubble of style 0 with the shipped interface face (the turn
    // scene's own question wraps there), so only the styles' padding differs.
    const Json b = scene::with(scene::turnScene(), "transcript", "Can you sum up all that we have talked about till now?");
    const std::string question = b.value("transcript", std::string());
    // Both sides of the comparison get the same "_capH", so the height cap cannot be the cause of
    // a difference.
    auto base = replyLayout(frame, scene::merged(b, {{"_pres", 0}, {"_capH", 360}})).control("transcript");
    for (int m : {1, 2, 3, 4}) {
        const Json p = scene::merged(b, {{"_pres", m}, {"_capH", 360}});
        auto t = replyLayout(frame, p).control("transcript");
        const std::string prefix = "lab.presence-" + std::to_string(m);
        if (!t || !base) {
            frame.check(prefix + "-is-taller-than-the-base", false);
            // The fit check needs the bubble's rect, so it is skipped for this style. The failure
            // just recorded is enough to fail the run.
            continue;
        }
        frame.check(prefix + "-is-taller-than-the-base", t->height >= base->height + 6);
        const Font user = TypoSpec::from(p, *frame.tokens).user;
        // The font is resolved from the same payload as the bubble, since the style could change
        // it. A question 300 wide needs a bubble of at least 320 to stay on one line.
        frame.check(prefix + "-fits-the-question-without-truncating", textWidth(question, user) + 20 <= t->width);
    }
}

void meetingChecks(Frame& frame) {
    const Json history = Json::array({{{"who", "user"}, {"text", "what's on this afternoon?"}},
                                      {{"who", "vesk"}, {"text", "Two calls and the Q3 review."}},
                                      meetingEntry()});
    const Layout l = replyLayout(frame, meetingScene(history));
    // Keys have the form "hist.<index>.<part>". The meeting is the third entry, so all four of its
    // parts carry index 2.
    auto card = l.threadRow("hist.2.meetingCard");
    auto title = l.threadRow("hist.2.meeting");
    auto meta = l.threadRow("hist.2.meetingMeta");
    auto join = l.threadRow("hist.2.join");
    frame.note("meeting.row", {{"card", rounded(card ? card->height : 0, 1)},
                               {"title", rounded(title ? title->height : 0, 1)},
                               {"join", rounded(join ? join->width : 0, 1)}});
    // Title and time are stacked and the join stands to the right of the title. All three must lie
    // inside the card.
    frame.check("meeting.a-thread-row-is-a-card-with-a-title-a-time-and-a-join",
                card && title && meta && join && holds(*card, *title) && holds(*card, *meta) && holds(*card, *join) &&
                    maxY(*title) <= meta->y + 0.01 && join->x > maxX(*title));
    const ThreadRow* titleRow = firstRow(l, "hist.2.meeting");
    const ThreadRow* metaRow = firstRow(l, "hist.2.meetingMeta");
    frame.check("meeting.each-frame-carries-its-own-copy",
                titleRow && titleRow->text == meetingTitle && metaRow && metaRow->text == meetingTime);
    auto answer = l.threadRow("hist.1.vesk");
    auto live = l.threadRow("live.user");
    // Rows run downwards in document order: the answer ends before the card begins, and the card
    // ends before the live question. The test for an empty list comes first because size() - 1
    // would wrap round on one.
    frame.check("meeting.the-row-sits-in-document-order-above-the-live-turn",
                card && answer && live && card->y >= maxY(*answer) && live->y >= maxY(*card) && !l.threadRows.empty() &&
                    l.threadRows[l.threadRows.size() - 1].key == "live.vesk");
    presenceStyleChecks(frame);
    // Without a "join" flag the card and its title remain but no join row may be made, so a click
    // target exists only where the payload asked for one.
    const Layout summary =
        replyLayout(frame, meetingScene(Json::array({{{"who", "meeting"}, {"text", meetingTitle}, {"meta", "2:30 PM"}}})));
    frame.check("meeting.a-summary-only-meeting-has-a-row-and-no-button", summary.threadRow("hist.0.meeting") &&
                                                                              summary.threadRow("hist.0.meetingCard") &&
                                                                              !summary.threadRow("hist.0.join"));
    const Layout untimed =
        replyLayout(frame, meetingScene(Json::array({{{"who", "meeting"}, {"text", meetingTitle}, {"join", true}}})));
    frame.check("meeting.a-row-with-no-timing-line-still-draws", untimed.threadRow("hist.0.meeting") &&
                                                                     untimed.threadRow("hist.0.join") &&
                                                                     !untimed.threadRow("hist.0.meetingMeta"));
    using LayoutEngine::threadRowIndex;
    // Index 0 is a real row, so it is tested beside 2 and 199. Keys with a word or a negative
    // number as index, and keys outside the history, must be refused instead of being read as some
    // row.
    bool index =
        threadRowIndex("hist.2.join") == 2 && threadRowIndex("hist.0.join") == 0 && threadRowIndex("hist.199.join") == 199;
    for (const char* key : {"live.vesk", "hist.x.join", "hist.-1.join", "join"}) index = index && !threadRowIndex(key);
    frame.check("meeting.the-join-click-carries-a-row-index-and-nothing-else", index);
    // Only the host is searched for, so a link that was shortened or lost its scheme would still
    // be caught in the rows.
    const std::string host = "calls.outside.example";
    const Layout linked =
        replyLayout(frame, meetingScene(Json::array({scene::with(meetingEntry(), "link", "https://" + host + "/j/123")})));
    frame.check("meeting.a-link-on-the-wire-never-becomes-copy-on-the-surface", noLeakedLink(linked.threadRows, host));
    using LayoutEngine::threadMetaLabel;
    // A label of 500 characters is cut to 64. Blank text, null and a number all give an empty
    // label, which the untimed case above treats as no meta row.
    frame.check("meeting.the-timing-line-is-clamped", threadMetaLabel(Json(std::string(500, 'x'))).size() == 64 &&
                                                          threadMetaLabel(Json("  ")).empty() &&
                                                          threadMetaLabel(Json()).empty() && threadMetaLabel(Json(42)).empty());
    // The memo is shared between layouts, so it is emptied first. The first layout then measures
    // the entry, and the count is read before the entry changes.
    LayoutEngine::resetHistMemo();
    const Json entry{{"who", "meeting"}, {"text", meetingTitle}, {"meta", "2:30 PM"}, {"join", true}};
    replyLayout(frame, meetingScene(Json::array({entry})));
    const int before = LayoutEngine::historyMemo().measurePasses;
    Json changed = entry;
    // Title and time stay the same and only the join flag goes. A memo keyed on the text alone
    // would reuse the old row, button included.
    changed.erase("join");
    replyLayout(frame, meetingScene(Json::array({changed})));
    const int after = LayoutEngine::historyMemo().measurePasses;
    // Empties the shared memo again so that later layouts do not start from this scene's rows.
    LayoutEngine::resetHistMemo();
    // Exactly one more pass is expected: none would mean a stale row was reused, and more than one
    // would mean needless measuring.
    frame.check("meeting.the-memo-notices-a-changed-row", after == before + 1);
}

} // namespace

void voiceBubbleMeetingChecks(Frame& frame) {
    voiceChecks(frame);
    bubbleChecks(frame);
    meetingChecks(frame);
}

} // namespace notch::selfcheck
