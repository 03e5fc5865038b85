// The thread window: at rest the history moves nothing and builds no
// scrollback; scrolled back it opens a fixed 240-point window over one document
// that ends at the live exchange; short displays shrink it or open none.
#include "notch-surface/selfcheck/DraftBuilders.h"
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/wire/DecimalText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

const std::string pricingQuestion = "Where did we land on the pricing page?";
const std::string pricingAnswer = "It went back to marketing for one more pass on the page copy."; // 61 bytes

// Thirty rows make fifteen exchanges that start with the user and end with vesk, so the live user
// row follows a vesk row.
Json thirtyItems() {
    Json rows = Json::array();
    for (int i = 0; i < 30; ++i)
        rows.push_back({{"who", i % 2 ? "vesk" : "user"}, {"text", i % 2 ? pricingAnswer : pricingQuestion}});
    return rows;
}

bool sameBar(const Layout& a, const Layout& b) { return sameRect(a.bar, b.bar); }

// The payloads differ by one step at a time: `b` is the bare turn, `h` adds history and `s` adds
// the scrolled flag. `base`, `hist` and `scr` are their layouts in that order, so comparing
// neighbours isolates what one step changes.
struct Scenes {
    Json b, h, s;
    Layout base, hist, scr;
};

void restingChecks(Frame& frame, const Scenes& x) {
    frame.check("turn.at-rest-history-does-not-move-the-live-turn", sameBar(x.hist, x.base) &&
                                                                        x.hist.replyNeedsScroll == x.base.replyNeedsScroll &&
                                                                        sameControlsOutsideHistory(x.hist, x.base));
    frame.check("turn.at-rest-builds-no-scrollback",
                !x.hist.has("threadScroll") && x.hist.threadRows.empty() && x.hist.threadDocH == 0 && noHistoryKeys(x.hist));
    frame.check("turn.the-live-turn-stays-inside-the-panel", insideThePanel(x.hist, {"transcript", "replyBody", "typeField"}));
}

void openingChecks(Frame& frame, const Scenes& x) {
    // The checks below refer to these names by index, so the order here must stay in step with
    // them.
    const char* names[] = {
        "turn.opening-the-thread-opens-a-bounded-window",       "turn.the-window-is-fixed-and-the-document-is-what-grows",
        "turn.the-bottom-of-the-scroll-is-the-resting-picture", "turn.the-document-ends-at-its-newest-row",
        "turn.the-scrollback-breathes-like-the-live-turn",      "turn.a-scrollback-exchange-is-spaced-exactly-like-the-live-one"};
    auto u = x.scr.threadRow("live.user");
    auto a = x.scr.threadRow("live.vesk");
    auto ts = x.scr.control("threadScroll");
    auto histTranscript = x.hist.control("transcript");
    auto histBody = x.hist.control("replyBody");
    // All six names are recorded as failed when a needed rectangle is missing, and the code after
    // this can read the optionals freely.
    if (!u || !a || !ts || !histTranscript || !histBody) {
        for (const char* name : names) frame.check(name, false);
        return;
    }
    // `d` is how far the panel grew on opening and `e` is the span of the resting exchange, from
    // the transcript's top to the reply's bottom. The window takes over that span plus the growth,
    // so with 240 and 100 it must be 340 high.
    const double d = x.scr.bar.height - x.hist.bar.height;
    const double e = maxY(*histBody) - histTranscript->y;
    const auto rows = exchangeRows(x.scr);
    // The 30 history rows and the 2 live ones make 32. The resting transcript and reply controls
    // must be gone, as the document now holds them as rows.
    frame.check(names[0], rows.size() == 32 && d > 0 && maxY(x.scr.notch) <= ts->y && maxY(*ts) <= maxY(x.scr.bar) + 0.01 &&
                              std::abs(ts->height - (d + e)) < 0.01 && hasNone(x.scr, {"transcript", "replyBody"}));
    bool drawable = true;
    for (const auto& row : x.scr.threadRows)
        if (row.key.starts_with("hist.")) drawable = drawable && row.rect.height > 0 && std::isfinite(row.rect.height);
    frame.check(names[1], std::abs(ts->height - (d + e)) < 0.01 && std::abs(d - 240) < 0.01 && ts->height < x.scr.threadDocH &&
                              drawable && x.scr.bar.height <= 600);
    // `m` is the offset at the bottom of the scroll, so a row at document y appears in the panel
    // at y - m + ts->y. With a document of 1500, a window of 340 at 60 and a row at 1200, that is
    // 1200 - 1160 + 60 = 100. The live rows must land where they rested, shifted by the growth.
    const double m = x.scr.threadDocH - ts->height;
    frame.check(names[2], std::abs(u->y - m + ts->y - (histTranscript->y + d)) < 0.01 &&
                              std::abs(a->y - m + ts->y - (histBody->y + d)) < 0.01 && u->width == histTranscript->width &&
                              u->height == histTranscript->height && a->width == histBody->width &&
                              a->height >= histBody->height - 0.01);
    // With no rows the tail is -1, which fails the check for a tail of at least 0.
    const double tail =
        x.scr.threadRows.size() ? x.scr.threadDocH - maxY(x.scr.threadRows[x.scr.threadRows.size() - 1].rect) : -1;
    frame.check(names[3], tail >= 0 && tail <= 40.01);
    // The two flags make sure that both kinds of neighbour occurred; otherwise `breathes` would
    // stay true without a gap having been measured.
    bool userThenVesk = false, veskThenUser = false, breathes = true;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        // From the bottom of one row to the top of the next: at least 22 from user to vesk and 30
        // from vesk to user, with 0.01 allowed for rounding.
        const double gap = rows[i + 1].rect.y - maxY(rows[i].rect);
        if (rows[i].who == "user" && rows[i + 1].who == "vesk") {
            userThenVesk = true;
            breathes = breathes && gap >= 21.99;
        } else if (rows[i].who == "vesk" && rows[i + 1].who == "user") {
            veskThenUser = true;
            breathes = breathes && gap > 22.01 && gap >= 29.99;
        }
    }
    frame.check(names[4], breathes && userThenVesk && veskThenUser);
    // Finds the first vesk row and the last user row before it. If vesk came first, `u1` stays
    // null and the check fails.
    const ThreadRow* a1 = nullptr;
    const ThreadRow* u1 = nullptr;
    for (const auto& row : rows) {
        if (row.who == "vesk") {
            a1 = &row;
            break;
        }
        if (row.who == "user") u1 = &row;
    }
    frame.check(names[5], a1 && u1 && std::abs((a1->rect.y - maxY(u1->rect)) - (a->y - maxY(*u))) < 0.01);
}

