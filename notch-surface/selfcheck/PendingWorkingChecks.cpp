// The moment of waiting for the answer, on pure layouts: the pending glyph in
// the empty reply slot, the working line in the thinking island and beside the
// glyph, the same indicator in an open thread, and the "via" tag of a turn that
// came in through another channel.
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/NotchView.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

// Has to fit the 340 point label whole, because the checks expect it back unchanged.
const std::string calendarLine = "Checking your calendar for Thursday";
// Has to be too wide for the label. Its first words and its last one are named in the truncation
// check, so a new wording has to change both places.
const std::string longLine =
    "Reading the Q3 planning thread and pulling out everything that changed since the board review in June";

// The base payload of the checks: a question asked, an answer still empty and no pending flag. It
// serves both as the comparison layout and as the start of the variants built through with().
Json waiting() { return {{"transcript", "what time is my meeting"}, {"replyText", ""}, {"typeRow", true}}; }

// Takes the payload by value, so the caller's copy stays as it was and calls can be nested. A key
// that exists already is overwritten, which is how an empty replyText is turned into an answer.
Json with(Json payload, const std::string& key, Json value) {
    payload[key] = std::move(value);
    return payload;
}

// Even rows are the user's and odd ones vesk's, so the history alternates and starts with the
// user.
Json twelveRows() {
    Json rows = Json::array();
    for (int i = 0; i < 12; ++i)
        rows.push_back({{"who", i % 2 ? "vesk" : "user"},
                        {"text", "earlier message " + std::to_string(i) + " with enough words to wrap a line or two"}});
    return rows;
}

Layout reply(const Frame& frame, const Json& payload) { return layoutFor(frame, SurfaceState::reply, payload); }

// The island's extra width lives behind a static accessor and outlasts a layout. It is set to zero
// here so that the result does not depend on which lines were laid out before. Checks about growth
// within a turn call layoutFor directly instead.
Layout thinkingFromRest(const Frame& frame, const Json& payload) {
    LayoutEngine::workingIslandExt() = 0;
    return layoutFor(frame, SurfaceState::thinking, payload);
}

bool near(double a, double b, double tolerance = 0.01) { return std::abs(a - b) < tolerance; }

// Looks at the horizontal edges only and asks for half a point to spare on both sides; touching
// the bar's edge fails.
bool insideWithSpare(const Rect& inner, const Rect& bar) {
    return inner.minX() >= bar.minX() + 0.5 && inner.maxX() <= bar.maxX() - 0.5;
}

// Works on its own copy of the map. Erasing a key that is absent does nothing, so a layout with
// the indicator and one without it can both go through here and then be compared exactly.
std::map<std::string, Rect> without(std::map<std::string, Rect> controls) {
    controls.erase("pendingOrb");
    controls.erase("workingLine");
    return controls;
}

// The pointer leads into the layout's own rows, so the layout has to outlive it. It is null when
// no row has the key.
const ThreadRow* rowKeyed(const Layout& layout, const std::string& key) {
    for (const ThreadRow& row : layout.threadRows)
        if (row.key == key) return &row;
    return nullptr;
}

// Counts what a reader sees as characters. The ellipsis alone takes three bytes in UTF-8, so byte
// lengths would be a poor measure of what truncation removed.
std::size_t characters(const std::string& text) { return platform::graphemeEnds(text).size(); }

// The two layouts differ in the pending flag alone: a has it and b does not. Any further
// difference between them is therefore the flag's doing.
void glyphChecks(Frame& frame, const Layout& a, const Layout& b) {
    frame.check("pending.glyph-published-while-the-answer-is-empty", a.has("pendingOrb"));
    frame.check("pending.no-glyph-without-the-flag", !b.has("pendingOrb") && !b.has("workingLine"));
    frame.check("pending.no-glyph-once-the-reply-has-text",
                !reply(frame, with(with(waiting(), "pending", true), "replyText", "2pm.")).has("pendingOrb"));
    const auto g = a.control("pendingOrb");
    const auto r = a.control("replyBody");
    frame.check("pending.glyph-sits-inside-the-reply-slot",
                g && r && near(g->minX(), r->minX()) && g->minY() >= r->minY() - 0.01 && g->maxY() <= r->maxY() + 0.01);
    frame.check("pending.glyph-box-is-a-square-that-fits-the-line",
                g && r && near(g->width, g->height) && g->width >= 12 && g->width <= 18.01);
    // The bar and the remaining controls are compared without tolerance, so even a fraction of a
    // point of movement fails.
    frame.check("pending.moves-nothing-else", a.bar == b.bar && without(a.controls) == without(b.controls));
}

