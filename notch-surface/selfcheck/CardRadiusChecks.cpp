// The "radius", "card", "ruling" and "rule" checks of the panel's geometry
// (panel and island radii, the card bottom rule, the queued stack's own gap,
// the live bubble's cap) and the "notif.row" checks of where a notification
// row splits into a bright lead and a dimmer rest.
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ShapeProbes.h"
#include "notch-surface/selfcheck/WithLabKeysDisabled.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/wire/V4.h"
#include "notch-surface/wire/DecimalText.h"
#include "notch-surface/wire/RectJson.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

// The margin, in points, between a card's lowest content and the bottom of its bar.
constexpr double cardRule = 12;
const char* const replyText = "Here's today in short:\n\n- One invoice notice.\n- One newsletter.\n- One PR waiting on you.";

std::string tenth(double value) { return decimalText(round1(value)); }

struct Labelled {
    const char* label;
    SurfaceState state;
    Json payload;
};

// The layout is computed inside the callback, so the lab keys are off for the whole of that work
// and cannot bend the measured geometry.
Layout withoutLabKeys(const Frame& frame, SurfaceState state, const Json& payload) {
    return withLabKeysDisabled([&] { return layoutFor(frame, state, payload); });
}

// Names each case whose flare or bottom radius is off, with both measured values; an empty result
// is a pass. The comparison uses the unrounded radii, and rounding to a tenth is for the printed
// text.
std::vector<std::string> radiusOffenders(const Frame& frame, const std::vector<Labelled>& cases, double flare, double bottom) {
    std::vector<std::string> offenders;
    for (const auto& c : cases) {
        const Layout layout = withoutLabKeys(frame, c.state, c.payload);
        if (!near(layout.bottomR, bottom) || !near(layout.flareR, flare))
            offenders.push_back(std::string(c.label) + ":flare=" + tenth(layout.flareR) + ",bottom=" + tenth(layout.bottomR));
    }
    return offenders;
}

// A control that is absent counts as ending at 0, so the gap becomes the whole bar height and a
// check for 12 or 14 fails on a card of ordinary height instead of reading an empty value.
double bottomGap(const Layout& layout, const std::string& key) {
    auto rect = layout.control(key);
    return layout.bar.height - (rect ? rect->maxY() : 0);
}

// Measures from whichever control reaches lowest, so the caller need not know which one that is.
// The "notch" entry is left out, as it is not part of the card's content.
double lowestGap(const Layout& layout) {
    double lowest = 0;
    for (const auto& [key, rect] : layout.controls)
        if (key != "notch") lowest = std::max(lowest, rect.maxY());
    return layout.bar.height - lowest;
}

void radiusChecks(Frame& frame) {
    const std::vector<Labelled> expanded = {
        {"reply", SurfaceState::reply, {{"transcript", "What time is my meeting?"}, {"replyText", replyText}, {"typeRow", true}}},
        {"error", SurfaceState::error, {{"message", "Vesk could not reach the server."}, {"retryable", true}}},
        {"notice", SurfaceState::notice, {{"message", "Vesk lives here now — ⌥Space"}}},
        {"liveCard",
         SurfaceState::notice,
         {{"message", "1 file attached"}, {"chips", Json::array({"Q3 deck.pdf"})}, {"dropActions", true}}},
        {"notifList",
         SurfaceState::notif,
         {{"items", Json::array({{{"message", "Maya replied about the Q3 deck."}},
                                 {{"message", "Standup moved to 10:30."}, {"at", "25m"}}})}}},
        {"urgent", SurfaceState::notif, {{"who", "Maya"}, {"message", "Can we move the walkthrough to 3pm?"}}},
        {"listening", SurfaceState::listening, Json::object()},
        {"thinking", SurfaceState::thinking, Json::object()},
    };
    // Expanded panels share a flare of 10 and a bottom radius of 16. The offenders are noted
    // before the check, so a failure can be traced to its state.
    const auto panel = radiusOffenders(frame, expanded, 10, 16);
    frame.note("radius.expanded-panel", {{"offenders", panel}});
    frame.check("radius.every-expanded-state-wears-one-panel-radius", panel.empty());
    // The small islands keep a tighter pair: flare 6, bottom 10.
    const std::vector<Labelled> islands = {
        {"hint", SurfaceState::hint, Json::object()},
        {"countSliver", SurfaceState::notif, {{"count", 3}}},
        {"draftSliver", SurfaceState::notif, {{"draftSliver", true}}},
    };
    frame.check("radius.every-island-state-wears-one-island-radius", radiusOffenders(frame, islands, 6, 10).empty());
}