void longReplyAndCeilingChecks(Frame& frame, const Scenes& x) {
    std::string walk;
    for (int i = 0; i < 24; ++i)
        walk +=
            "The walkthrough with Dana moved from Tuesday morning to Thursday at 3 pm so design can finish the new flows first. ";
    const Json r = scene::with(x.s, "replyText", walk);
    const Layout lr = replyLayout(frame, r);
    // The same long reply with the scrolled flag nulled, to compare its clamped body at rest with
    // the full row in the document.
    const Layout lrRest = replyLayout(frame, scene::with(r, "scrolled", nullptr));
    auto live = lr.threadRow("live.vesk");
    auto restBody = lrRest.control("replyBody");
    const double liveH = live ? live->height : 0;
    // The live row must be over 20 points taller than the resting body and end exactly at the
    // document's end. At rest the reply scrolls by itself; in the thread it does not, since the
    // document scrolls instead.
    frame.check("turn.a-long-reply-is-whole-in-the-document-and-clamped-at-rest",
                liveH > (restBody ? restBody->height : 0) + 20 && live && std::abs(maxY(*live) - lr.threadDocH) < 0.01 &&
                    lrRest.replyNeedsScroll && !lr.replyNeedsScroll);
    // The window the panel grants: the scrolled panel's growth over the resting one.
    frame.check("turn.the-thread-window-is-the-approved-240",
                x.scr.has("threadScroll") && std::abs(x.scr.bar.height - x.hist.bar.height - 240) < 0.01);
    // With a growth of 240 this holds while the resting panel is at most 480 high, as 480 + 240 =
    // 720 = 1.5 * 480.
    frame.check("turn.entering-scrollback-grows-the-panel-by-half-again", x.scr.bar.height >= 1.5 * x.hist.bar.height);
    frame.check("turn.leaving-scrollback-restores-the-resting-panel",
                x.scr.has("threadScroll") && !x.hist.has("threadScroll") && sameBar(x.hist, x.base) && x.hist.threadDocH == 0);
    frame.check("turn.the-grown-panel-respects-every-ceiling", x.scr.bar.height <= 600.01 &&
                                                                   x.scr.bar.height <= x.scr.windowSize.height - 8 + 0.01 &&
                                                                   x.scr.bar.height <= 608.85);
}