// The order matters from the long line onwards: its layout widens the island, the next one has to
// inherit that width, and the reply after it has to clear it again.
void islandChecks(Frame& frame) {
    const Tokens& tokens = *frame.tokens;
    const std::string resting = tokens.str("working", "Working\u2026");
    // 340 points is the label's ceiling in all of these checks.
    const auto label = [&](const Json& line) { return NotchView::workingLabel(line, tokens, 340); };
    frame.check("working.resting-label-is-the-pushed-word", label(Json()) == resting);
    frame.check("working.a-blank-line-is-no-line-at-all", label("   ") == resting);
    frame.check("working.the-line-becomes-the-label", label(calendarLine) == calendarLine);

    const Layout w0 = thinkingFromRest(frame, Json::object());
    const Layout w1 = thinkingFromRest(frame, {{"workingLine", calendarLine}});
    const auto t0 = w0.control("thinkingText");
    const auto t1 = w1.control("thinkingText");
    // Both widths have to grow: a wider text in an unchanged bar would overflow, and a wider bar
    // alone would not show that the label had grown.
    frame.check("working.island-widens-for-a-longer-label", t0 && t1 && t1->width > t0->width && w1.bar.width > w0.bar.width);
    frame.check("working.label-stays-inside-the-island", t1 && insideWithSpare(*t1, w1.bar));
    const auto logo = w1.control("logo");
    frame.check("working.the-glyph-stays-inside-too",
                logo && t1 && logo->minX() >= w1.bar.minX() + 0.5 && logo->maxX() <= t1->minX() + 0.01);

    const std::string cut = label(longLine);
    // Four signs of a cut in the middle: fewer characters, an ellipsis, and both the beginning and
    // the end of the sentence still there.
    frame.check("working.a-long-line-is-truncated-in-the-middle", characters(cut) < characters(longLine) &&
                                                                      cut.find("\u2026") != std::string::npos &&
                                                                      cut.starts_with("Reading the") && cut.ends_with("June"));
    // Rounding up makes this stricter than it looks: a width of 340.2 becomes 341 and fails, so
    // the label has to measure 340 or less.
    frame.check("working.the-label-never-exceeds-its-ceiling", std::ceil(TextMeasure::width(cut, tokens.interFont(14))) <= 340.5);
    const Layout l = thinkingFromRest(frame, {{"workingLine", longLine}});
    const auto tl = l.control("thinkingText");
    frame.check("working.a-long-line-stays-inside-the-island", tl && insideWithSpare(*tl, l.bar));
    frame.check("working.the-island-never-outgrows-its-window",
                l.bar.minX() >= -0.01 && l.bar.maxX() <= l.windowSize.width + 0.01);
    // Laid out without going through thinkingFromRest, so the width that the long line left behind
    // still applies. The short text has to keep the bar as wide as it was.
    const Layout done = layoutFor(frame, SurfaceState::thinking, {{"workingLine", "Done reading"}});
    frame.check("working.the-island-grows-but-never-shrinks-mid-turn", near(done.bar.width, l.bar.width));
    (void)reply(frame, waiting());
    // The reply laid out just before this has to have cleared the kept width, so that an empty
    // thinking layout is again as wide as the first one.
    const Layout fresh = layoutFor(frame, SurfaceState::thinking, Json::object());
    frame.check("working.a-new-turn-starts-from-the-resting-island", near(fresh.bar.width, w0.bar.width));

    const platform::Font inter = tokens.interFont(14);
    frame.check("working.truncation-leaves-a-string-that-fits",
                TextMeasure::width(NotchView::middleTruncated(longLine, inter, 120), inter) <= 120.5);
    frame.check("working.truncation-is-a-no-op-when-it-fits", NotchView::middleTruncated("short", inter, 300) == "short");
    // Two points is too little room for readable text; the function still has to return something
    // rather than an empty label.
    frame.check("working.truncation-never-returns-nothing", !NotchView::middleTruncated(longLine, inter, 2).empty());
}