void cardRuleChecks(Frame& frame) {
    const Layout error = withoutLabKeys(frame, SurfaceState::error, {{"message", "Couldn't reach Vesk"}, {"retryable", true}});
    const Layout notice = withoutLabKeys(frame, SurfaceState::notice, {{"message", "Vesk lives here now — ⌥Space"}});
    const Layout single =
        withoutLabKeys(frame, SurfaceState::notif, {{"who", "Maya"}, {"message", "Can we move the walkthrough to 3pm?"}});
    Json rows = Json::array();
    for (int n = 1; n <= 3; ++n) rows.push_back({{"message", "Row " + std::to_string(n) + " of the backlog."}});
    const Layout list = withoutLabKeys(frame, SurfaceState::notif, {{"items", rows}});
    // The meta line is the card's last line when the layout has one; otherwise the message is, and
    // the margin is measured from there.
    const double singleGap = bottomGap(single, single.has("notifMeta") ? "notifMeta" : "notifMessage");
    const bool fourStates = near(bottomGap(error, "retry"), cardRule) && near(bottomGap(notice, "message"), cardRule) &&
                            near(singleGap, cardRule) && near(bottomGap(list, "clearAll"), 14);
    // One rule means every card measures the same margin; the list keeps its own 14.
    frame.check("card.the-bottom-margin-is-one-stated-rule",
                near(bottomGap(error, "retry"), bottomGap(notice, "message")) && near(singleGap, bottomGap(notice, "message")));
    // The previous check compares the cards with one another and would still pass if they all
    // moved together. This one pins them to the stated numbers.
    frame.check("card.all-four-card-states-use-the-rule", fourStates);

    const double withRow = lowestGap(junctionFixtureLayout(frame, true));
    const double withoutRow = lowestGap(junctionFixtureLayout(frame, false));
    frame.note("card.the-reply-panel-follows-the-rule", {{"replyBottom", rounded(withRow, 2)}, {"cardRule", cardRule}});
    // The reply alone ends on the card rule; the shipped entry row keeps its own 18 below it.
    frame.check("ruling.2026-09-14.the-reply-panel-ends-on-the-card-rule", near(withoutRow, cardRule) && near(withRow, 18));

    const Layout longQuestion = longQuestionLayout(frame);
    // The row is the bar less 36. The bubble's expected width is three quarters of that plus 22: a
    // bar of 436 gives a row of 400 and a bubble of 322.
    const double c = longQuestion.bar.width - 36;
    // With no transcript control the width reads as 0, which fails the cap check below.
    const double b = longQuestion.control("transcript").value_or(Rect{}).width;
    // The divisor is held to at least 1 so that a very narrow bar cannot divide by zero in the
    // note.
    frame.note("ruling-33.the-live-bubble-caps-at-three-quarters",
               {{"bubbleW", round1(b)}, {"contentW", round1(c)}, {"share", b / std::max(c, 1.0)}});
    frame.check("ruling.2026-09-14.the-live-bubble-caps-at-75-percent-of-the-row", std::fabs(b - (0.75 * c + 22)) < 0.51);

    // These resting heights must not follow a change to the card margin. Each one that has moved
    // is collected by name.
    std::vector<std::string> moved;
    if (!near(countSliverLayout(frame).bar.height, 32)) moved.push_back("countSliver:h");
    if (!near(hintRestLayout(frame).bar.height, 32)) moved.push_back("hint:h");
    if (!near(dormantRestLayout(frame).bar.height, 31.5)) moved.push_back("dormant:h");
    frame.check("card.ruling-12-moved-the-reply-panel-and-nothing-else", moved.empty());
}