void shortDisplayChecks(Frame& frame, const Scenes& x) {
    auto window = [&](double h) { return threadWindowAt(frame, x.h, x.s, h); };
    const double heights[] = {982, 800, 745, 640};
    // By the rule swept below, 982 gives 600 - 360 = 240 and 800 gives 496 - 360 = 136. At 745 the
    // room is 461 - 360 = 101 and at 640 it is 36, both under the floor of 130, so the grant is 0.
    const double expected[] = {240, 136, 0, 0};
    Json granted = Json::array();
    bool real = true;
    for (int i = 0; i < 4; ++i) {
        const double w = window(heights[i]);
        granted.push_back(rounded(w, 1));
        real = real && std::abs(w - expected[i]) <= 0.01;
    }
    frame.note("turn.short-display-table", {{"displays", {982, 800, 745, 640}}, {"granted", granted}, {"floor", 130}});
    // On a shorter display the window gives way instead of pushing the panel off it.
    frame.check("turn.a-short-display-shrinks-the-window-instead-of-overflowing",
                window(800) > 0 && window(800) < window(982) && window(745) == 0);
    frame.check("turn.the-full-window-fits-on-a-real-display", std::abs(window(982) - 240) < 0.01);
    frame.check("turn.short-displays-get-a-real-window-or-none-at-all", real);
    frame.check("turn.the-owners-display-still-grants-the-whole-240", std::abs(window(982) - 240) < 0.01);

    bool none = true;
    // All three heights lie below the gate. Both layouts are made on the same short geometry, so
    // the scrolled one is compared with rest on that display and not with the full-size scenes.
    for (double h : {745.0, 640.0, 500.0}) {
        const Geometry geo = screenHeightGeometry(frame, h);
        const Layout s = replyOn(frame, geo, x.s, std::string());
        const Layout rest = replyOn(frame, geo, x.h, std::string());
        none = none && !s.has("threadScroll") && s.threadRows.empty() && s.threadDocH == 0 && sameBar(s, rest) &&
               sameOrBothAbsent(s, rest, "replyBody") && sameOrBothAbsent(s, rest, "transcript");
    }
    frame.check("turn.a-display-too-short-for-a-reading-window-opens-none", none);

    bool oneExpression = true;
    for (double h : {400, 500, 600, 640, 700, 745, 789, 790, 791, 800, 900, 967, 982, 1200, 1600, 2400}) {
        // The tightest of three limits on the panel's height, less 360. From a height of 968
        // upward the 600 limit rules and the room stays at 240.
        const double room = std::min(std::floor(0.62 * h), std::min(std::min(h, 640.0) - 8, 600.0)) - 360;
        const bool open = room >= 130;
        const double want = open ? std::min(240.0, room) : 0;
        const double got = window(h);
        // The size and the open state are compared separately, and the sweep stops at the first
        // mismatch after noting its height and both values.
        if (std::abs(want - got) > 0.01 || (got > 0) != open) {
            frame.note("turn.grant-sweep-first-bad",
                       {{"case", "screenH=" + tenths(h) + " want=" + tenths(want) + " got=" + tenths(got)}});
            oneExpression = false;
            break;
        }
    }
    frame.check("turn.the-gate-and-the-granted-window-are-one-expression", oneExpression);
    // The flooring puts the edge between these two: 0.62 * 790 = 489.8 leaves 489 - 360 = 129, one
    // short, while 0.62 * 791 = 490.42 leaves 490 - 360 = 130.
    const double at791 = window(791);
    frame.check("turn.the-window-floor-closes-at-790-and-opens-at-791",
                window(790) == 0 && at791 >= 130 && std::abs(at791 - 130) <= 0.01);
    auto u = x.scr.threadRow("hist.0.user");
    auto v = x.scr.threadRow("hist.1.vesk");
    if (u && v) {
        // A whole exchange is the user row, a gap of 22 and the vesk row; above it come the
        // previous vesk row and a gap of 30. The gaps take 52 of the 130, so the user row plus
        // twice the vesk row may use at most 78.
        const double whole = u->height + 22 + v->height;
        const double above = v->height + 30;
        frame.note("turn.floor-derivation", {{"userBubbleH", rounded(u->height, 1)},
                                             {"veskRowH", rounded(v->height, 1)},
                                             {"wholeExchange", rounded(whole, 1)},
                                             {"tailAbove", rounded(above, 1)},
                                             {"floor", 130}});
        frame.check("turn.the-smallest-window-the-gate-opens-still-holds-a-whole-exchange", whole + above <= 130);
    } else {
        frame.check("turn.the-smallest-window-the-gate-opens-still-holds-a-whole-exchange", false);
    }
}

void noHistoryCheck(Frame& frame, const Scenes& x) {
    // Absent history and an empty list must behave alike: the scrolled flag alone opens nothing
    // and the panel stays as in the bare turn.
    bool none = true;
    for (const Json& p :
         {scene::with(x.b, "scrolled", true), scene::merged(x.b, {{"scrolled", true}, {"history", Json::array()}})}) {
        const Layout l = replyLayout(frame, p);
        none = none && sameBar(l, x.base) && sameOrBothAbsent(l, x.base, "replyBody") && !l.has("threadScroll") &&
               l.threadRows.empty() && l.threadDocH == 0;
    }
    frame.check("turn.no-history-means-no-window", none);
}

} // namespace

// Each payload extends the one before, so they are built in this order. The layouts are made once
// and handed on as const, so the sections can't affect one another through them.
void threadWindowChecks(Frame& frame) {
    Scenes x;
    x.b = scene::turnScene();
    x.h = scene::with(x.b, "history", thirtyItems());
    x.s = scene::with(x.h, "scrolled", true);
    x.base = replyLayout(frame, x.b);
    x.hist = replyLayout(frame, x.h);
    x.scr = replyLayout(frame, x.s);
    restingChecks(frame, x);
    openingChecks(frame, x);
    longReplyAndCeilingChecks(frame, x);
    shortDisplayChecks(frame, x);
    noHistoryCheck(frame, x);
}

} // namespace notch::selfcheck
