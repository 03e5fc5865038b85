// The reply panel's overflow rules with real-size content: nothing sticks out
// of the bar, the typing row and the draft card keep their controls, the bar
// stays under its ceiling and a reply never collapses to the notch footprint,
// for a crowded payload, two maximal ones and a seeded sweep of 800.
#include "notch-surface/selfcheck/DraftBuilders.h"
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/selfcheck/OverflowProbes.h"
#include "notch-surface/wire/DecimalText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;

const std::string personName = "Marta Silva";
const std::string meetingChip = "Today 2pm \u00B7 " + personName; // 23 bytes
const std::string digest =
    "**Today so far**\n\n- Northwind sent a payment notice for the March invoice.\n- Lumen Coffee emailed about their "
    "spring marketing campaign.\n- Two newsletters and a shipping update from Acme Supply.\n- Marta asked to move the "
    "Q3 deck walkthrough to 3pm today, before the board meets Friday.";

// Question, answer, receipt, draft, chips and compose row all appear in one payload, so that they
// compete for the same panel height.
Json reproduced() {
    return {
        {"transcript", "Can you summarize my day so far and draft a reply to Marta Silva about moving the Q3 deck walkthrough?"},
        {"replyText", digest},
        {"actionReceipt", "Sent"},
        {"draft",
         {{"editable", true},
          {"revision", 1},
          {"channel", "email"},
          {"to", personName},
          {"subject", "Re: Q3 deck walkthrough"},
          {"body", "Hi Marta \u2014 3pm works for the Q3 deck walkthrough. I will bring the updated numbers from finance "
                   "and the new pricing slide. See you then, thanks!"}}},
        {"chips", {"Q3 deck.pdf", meetingChip}},
        {"typeRow", true}};
}

Json thirtyRows() {
    Json rows = Json::array();
    // Even rows are the user's and odd ones are replies. Every fourth row, starting with the
    // first, names a service, so `via` is filled on eight user rows and empty on the rest.
    for (int i = 0; i < 30; ++i)
        rows.push_back({{"who", i % 2 ? "vesk" : "user"},
                        {"text", i % 2 ? "You asked marketing for one more pass \u2014 it's back Thursday, with the CAC note."
                                       : "Where did we land on the pricing page, and did marketing come back?"},
                        {"via", i % 4 == 0 ? scene::messagingService : std::string()}});
    return rows;
}

// Lab keys are off for the duration of the call, so the layout is the one a host would get from
// the same payload.
Layout laidOut(const Frame& frame, const Geometry& geo, const Json& payload, bool editing) {
    return withLabKeysDisabled([&] { return replyOn(frame, geo, payload, editing); });
}

// The comma is added only once something has been written: two names give "a,b" and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
}

void reproducedChecks(Frame& frame) {
    const Layout l = laidOut(frame, frame.fixtureGeometry, reproduced(), false);
    const bool clear = escapedControls(l).empty();
    frame.check("overflow.the-reproduced-payload-publishes-nothing-outside-the-bar", clear);
    frame.check("overflow.the-reproduced-payload-keeps-its-type-row-and-send", interactionIntact(l, true, true, false));
    auto body = l.control("replyBody");
    auto preview = l.control("draftPreview");
    // The editor's frame stands in for a missing preview in the note only. The check further down
    // asks for `draftPreview` itself.
    if (!preview) preview = l.control("editField");
    frame.note("overflow.the-reproduced-payload", {{"reply", rounded(body ? body->height : 0, 1)},
                                                   {"replyScrolls", l.replyNeedsScroll},
                                                   {"draftPreview", rounded(preview ? preview->height : 0, 1)},
                                                   {"receipt", l.has("receipt")},
                                                   {"chips", l.has("chip.0")},
                                                   {"bar", rounded(l.bar.height, 1)}});
    // Whole means that the reply does not scroll and has at least 24 points of height. It is also
    // the condition for judging the draft below.
    const bool whole = !l.replyNeedsScroll && body && body->height >= 24;
    if (!whole) {
        // With the answer already cut, something has given way, so the check fails without looking
        // at the draft.
        frame.check("overflow.the-raised-ceiling-means-nothing-has-to-give-way-here", false);
    } else {
        auto draftPreview = l.control("draftPreview");
        // The draft preview, too, must show without scrolling and exceed 24 points, while receipt,
        // first chip and draft line are all still there.
        frame.check("overflow.the-raised-ceiling-means-nothing-has-to-give-way-here",
                    draftPreview && draftPreview->height > 24 && !l.draftPreviewNeedsScroll &&
                        hasAll(l, {"receipt", "chip.0", "draftMeta"}) && clear);
    }
    frame.check("overflow.the-answer-is-whole-rather-than-merely-scrollable", whole);

    // The same payload with thirty rows of history and a third chip. It is laid out at rest and
    // again with `scrolled` set, as the two show the thread differently.
    Json maxAtRest = reproduced();
    maxAtRest["history"] = thirtyRows();
    maxAtRest["chips"] = {"Q3 deck.pdf", meetingChip, "CAC-model.xlsx"};
    for (const auto& [variant, payload] :
         {std::pair<std::string, Json>{"max-at-rest", maxAtRest},
          std::pair<std::string, Json>{"max-scrolled", scene::with(maxAtRest, "scrolled", true)}}) {
        const Layout m = laidOut(frame, frame.fixtureGeometry, payload, false);
        frame.check("overflow." + variant + "-publishes-nothing-outside-the-bar", escapedControls(m).empty());
        frame.check("overflow." + variant + "-keeps-the-interaction", interactionIntact(m, true, true, false));
        frame.check("overflow." + variant + "-never-exceeds-the-hard-ceiling", m.bar.height <= 600.01);
    }
}

