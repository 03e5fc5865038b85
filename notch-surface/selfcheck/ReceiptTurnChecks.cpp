// The reply's receipt row and sent chip, which receipt the normal run draws and
// how its clock reads, the turn's thread viewport, and the windowed history.
#include "notch-surface/layout/HistoryWindow.h"
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/surface/Surface.h"

#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Font;
using platform::FontWeight;
using platform::Json;

void bubbleShapeChecks(Frame& frame) {
    frame.check("lab.bub4-is-shape-only-not-geometry",
                layoutFingerprint(replyLayout(frame, scene::with(scene::bubbleScene(), "_bub", 0))) ==
                    layoutFingerprint(replyLayout(frame, scene::with(scene::bubbleScene(), "_bub", 4))));
    // s sets all three keys and typo2 only _typo. The user fonts must be the 13.5 medium system
    // font, while the reply font must equal typo2's, which shows that _ufont and _bub leave the
    // reply alone. Fonts are compared by name.
    const TypoSpec s = TypoSpec::from({{"_typo", 2}, {"_ufont", 2}, {"_bub", 4}}, *frame.tokens);
    const TypoSpec typo2 = TypoSpec::from({{"_typo", 2}}, *frame.tokens);
    frame.check("lab.round3-base-is-sfpro-over-serif", s.user.name() == Font::system(13.5, FontWeight::medium).name() &&
                                                           s.histUser.name() == s.user.name() &&
                                                           s.reply.name() == typo2.reply.name());
}

// Derives the scenes from one base, so that a compared pair differs just in the keys under test:
// _sent 0, 1 and 2 pick the plain row, the clocked row and the chip, and production sets no _sent
// at all. Controls are looked up by name and may be absent, hence the presence test ahead of each
// dereference.
void receiptRowChecks(Frame& frame) {
    const Json sentA = scene::merged(scene::sentBase(), {{"actionReceipt", "Sent"}, {"_sent", 0}});
    const Json sentB = scene::merged(sentA, {{"_sent", 1}, {"_sentAt", "2:47pm"}});
    const Json production = scene::merged(scene::sentBase(), {{"actionReceipt", "Sent"}});
    const Json draftBase = scene::merged(scene::sentBase(), {{"draft", scene::draftObject()}});
    const Json sentC = scene::merged(draftBase, {{"actionReceipt", "Sent"}, {"_sent", 2}});
    const Json cardless = scene::merged(scene::sentBase(), {{"actionReceipt", "Sent"}, {"_sent", 2}});

    const Layout a = replyLayout(frame, sentA);
    auto aReceipt = a.control("receipt");
    auto aBody = a.control("replyBody");
    frame.check("lab.sentA-is-the-old-16pt-row", aReceipt && aReceipt->height == 16);
    // y grows downwards: the gap is the receipt's top minus the body's bottom, so a body ending at
    // 100 wants the row at 106, give or take 0.5.
    frame.check("lab.sentA-sits-6-under-the-body", aReceipt && aBody && near(aReceipt->y - maxY(*aBody), 6, 0.5));
    frame.check("lab.sentA-is-left-aligned", aReceipt && aBody && aReceipt->x == aBody->x);

    const Layout b = replyLayout(frame, sentB);
    auto bReceipt = b.control("receipt");
    auto prodReceipt = replyLayout(frame, production).control("receipt");
    // Passes as well when neither layout has the row; the sentB checks below are what demand that
    // it exists.
    frame.check("prod.receipt-is-SENT-B", (!prodReceipt && !bReceipt) || sameRect(prodReceipt, bReceipt));
    frame.check("prod.receipt-clock-format", Surface::clockStamp(Surface::fixtureClock()) == "2:47pm");
    frame.check("lab.sentB-row-is-taller-than-the-sans-row", bReceipt && aReceipt && bReceipt->height > aReceipt->height);
    // Font metrics can be fractional, so the box is rounded up first: 17.2 would need a row of at
    // least 18.
    frame.check("lab.sentB-row-fits-the-serif",
                bReceipt && std::ceil(frame.tokens->serifFont(13.5).metrics().boundingHeight) <= bReceipt->height);
    auto bBody = b.control("replyBody");
    frame.check("lab.sentB-takes-the-draft-cards-gap", bReceipt && bBody && near(bReceipt->y - maxY(*bBody), 12, 0.5));
    frame.check("lab.sentB-stays-left-aligned-full-width",
                bReceipt && aReceipt && bReceipt->x == aReceipt->x && bReceipt->width == aReceipt->width);

    const Layout c = replyLayout(frame, sentC);
    const Layout base = replyLayout(frame, draftBase);
    frame.check("lab.sentC-chip-is-exactly-the-send-button", sameRect(c.control("sentChip"), base.control("send")));
    frame.check("lab.sentC-replaces-send-and-edit", hasNone(c, {"send", "edit"}));
    frame.check("lab.sentC-publishes-no-separate-receipt", !c.has("receipt"));
    frame.check("lab.sentC-leaves-the-card-and-body-alone", sameOrBothAbsent(c, base, "draftCard") &&
                                                                sameOrBothAbsent(c, base, "draftPreview") &&
                                                                sameOrBothAbsent(c, base, "replyBody"));
    auto chip = c.control("sentChip");
    auto card = c.control("draftCard");
    frame.check("lab.sentC-chip-sits-inside-its-card", chip && card && chip->x >= card->x && chip->y >= card->y &&
                                                           maxX(*chip) <= maxX(*card) && maxY(*chip) <= maxY(*card));
    // With no draft there is no send button to replace, so _sent 2 must fall back to the 16 high
    // row of _sent 0.
    const Layout bare = replyLayout(frame, cardless);
    auto bareReceipt = bare.control("receipt");
    frame.check("lab.sentC-degrades-to-the-receipt-without-a-card",
                bareReceipt && bareReceipt->height == 16 && !bare.has("sentChip"));
    frame.check("lab.sent-copy-is-pinned", Tokens().str("send", "\u2191") != "Sent \u2713");
}

