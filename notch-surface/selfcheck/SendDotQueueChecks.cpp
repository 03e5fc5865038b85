// The send dot fits its control and the bar, the receipt detail is
// middle-truncated within its budget, queued messages each get a bubble in
// order inside a clamped panel, overflow is stated, empty ones are skipped,
// and the canonical send bubble carries no accent colour.
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/V4.h"

#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::FontWeight;
using platform::Json;
using platform::Rect;

// Queued messages go under "queued", the key the layout and the surface read.
Json queue2() { return {{"queued", Json::array({{{"id", "q1"}, {"text", "first"}}, {{"id", "q2"}, {"text", "second"}}})}}; }

// Ten messages of 40 × 27 = 1080 characters each, enough to push the panel against its height
// limit. With `reply` set, the payload also gets an answer and the compose row, so one queue
// serves both the reply and the thinking state.
Json queue10(bool reply) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "a very long queued message ";
    Json items = Json::array();
    for (int i = 0; i < 10; ++i) {
        std::string id = "q";
        id += std::to_string(i);
        items.push_back({{"id", id}, {"text", text}});
    }
    Json p{{"queued", items}};
    if (reply) {
        p["replyText"] = "an answer";
        p["typeRow"] = true;
    }
    return p;
}

Layout thinking(const Frame& frame, const Json& payload) { return layoutFor(frame, SurfaceState::thinking, payload); }

// Takes the 28-point dot centred in the "typeSubmit" control and requires it to lie inside the bar
// drawn in by half a point on each side. The control itself must also be at least 28 each way,
// since a centred dot could fit the bar and still spill out of a smaller control. A layout without
// the control fails.
bool sendDotContained(const Frame& frame, const Json& payload) {
    const Layout l = replyLayout(frame, payload);
    auto d = l.control("typeSubmit");
    if (!d) return false;
    const Rect dot{midX(*d) - 14, midY(*d) - 14, 28, 28};
    const Rect inner{l.bar.x + 0.5, l.bar.y + 0.5, l.bar.width - 1, l.bar.height - 1};
    return dot.x >= inner.x && dot.y >= inner.y && maxX(dot) <= maxX(inner) && maxY(dot) <= maxY(inner) && d->width >= 28 &&
           d->height >= 28;
}

} // namespace

void sendDotAndQueueChecks(Frame& frame) {
    const Json h{{"replyText", "hi"}, {"typeRow", true}};
    frame.check("v4.send-dot-contained", sendDotContained(frame, scene::plainReply()) && sendDotContained(frame, h));

    const Layout plain = replyLayout(frame, scene::plainReply());
    auto body = plain.control("replyBody");
    // Without a "replyBody" control the bar less 36 points stands in for the body width, so the
    // budgets below always have a width to work from.
    const double width = body ? body->width : plain.bar.width - 36;
    // The detail's share of the width, which is never taken as less than 120. A 300-point body
    // gives 174 points, and a body of 100 gives 69.6, the same as one of 120.
    const double budget = 0.5800000000000001 * (width > 120 ? width : 120);
    const platform::Font font = frame.tokens->uiFont(13.5, FontWeight::regular);
    bool fits = true;
    // The lengths run from short to far too long, and one that misses the budget by more than half
    // a point fails the whole check.
    for (int n : {24, 79, 93, 160})
        fits = fits && textWidth(NotchView::middleTruncated(std::string(n, 'x'), font, budget), font) <= budget + 0.5;
    frame.check("v4.receipt-detail-fits-at-real-lengths", fits);
    // The lead before the detail has the rest of the width: cut to it, a long lead still fits.
    const double leadBudget = V4::receiptLeadMaxFrac * (width > 120 ? width : 120);
    const std::string lead(200, 'x');
    const std::string cut = NotchView::middleTruncated(lead, font, leadBudget);
    // The lead's fraction and the detail's must add up to 1, compared with a tolerance because
    // both are floating point. Changing either share therefore means changing the other. The cut
    // text must also be shorter than the original, which proves the 200 characters really were
    // truncated.
    frame.check("v4.receipt-lead-is-budgeted", std::abs(V4::receiptLeadMaxFrac + 0.5800000000000001 - 1) < 1e-9 &&
                                                   textWidth(cut, font) <= leadBudget + 0.5 && cut.size() < lead.size());

    const Layout q = thinking(frame, queue2());
    auto q0 = q.control("queued0");
    auto q1 = q.control("queued1");
    // The same state with no queue, used as the baseline for the growth check and for the
    // empty-array check at the end.
    const Layout empty = thinking(frame, Json::object());
    frame.check("v4.queue-draws-a-bubble-per-message", q0 && q1);
    // A missing bubble counts as y 0, so with neither present the comparison is 0 > 0 and fails.
    frame.check("v4.queue-is-in-order", (q1 ? q1->y : 0) > (q0 ? q0->y : 0));
    frame.check("v4.queue-grows-the-surface", q.bar.height > empty.bar.height);
    // Recorded only when both bubbles exist, so the number of check lines can vary; their absence
    // has already failed the presence check. Right edges are compared because the two texts may
    // give bubbles of different widths.
    if (q0 && q1) frame.check("v4.queue-is-right-aligned", std::abs(maxX(*q0) - maxX(*q1)) <= 0.51);
    auto working = q.control("thinkingText");
    if (q0 && working) frame.check("v4.queue-clears-the-working-lockup", maxY(*working) <= q0->y);
    // An empty array has to lay out the same bar as a payload with no "queued" key at all.
    frame.check("v4.empty-queue-changes-nothing", sameRect(thinking(frame, {{"queued", Json::array()}}).bar, empty.bar));
}