Geometry sweepGeometry(int display, double x, double w, double h, double screenW, double screenH) {
    Geometry geo;
    geo.displayId = display;
    geo.notchX = x;
    geo.notchWidth = w;
    geo.notchHeight = h;
    geo.screen = {0, 0, screenW, screenH};
    geo.isVirtual = false;
    return geo;
}

// One layout can raise several counters, so their sum may exceed the number of failing cases.
struct Tally {
    int cases = 0, escaped = 0, interactionLost = 0, overCeiling = 0, editDropped = 0, degraded = 0, ladder = 0;
    std::string firstFailure;
    void fail(const std::string& text) {
        // Later failures leave the text alone, so the note describes the earliest failing case.
        if (firstFailure.empty()) firstFailure = text;
    }
};

void sweep(Frame& frame) {
    const std::vector<std::string> transcripts{"", "hi", "What's left on my calendar for this afternoon?",
                                               repeated("Can you summarize everything we talked about today? ", 6)};
    const std::vector<std::string> replies{"", "Yes.", digest,
                                           repeated("Marta wants to meet at 3pm, could you confirm it now? ", 40)};
    const std::vector<std::string> bodies{"", "Yes \u2014 3pm works.",
                                          repeated("Hi Marta, could we move our Thursday meeting to 3pm now? ", 8)};
    const std::vector<std::string> receipts{"", "Sent", "Sent to Marta Silva on email with the Q3 deck walkthrough agenda"};
    const std::vector<Json> chipSets{Json::array(), Json::array({"Q3 deck.pdf"}),
                                     Json::array({"Q3 deck.pdf", meetingChip, "CAC-model.xlsx"})};
    // Rows are taken from the front of the thirty built below, so no length here may exceed 30 or
    // the slice would run past the end.
    const int historyLengths[] = {0, 1, 2, 30};
    const Json history = thirtyRows();
    // Five screens with 160 payloads each make the 800 cases. Notch heights range from 20 to 60
    // among those given here, and the last screen is just 420 points wide, too small for a
    // full-width panel.
    const Geometry geometries[] = {frame.fixtureGeometry, sweepGeometry(0, 663, 185, 32, 1512, 982),
                                   sweepGeometry(1, 640, 200, 20, 1440, 900), sweepGeometry(2, 700, 190, 60, 1728, 1117),
                                   sweepGeometry(3, 6, 120, 32, 420, 560)};
    // The fixed seed repeats the same payloads on each run, which makes a failure reproducible.
    // Adding, removing or reordering a draw below changes the cases that follow it.
    Xorshift64Star rng{0x5EED1234ABCD0001ULL};
    Tally t;
    for (const Geometry& geo : geometries) {
        for (int n = 0; n < 160; ++n) {
            Json p = Json::object();
            // The argument of each table draw is the length of its table, so both have to change
            // together.
            const std::string& transcript = transcripts[rng.nextRand(4)];
            if (!transcript.empty()) p["transcript"] = transcript;
            p["replyText"] = replies[rng.nextRand(4)];
            const std::string& receipt = receipts[rng.nextRand(3)];
            if (!receipt.empty()) p["actionReceipt"] = receipt;
            // The body is drawn before it is known whether there is a draft, so an unused one
            // still advances the generator.
            const std::string& body = bodies[rng.nextRand(3)];
            const bool hasDraft = rng.nextRand(3) != 0;
            if (hasDraft) {
                Json d{{"editable", true}, {"revision", 1}, {"body", body}};
                // Half of the drafts get channel, recipient and subject, the rest only a body, so
                // cards are tested both with and without those lines.
                if (rng.nextRand(2) == 0) {
                    d["channel"] = "email";
                    d["to"] = personName;
                    d["subject"] = "Re: Q3 deck walkthrough";
                }
                p["draft"] = d;
            }
            const Json& chips = chipSets[rng.nextRand(3)];
            if (!chips.empty()) p["chips"] = chips;
            const bool hasType = rng.nextRand(4) != 0;
            p["typeRow"] = hasType;
            const int rows = historyLengths[rng.nextRand(4)];
            if (rows >= 1) {
                p["history"] = Json(history.begin(), history.begin() + rows);
                // Set only beside history, since without earlier rows there is no thread to
                // scroll.
                if (rng.nextRand(2) == 0) p["scrolled"] = true;
            }
            // The draw happens only when there is a draft, because `&&` stops at a false left
            // side. About one draft in four is laid out in its editor.
            const bool editing = hasDraft && rng.nextRand(4) == 0;
            const Layout l = laidOut(frame, geo, p, editing);
            ++t.cases;
            auto replyBody = l.control("replyBody");
            // Not a failure: a reply squeezed below 24 points shows that the layout had to give up
            // height, and the last check needs at least one such case.
            if (replyBody && replyBody->height < 24) ++t.ladder;
            const auto escaped = escapedControls(l);
            if (!escaped.empty()) {
                ++t.escaped;
                t.fail("escaped " + joined(escaped) + " barH=" + tenths(l.bar.height));
            }
            if (!interactionIntact(l, hasType, hasDraft, editing)) {
                ++t.interactionLost;
                t.fail("interaction lost");
            }
            // Edit may be missing on panels narrower than 300 points and while the editor is open;
            // in any other draft case its absence counts.
            if (hasDraft && !editing && l.bar.width >= 300 && !l.has("edit")) {
                ++t.editDropped;
                t.fail("edit dropped on a full-width panel");
            }
            // In a window 560 points high the limit is 552.01, and from 608 upwards it is 600.01.
            if (l.bar.height > std::min(l.windowSize.height - 8, 600.0) + 0.01) {
                ++t.overCeiling;
                t.fail("over the ceiling");
            }
            // At most one control in a bar no taller than the notch means the reply itself was not
            // laid out. For a 32 point notch the bar height in question is 32.5 or less.
            if (l.controls.size() < 2 && l.bar.height <= geo.notchHeight + 0.5) {
                ++t.degraded;
                t.fail("layout degraded to the notch footprint");
            }
        }
    }
    frame.note("overflow.sweep", {{"cases", t.cases},
                                  {"escaped", t.escaped},
                                  {"interactionLost", t.interactionLost},
                                  {"overCeiling", t.overCeiling},
                                  {"editDropped", t.editDropped},
                                  {"degraded", t.degraded},
                                  {"ladderReached", t.ladder},
                                  {"firstFailure", t.firstFailure}});
    // The case count is part of the check: dropping a screen or shortening the loop would fail it
    // instead of quietly testing less.
    frame.check("overflow.sweep-publishes-nothing-outside-the-bar", t.cases >= 800 && t.escaped == 0);
    frame.check("overflow.sweep-never-loses-the-interaction", t.interactionLost == 0);
    frame.check("overflow.sweep-keeps-Edit-on-every-full-width-panel", t.editDropped == 0);
    frame.check("overflow.sweep-never-exceeds-the-hard-ceiling", t.overCeiling == 0);
    frame.check("overflow.sweep-never-degrades-a-reply-to-the-notch-footprint", t.degraded == 0);
    // If no case had been squeezed, the results above would say nothing about tight panels.
    frame.check("overflow.sweep-actually-exercised-the-ladder", t.ladder >= 1);
}

} // namespace

void overflowChecks(Frame& frame) {
    reproducedChecks(frame);
    sweep(frame);
}

} // namespace notch::selfcheck