// Compares three pictures of a turn: absent, at rest and scrolled. At rest the transcript is a
// control of its own; scrolled, it vanishes along with replyBody, and the conversation becomes
// rows of one document seen through the threadScroll viewport.
void turnChecks(Frame& frame) {
    frame.check("lab.turn-absent-publishes-no-turn-chrome",
                hasNone(replyLayout(frame, scene::turnScene()), {"scrollGrab", "scrollTrack", "scrollThumb"}));
    const Layout resting = replyLayout(frame, scene::restingTurnScene());
    frame.check("prod.turn-at-rest-has-no-scroll-chrome", hasNone(resting, {"scrollGrab", "scrollTrack", "scrollThumb"}));
    auto transcript = resting.control("transcript");
    frame.check("prod.turn-keeps-its-top-pad", transcript && near(transcript->y, maxY(resting.notch) + 15, 0.6));
    frame.check("lab.turn-capH-caps-the-panel", resting.bar.height <= 360);
    // An oversized _capH shows that the setting cannot raise the panel above its ceiling of 600.
    frame.check("lab.turn-capH-can-never-exceed-maxBarH",
                replyLayout(frame, scene::with(scene::restingTurnScene(), "_capH", 9999)).bar.height <= 600);

    const Layout s = replyLayout(frame, scene::scrolledTurnScene());
    auto viewport = s.control("threadScroll");
    auto liveVesk = s.threadRow("live.vesk");
    frame.check("lab.turn-thread-viewport-covers-the-conversation",
                viewport && liveVesk && maxY(s.notch) <= viewport->y && viewport->height > 0 &&
                    maxY(*viewport) <= maxY(s.bar) + 0.01 && hasNone(s, {"transcript", "replyBody", "transcriptVia"}));
    frame.check("lab.turn-thread-viewport-bleeds-into-the-panel-padding", viewport && liveVesk && s.bar.x < viewport->x &&
                                                                              maxX(s.bar) > maxX(*viewport) &&
                                                                              near(viewport->width - liveVesk->width, 12, 0.6));

    // Counts the user and vesk rows, which must be the history plus the two live ones. Rows with
    // other key endings are left out of the count but still have to lie inside the document; 0.01
    // absorbs floating-point error.
    std::size_t turnRows = 0;
    bool inDocument = true;
    std::string lastKey;
    for (const auto& row : s.threadRows) {
        const auto& k = row.key;
        if (k.ends_with(".user") || k.ends_with(".vesk")) ++turnRows;
        inDocument = inDocument && row.rect.y >= -0.01 && maxY(row.rect) <= s.threadDocH + 0.01;
        lastKey = k;
    }
    frame.check("lab.turn-thread-document-holds-every-row", turnRows == scene::turnHistory().size() + 2 &&
                                                                lastKey == "live.vesk" && viewport &&
                                                                viewport->height <= s.threadDocH && inDocument);

    const Layout r = replyLayout(frame, scene::with(scene::scrolledTurnScene(), "scrolled", nullptr));
    // Stays false when the lift is 10 or less or the viewport is missing, so a scene that no
    // longer exercises the anchoring fails instead of passing unnoticed.
    bool anchored = false;
    if (s.threadLift > 10 && viewport) {
        auto liveUser = s.threadRow("live.user");
        auto restTranscript = r.control("transcript");
        // range is the farthest scroll offset. Row y is in document space, so at the bottom its
        // place in the panel is y + viewport y - range: with a document of 500, a viewport of 300
        // at 40 and a row at 430, that is 430 + 40 - 200 = 270. The resting transcript must land
        // there once moved down by the panel's growth.
        const double range = s.threadDocH - viewport->height;
        const double growth = s.bar.height - r.bar.height;
        anchored = liveUser && restTranscript && near(liveUser->y + viewport->y - range, restTranscript->y + growth, 0.01);
    }
    frame.check("lab.turn-a-short-conversation-bottom-anchors-to-the-same-picture", anchored);
    frame.check("lab.turn-scrolled-panel-is-taller-than-at-rest", r.bar.height < s.bar.height);
}