// The same two messages while an answer is on screen, where they compete for height with the reply
// and the compose row. The large queue is then tried in both states.
void queueInReplyChecks(Frame& frame) {
    const Json q2 = scene::merged(queue2(), {{"replyText", "an answer being written"}, {"typeRow", true}});
    const Layout l = replyLayout(frame, q2);
    auto q0 = l.control("queued0");
    auto q1 = l.control("queued1");
    auto field = l.control("typeField");
    frame.check("v4.queue-is-visible-while-the-answer-streams", q0 && q1);
    if (q1 && field) frame.check("v4.queue-sits-above-the-compose-row", field->y + 0.5 >= maxY(*q1));
    if (q1) {
        // The bubble is drawn in by half a point on each side before the comparison, so an edge
        // lying on the bar's own edge still passes.
        const Rect inner{q1->x + 0.5, q1->y + 0.5, q1->width - 1, q1->height - 1};
        frame.check("v4.queue-stays-inside-the-panel",
                    inner.x >= l.bar.x && inner.y >= l.bar.y && maxX(inner) <= maxX(l.bar) && maxY(inner) <= maxY(l.bar));
    }
    for (SurfaceState state : {SurfaceState::reply, SurfaceState::thinking}) {
        const Layout big = layoutFor(frame, state, queue10(state == SurfaceState::reply));
        const std::string name(rawValue(state));
        frame.check("v4.queue-panel-is-clamped." + name, big.bar.height <= 600.5);
        bool inside = true;
        int drawn = 0;
        // Looks at each control whose key starts with "queued". The overflow label shares that
        // prefix, so it too must lie inside the bar, but it is left out of the count of drawn
        // bubbles.
        for (const auto& [key, r] : big.controls) {
            if (!key.starts_with("queued")) continue;
            inside = inside && r.x >= big.bar.x - 0.5 && r.y >= big.bar.y - 0.5 && maxX(r) <= maxX(big.bar) + 0.5 &&
                     maxY(r) <= maxY(big.bar) + 0.5;
            if (key != "queuedOverflow") ++drawn;
        }
        frame.check("v4.queue-frames-are-inside-the-clamped-bar." + name, inside);
        // Drawn and hidden messages must add up to the ten sent. If three bubbles fit, the
        // overflow count has to be 7 and the "queuedOverflow" control has to be there to say so.
        frame.check("v4.queue-overflow-is-stated." + name,
                    drawn + big.queuedOverflow == 10 && (big.queuedOverflow <= 0 || big.has("queuedOverflow")));
    }
    frame.check("v4.queue-measures-in-the-bubble-face", TypoSpec::from(q2, *frame.tokens).user.pointSize() > 0);
    // Bubble keys number the messages that are drawn, not their places in the array: "kept" is the
    // second entry but becomes "queued0", and no "queued1" may exist.
    const Layout skipped =
        replyLayout(frame, {{"queued", Json::array({{{"id", "a"}, {"text", ""}}, {{"id", "b"}, {"text", "kept"}}})},
                            {"replyText", "x"},
                            {"typeRow", true}});
    frame.check("v4.queue-skips-empty-without-misaligning", skipped.has("queued0") && !skipped.has("queued1"));
}

// Compares the ink constants with each other and needs no layout. Each ink listed, including both
// resting inks of a queued line, must be at or above the floor.
void queuedInkChecks(Frame& frame) {
    bool floor = true;
    for (double ink : {V4::inkPrimary, V4::inkSecondary, V4::inkHint, V4::queuedAlpha, QueuedLine::restingInk(false),
                       QueuedLine::restingInk(true)})
        floor = floor && ink >= V4::inkFloor;
    frame.check("v4.ink-never-below-the-floor", floor);
    // A queued line waits at the secondary ink: dimmer than the live text, never the disabled floor.
    const double queued = QueuedLine::restingInk(false);
    // The order that has to hold is floor < queued < primary, both strictly. The other resting
    // state must be exactly full ink.
    frame.check("v4.queued-is-dim-not-disabled", queued == V4::queuedAlpha && queued < V4::inkPrimary && queued > V4::inkFloor &&
                                                     QueuedLine::restingInk(true) == 1);
    // The accent comes from the run's shared tokens, so a colour changed by the replay is the one
    // compared.
    const platform::Color& teal = frame.tokens->teal;
    frame.check("v4.no-accent-on-the-canon-send", !(V4::bubbleFill() == teal) && !(V4::bubbleInk() == teal));
}

} // namespace notch::selfcheck