// p2 is the payload behind a with a working line added, so differences between t and a come from
// the line alone.
void typedLineChecks(Frame& frame, const Layout& a, const Json& p2) {
    const Tokens& tokens = *frame.tokens;
    const Layout t = reply(frame, p2);
    const auto line = t.control("workingLine");
    const auto orb = t.control("pendingOrb");
    const auto slot = t.control("replyBody");
    // The line begins at least 10 points right of the glyph, less a hundredth for rounding, and
    // their middles agree to about half a point.
    frame.check("working.typed-line-sits-beside-the-glyph",
                line && orb && slot && line->minX() >= orb->maxX() + 10 - 0.01 && std::abs(line->midY() - orb->midY()) < 0.51);
    frame.check("working.typed-line-stays-inside-the-reply-slot", line && slot && line->maxX() <= slot->maxX() + 0.01 &&
                                                                      line->minY() >= slot->minY() - 0.01 &&
                                                                      line->maxY() <= slot->maxY() + 0.01);
    // The full control maps are equal, including the slot of the line itself. The slot therefore
    // has the same rectangle whether or not a line was sent.
    frame.check("working.typed-line-adds-no-height", t.bar == a.bar && t.controls == a.controls);
    frame.check("working.the-inline-slot-is-published-with-or-without-a-line", a.has("workingLine"));
    frame.check("working.the-inline-slot-rests-on-the-islands-own-word",
                NotchView::pendingLineText(Json(), tokens) == tokens.str("working", "Working\u2026") &&
                    NotchView::pendingLineText("   ", tokens) == NotchView::workingLabel(Json(), tokens, 340));
    frame.check("working.the-inline-line-is-the-model-line-when-there-is-one",
                NotchView::pendingLineText(calendarLine, tokens) == calendarLine);
    frame.check("working.the-answer-retires-the-line", !reply(frame, with(p2, "replyText", "2pm.")).has("workingLine"));
}

void openThreadChecks(Frame& frame, const Json& p2) {
    // The scrolled flag together with twelve history rows is what opens the thread. The other keys
    // of p2 stay, so the same waiting turn is now the last part of an open thread.
    const Json p3 = with(with(p2, "scrolled", true), "history", twelveRows());
    const Layout o = reply(frame, p3);
    // The checks after this one are about the open thread, so a layout that stayed closed is
    // reported here under its own name.
    frame.check("pending.thread-open-is-really-open", o.has("threadScroll") && !o.threadRows.empty());
    const auto pending = o.threadRow("live.pending");
    const auto answer = o.threadRow("live.vesk");
    frame.check("pending.the-indicator-is-published-inside-the-open-thread-too", pending && answer);
    // The answer's row is in the layout while its text is still empty. The two rows share a top
    // left corner, so the answer appears where the indicator stood.
    frame.check("pending.thread-indicator-stands-where-the-answer-will-be",
                pending && answer && near(pending->minX(), answer->minX()) && near(pending->minY(), answer->minY()));
    // Measured against the height of the thread's document, which can be taller than the part on
    // screen.
    frame.check("pending.thread-indicator-stays-inside-the-document",
                pending && pending->minY() >= -0.01 && pending->maxY() <= o.threadDocH + 0.01);
    // threadRow gives a rectangle; the row itself is looked up here because the check needs its
    // text.
    const ThreadRow* row = rowKeyed(o, "live.pending");
    frame.check("pending.thread-indicator-carries-the-working-line", row && row->text == calendarLine);
    frame.check("pending.the-answer-retires-the-thread-indicator",
                !reply(frame, with(p3, "replyText", "Two things.")).threadRow("live.pending"));
    // The working line and the history stay in the payload and the flag alone is turned off, so a
    // line without the flag must not bring up the indicator.
    frame.check("pending.no-thread-indicator-without-the-flag",
                !reply(frame, with(p3, "pending", false)).threadRow("live.pending"));
}

} // namespace