void queuedStackChecks(Frame& frame) {
    const Layout layout = queuedStackLayout(frame);
    // An absent stack gives an empty rectangle here, so the checks below also ask the layout
    // whether "queued0" exists.
    const Rect q = layout.control("queued0").value_or(Rect{});
    // Finds the nearest neighbours: the lowest edge among controls that end above the stack, and
    // the highest edge among those that start below it. A control that overlaps the stack
    // vertically counts as neither, and the 0.01 slack lets one that just touches it count.
    std::optional<double> above, below;
    for (const auto& [key, rect] : layout.controls) {
        if (key == "queued0" || key == "notch") continue;
        if (rect.maxY() <= q.minY() + 0.01) above = std::max(above.value_or(rect.maxY()), rect.maxY());
        if (rect.minY() >= q.maxY() - 0.01) below = std::min(below.value_or(rect.minY()), rect.minY());
    }
    // With no neighbour on a side the gap is -1, which cannot pass for 10 or 14.
    const double gapAbove = above ? q.minY() - *above : -1;
    const double gapBelow = below ? *below - q.maxY() : -1;
    frame.note("card.the-queued-stack-is-not-routed-through-the-rule",
               {{"gapAboveTheStack", rounded(gapAbove, 2)}, {"gapBelowTheStack", rounded(gapBelow, 2)}, {"cardRule", cardRule}});
    // The second condition states that 10 is a separate figure and must not drift to the card rule
    // of 12.
    frame.check("card.the-queued-stack-keeps-its-own-10",
                layout.has("queued0") && near(gapAbove, 10) && std::fabs(gapAbove - cardRule) > 0.5);
    frame.check("card.the-chrome-below-the-stack-is-unmoved", layout.has("queued0") && near(gapBelow, 14));

    // Returns the space between the message's bottom and the meta line's top, or -1 when either is
    // missing.
    auto metaGap = [&](const Json& payload) {
        const Layout l = withoutLabKeys(frame, SurfaceState::notif, payload);
        auto meta = l.control("notifMeta");
        auto message = l.control("notifMessage");
        return meta && message ? meta->minY() - message->maxY() : -1;
    };
    const Json card = {
        {"who", "Vesk"}, {"message", "Your sync with Priya starts in 1 minute."}, {"meta", "in 1 min · 30 min · Meet"}};
    // The two payloads differ in the link alone, so unequal gaps would mean that the link moves
    // the meta line.
    Json joined = card;
    joined["link"] = "meet.example.com/kdv-pqra-wzt";
    const double noJoin = metaGap(card), withJoin = metaGap(joined);
    frame.note("card.meta-gap", {{"noJoin", rounded(noJoin, 2)}, {"withJoin", rounded(withJoin, 2)}});
    frame.check("card.the-meta-line-is-placed-by-what-is-above-it", near(noJoin, 6) && near(withJoin, 6));

    // The fixed steps are joined by the flare and bottom radii of three computed layouts, so a 7
    // or 9 that appears in one of those is caught.
    std::vector<double> radii = {4, 6, 8, 10, 12, 14, 16};
    for (const Layout& l : {junctionFixtureLayout(frame, true), hintRestLayout(frame), countSliverLayout(frame)}) {
        radii.push_back(l.flareR);
        radii.push_back(l.bottomR);
    }
    frame.check("radius.the-ladder-has-no-7-and-no-9",
                std::none_of(radii.begin(), radii.end(), [](double r) { return near(r, 7) || near(r, 9); }));
    // Exact equality works for the hairline because 0.5 has an exact binary form.
    frame.check("rule.the-hairline-token-is-half-a-point-and-the-clipped-edge-uses-it",
                V4::hairline == 0.5 && EdgeRuleView::colourOn(false) == platform::Color::white().withAlpha(0.3));
    // A rule at 0.4 is raised to 0.58 and one at 0.8 reaches full ink at exactly 1. The hairline's
    // own alpha must also come out stronger than it went in.
    frame.check("rule.a-narrowed-rule-gets-its-ink-back", near(V4::ruleAlpha(0.4), 0.58) && V4::ruleAlpha(0.8) == 1 &&
                                                              V4::ruleAlpha(V4::hairlineAlpha) > V4::hairlineAlpha);
}