// Even indexes are user rows, odd ones vesk. emptyAt blanks one row's text, and -1 matches no
// index, so none is blank.
Json numberedRows(int count, int emptyAt) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({{"who", i % 2 ? "vesk" : "user"}, {"text", i == emptyAt ? std::string() : "row " + std::to_string(i)}});
    return rows;
}

// Of rows 0 to 7, row 5 is blank. A limit of 5 spans the newest five, 3 to 7, and the blank is
// dropped, leaving 3, 4, 6 and 7: four rows, with no refill from row 2. A limit beyond the list
// returns the seven rows with text.
bool windowKeepsTheNewest() {
    const Json rows = numberedRows(8, 5);
    auto text = [](const platform::Json* row) {
        auto it = row->find("text");
        return it != row->end() && it->is_string() ? it->get<std::string>() : std::string("(none)");
    };
    auto window = LayoutEngine::histWindow(rows, 5);
    if (window.size() != 4) return false;
    if (text(window.front()) != "row 3" || text(window.back()) != "row 7") return false;
    for (const auto* row : window)
        if (text(row).empty()) return false;
    return LayoutEngine::histWindow(rows, 104'000).size() == 7;
}

} // namespace

void receiptAndTurnChecks(Frame& frame) {
    bubbleShapeChecks(frame);
    receiptRowChecks(frame);
    turnChecks(frame);
}

void historyWindowChecks(Frame& frame) {
    frame.check("prod.hist-window-keeps-the-newest-rows-and-sheds-empties", windowKeepsTheNewest());
    // Indexes run from 0 to 1199, and 1199 is odd, so the last row is a vesk one and the history
    // has no row for a key with 1200.
    const Layout deep = replyLayout(frame, scene::with(scene::scrolledTurnScene(), "history", numberedRows(1'200, -1)));
    // The thread lays out every row up to the draw cap, far past a thousand.
    frame.check("prod.scrollback-measures-past-the-old-thousand-row-wall",
                deep.threadRow("hist.1199.vesk") && !deep.threadRow("hist.1200.user"));
    frame.check("prod.deep-scrollback-still-fits-the-ceiling", deep.bar.height <= 600);
    auto viewport = deep.control("threadScroll");
    frame.check("prod.deep-scrollback-makes-a-document-taller-than-its-window",
                4 * (viewport ? viewport->height : 0.0) < deep.threadDocH);
}

} // namespace notch::selfcheck