// a and b differ in the pending flag, a and the layout of p2 in the working line. Keep the
// payloads one step apart, or the checks of what must not move lose their meaning.
void pendingAndWorkingChecks(Frame& frame) {
    const Json p1 = with(waiting(), "pending", true);
    const Json p2 = with(p1, "workingLine", calendarLine);
    const Layout a = reply(frame, p1);
    const Layout b = reply(frame, waiting());
    glyphChecks(frame, a, b);
    islandChecks(frame);
    typedLineChecks(frame, a, p2);
    openThreadChecks(frame, p2);
}

void workingMorphChecks(Frame& frame) {
    pendingThreadIndicatorChecks(frame);
    // Both layouts start from the resting island. Without that, the width kept from one line could
    // hide the difference from the other.
    const Layout s = thinkingFromRest(frame, {{"workingLine", "Checking your calendar"}});
    const Layout t = thinkingFromRest(frame, {{"workingLine", "Reading the Q3 planning thread and what changed since June"}});
    // Takes the larger of the left edge's shift and the change in width, so a bar that moves and
    // one that grows both count. The check asks for more than 8 points.
    const double distance = std::max(std::abs(t.bar.minX() - s.bar.minX()), std::abs(t.bar.width - s.bar.width));
    frame.check("working.replacing-the-line-really-is-a-blanking-sized-morph", distance > 8);
    const SurfaceState states[] = {SurfaceState::dormant, SurfaceState::hint,  SurfaceState::listening, SurfaceState::thinking,
                                   SurfaceState::reply,   SurfaceState::error, SurfaceState::notice,    SurfaceState::notif};
    bool keeps = Surface::morphKeepsContent(SurfaceState::thinking, SurfaceState::thinking);
    bool fades = true;
    // Thinking to thinking is the one pair left out, as it has to keep its content. A single other
    // state that kept it would turn the result false for good.
    for (SurfaceState from : states)
        if (from != SurfaceState::thinking) fades = fades && !Surface::morphKeepsContent(from, SurfaceState::thinking);
    frame.check("working.\u2026so-the-island-keeps-its-content-through-it", keeps);
    frame.check("working.a-real-state-change-still-fades-its-content-in", fades);
}

void viaChecks(Frame& frame) {
    const Json v = with(waiting(), "via", "Telegram");
    const Layout tagged = reply(frame, v);
    const Layout here = reply(frame, waiting());
    frame.check("via.live-turn-tag-published", tagged.has("transcriptVia"));
    frame.check("via.absent-for-a-turn-that-happened-here", !here.has("transcriptVia"));
    const auto bubble = tagged.control("transcript");
    const auto tag = tagged.control("transcriptVia");
    // The gap between tag and bubble is at least 10 points, less a hundredth for rounding, and the
    // tag is centred on the bubble to about half a point.
    frame.check("via.tag-sits-left-of-the-bubble-on-its-own-row",
                bubble && tag && bubble->minX() - 9.99 >= tag->maxX() && std::abs(tag->midY() - bubble->midY()) < 0.51);
    // A screen 580 points wide with the 200 point notch in its middle, 190 on either side. It
    // leaves little room beside a wide bubble.
    Geometry narrow;
    narrow.displayId = 0;
    narrow.notchX = 190;
    narrow.notchWidth = 200;
    narrow.notchHeight = 32;
    narrow.screen = {0, 0, 580, 720};
    narrow.isVirtual = false;
    std::string wide;
    // 24 repeats of 14 characters make a question of 336, enough to fill the row and push the tag
    // out.
    for (int i = 0; i < 24; ++i) wide += "wide question ";
    // Calls the engine directly because this layout needs the narrow geometry built above.
    const Layout full = LayoutEngine::compute(narrow, SurfaceState::reply, with(v, "transcript", wide), "", false, *frame.tokens,
                                              std::nullopt, false);
    frame.check("via.tag-dropped-rather-than-truncated-when-the-bubble-fills-the-row",
                full.has("transcript") && !full.has("transcriptVia"));
    // The tag has to fit into space that was free already: bubble, reply body and bar are compared
    // exactly with the same turn without a tag.
    frame.check("via.tag-never-moves-the-turn", tagged.control("transcript") == here.control("transcript") &&
                                                    tagged.control("replyBody") == here.control("replyBody") &&
                                                    tagged.bar == here.bar);
}

} // namespace notch::selfcheck