// The text before the lead's end, counted in characters as the user sees them.
std::optional<std::string> leadOf(const std::string& text) {
    // The lead's end is a count of characters, while `substr` needs bytes. "Maya replied about the
    // Q3 deck —" is 32 characters but 34 bytes, since the dash takes three in UTF-8, so the count
    // is looked up in the table of character ends.
    auto end = Surface::notifLeadEnd(text);
    if (!end) return std::nullopt;
    const auto ends = platform::graphemeEnds(text);
    // A count of 0 or one past the text gives an empty string, not an empty optional. It then
    // matches neither an expected lead nor an expected "no split", so a bad count always shows as
    // a failure.
    if (*end == 0 || *end > ends.size()) return std::string();
    return text.substr(0, ends[*end - 1]);
}

} // namespace

void radiusCardAndRuleChecks(Frame& frame) {
    radiusChecks(frame);
    cardRuleChecks(frame);
    queuedStackChecks(frame);
}

void notifRowChecks(Frame& frame) {
    // An empty `lead` means the text must stay in one rank.
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> lead;
    };
    const std::vector<Case> cases = {
        {"notif.row.splits-at-the-writers-own-joint", "Maya replied about the Q3 deck — she wants the revenue slide by Thursday.",
         "Maya replied about the Q3 deck —"},
        {"notif.row.never-splits-inside-a-quoted-run", "Your PR \"notch: selectable user bubbles\" has a review comment waiting",
         std::nullopt},
        {"notif.row.never-splits-inside-brackets", "The invoice (paid: yesterday) needs a receipt before Friday", std::nullopt},
        {"notif.row.reads-past-an-abbreviation", "Revenue is up vs. last quarter; Maya wants the deck by Thursday.",
         "Revenue is up vs. last quarter;"},
        {"notif.row.leaves-a-jointless-sentence-as-one-rank", "Two mentions in #product you have not read", std::nullopt},
        {"notif.row.ignores-a-joint-too-near-either-end", "Ok — the deck is done and the numbers are in it", std::nullopt},
    };
    for (const auto& c : cases) frame.check(c.name, leadOf(c.text) == c.lead);
    // The colon inside 10:30 comes before the semicolon and must be passed over, while the colon
    // after a leading name ends a lead of just nine characters.
    frame.check("notif.row.reads-a-semicolon-and-a-name-colon-as-joints",
                leadOf("Standup moved to 10:30 tomorrow; Maya sent the new invite.") ==
                        std::optional<std::string>("Standup moved to 10:30 tomorrow;") &&
                    leadOf("Bookwell: someone booked you for Friday at 11:00.") == std::optional<std::string>("Bookwell:"));
    // The hyphen, the comma and the digits around them must not be taken for a joint.
    frame.check("notif.row.never-splits-inside-a-figure",
                leadOf("Invoice #NWX-00001 was paid for $4,200 by Northwind Traders") == std::nullopt);

    const std::string text = "Standup moved to 10:30 tomorrow: Maya sent the new invite.";
    // Both ranks get the same font, so the ink is what has to tell them apart.
    const auto font = frame.tokens->uiFont(12.5);
    const auto row = Surface::notifRowAttributed(text, font, font, platform::Color::white().withAlpha(0.92));
    // Neighbouring runs with the same ink are merged, so a run broken for another attribute does
    // not count as a further rank.
    std::vector<std::optional<platform::Color>> inks;
    for (const auto& run : row.runs())
        if (inks.empty() || inks.back() != run.attributes.foreground) inks.push_back(run.attributes.foreground);
    // Exactly two inks are allowed, the lead's more opaque than the rest's. Both must be set
    // before their alphas are read, and the joined text must equal the input, so nothing is lost
    // at the split.
    frame.check("notif.row.draws-the-two-ranks-in-one-string",
                inks.size() == 2 && inks[0] && inks[1] && inks[0]->alpha > inks[1]->alpha && row.string() == text);
}

} // namespace notch::selfcheck
