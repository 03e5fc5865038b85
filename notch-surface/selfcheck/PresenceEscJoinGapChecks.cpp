// The later design rounds the lab keys select: the user bubble's presence
// levels, the escape hint's rounds, the join button's treatments and
// alignment, the message cap and the extra gap above the reply.
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/EscHint.h"
#include "notch-surface/wire/EscKeycap.h"
#include "notch-surface/wire/LabKeys.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::FontWeight;
using platform::Json;
using platform::Rect;

// Only the "_esc" key differs between rounds, so whatever two of these layouts disagree on comes
// from the hint's round and not from the turn beneath it.
Layout escRound(const Frame& frame, int round) {
    return replyLayout(frame, scene::with(scene::restingTurnScene(), "_esc", round));
}

// Edges are inclusive and there is no tolerance: a rect equal to the outer one passes, and one
// that sticks out by a fraction fails.
bool contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && maxX(inner) <= maxX(outer) && maxY(inner) <= maxY(outer);
}

// Each round is laid out afresh and read through its published controls. A control that is missing
// makes its check fail, because the optionals are tested before they are read.
void escapeRounds3To5(Frame& frame) {
    for (int v : {3, 4, 5}) {
        const Layout l = escRound(frame, v);
        const std::string prefix = "lab.esc" + std::to_string(v);
        frame.check(prefix + "-has-no-keycap-box", !l.has("escChip"));
        auto label = l.control("escLabel");
        // The shoulder is the strip to the right of the notch: the label must end no lower than
        // the notch, start strictly past its right edge and stay within the bar.
        frame.check(prefix + "-labels-the-shoulder",
                    label && maxY(l.notch) >= maxY(*label) && maxX(l.notch) < label->x && maxX(l.bar) >= maxX(*label));
        // Round 3 draws key and tail as a single run, so a separate key control would be wrong
        // there. Rounds 4 and 5 split them, and the tail must start at or after the key's right
        // edge.
        if (v == 3) {
            frame.check("lab.esc3-is-one-run", !l.has("escKey"));
        } else {
            auto key = l.control("escKey");
            frame.check(prefix + "-key-precedes-its-tail", key && label && label->x >= maxX(*key) && !intersects(*key, *label));
        }
    }
    // Round 4 reads the hint's own copy: the key and its tail as the tokens give them.
    const Tokens plain;
    // The tokens above are default-built, so their key and tail have to equal the fallbacks. The
    // layout then shows that round 4 really publishes both halves.
    const Layout round4 = escRound(frame, 4);
    frame.check("lab.esc-round4-copy-is-pinned", EscHint::key(plain) == EscHint::keyFallback &&
                                                     EscHint::tail(plain) == EscHint::tailFallback &&
                                                     hasAll(round4, {"escKey", "escLabel"}));
}

Layout joinTreatment(const Frame& frame, int v) { return notifLayout(frame, scene::with(scene::joinScene(), "_join", v)); }

// The first loop holds the rules the three treatments share; the blocks after it test what sets
// each one apart. Treatment 3's message is kept because treatment 4 is measured against its width.
void joinTreatments3To5(Frame& frame) {
    for (int v : {3, 4, 5}) {
        const Layout l = joinTreatment(frame, v);
        const std::string prefix = "lab.join" + std::to_string(v);
        auto join = l.control("notifJoin");
        auto meta = l.control("notifMeta");
        // The failure is recorded under the same name the passing path uses, so the check appears
        // once per treatment either way. Skipping the rest keeps the geometry below from reading
        // an empty optional.
        if (!join || !meta) {
            frame.check(prefix + "-has-a-button-and-a-meta-line", false);
            continue;
        }
        frame.check(prefix + "-has-a-button-and-a-meta-line", !l.has("notifLink"));
        // The card is shrunk by 2 on every side, so a button that merely touches the border fails.
        // A bar 300 wide at x 10 gives an inner rect from 12 to 308.
        const Rect inner{l.bar.x + 2, l.bar.y + 2, l.bar.width - 4, l.bar.height - 4};
        frame.check(prefix + "-button-is-inside-its-card", contains(inner, *join));
        auto message = l.control("notifMessage");
        // The meta line is known to exist here, but the message may be absent, and an absent
        // message cannot be overlapped, so it passes.
        frame.check(prefix + "-never-overlaps-the-text", !intersects(*join, *meta) && !(message && intersects(*join, *message)));
    }
    const Layout l3 = joinTreatment(frame, 3);
    auto join3 = l3.control("notifJoin");
    auto message3 = l3.control("notifMessage");
    // Widths may differ by rounding, hence the 0.6, but the left edges must be exactly equal.
    frame.check("lab.join3-bar-spans-the-content-width",
                join3 && message3 && near(join3->width, message3->width, 0.6) && join3->x == message3->x);

    const Layout l4 = joinTreatment(frame, 4);
    auto join = l4.control("notifJoin");
    auto who = l4.control("notifWho");
    auto meta = l4.control("notifMeta");
    auto message = l4.control("notifMessage");
    if (!join || !who || !meta || !message) {
        frame.check("lab.join4-button-is-centred-on-the-whole-text-block", false);
    } else {
        // The text block runs from the top of the who line to the bottom of the meta line. With
        // who at 40 and meta ending at 100 the centre is 70, and the button's middle must lie
        // within 1.5 of it.
        frame.check("lab.join4-button-is-centred-on-the-whole-text-block", near(midY(*join), (who->y + maxY(*meta)) / 2, 1.5));
        // The button stands to the right of the text with at least 14 between them. The message
        // must also be narrower than in treatment 3, where the button takes no width from it.
        frame.check("lab.join4-text-column-is-narrowed-with-a-real-gutter",
                    join->x - 14 >= maxX(*message) && message3 && message->width < message3->width);
    }
    const Layout l5 = joinTreatment(frame, 5);
    auto join5 = l5.control("notifJoin");
    auto message5 = l5.control("notifMessage");
    // Button and message are each compared with the bar's middle, not with each other, so both
    // being off by the same amount still fails.
    frame.check("lab.join5-everything-centres-on-one-axis",
                join5 && message5 && near(midX(*join5), midX(l5.bar), 0.6) && near(midX(*message5), midX(l5.bar), 0.6));
}

// What one keycap treatment published, held past its loop turn so the three treatments can be
// compared afterwards.
struct KeycapRects {
    Rect key, label, unit;
};

bool sameRects(const KeycapRects& a, const KeycapRects& b) {
    return sameRect(a.key, b.key) && sameRect(a.label, b.label) && sameRect(a.unit, b.unit);
}

// Treatments 6, 7 and 8 may differ in paint only. Each is first measured on its own, then their
// rects are compared, and last the paint table is read without any layout.
void escapeRound5(Frame& frame) {
    // The expected sizes and baselines below are computed from these two fonts, so they must stay
    // the ones the layout uses for the keycap and its tail.
    const platform::Font glyph = frame.tokens->uiFont(10.5, FontWeight::medium);
    const platform::Font tail = frame.tokens->uiFont(11, FontWeight::regular);
    const auto g = glyph.metrics();
    std::optional<KeycapRects> kept[3];
    for (int v : {6, 7, 8}) {
        const Layout l = escRound(frame, v);
        const std::string prefix = "lab.esc" + std::to_string(v);
        auto key = l.control("escKey");
        auto label = l.control("escLabel");
        auto unit = l.control("escUnit");
        if (!key || !label || !unit) {
            frame.check(prefix + "-publishes-a-keycap-a-tail-and-a-unit", false);
            continue;
        }
        frame.check(prefix + "-publishes-a-keycap-a-tail-and-a-unit", !l.has("escChip"));
        // Modes 6, 7 and 8 fill slots 0, 1 and 2. A treatment that published too little leaves its
        // slot empty, which the comparison after the loop treats as a failure.
        kept[v - 6] = KeycapRects{*key, *label, *unit};
        frame.check(prefix + "-stays-in-the-right-shoulder",
                    maxY(l.notch) >= maxY(*unit) && maxX(l.notch) < unit->x && maxX(l.bar) >= maxX(*unit));
        // The cap leaves 4 on each side of the glyphs, and its height is rounded to a whole
        // number: an x-height of 5.4 gives 12.4, so 12.
        frame.check(prefix + "-keycap-hugs-its-glyph", near(key->width, EscKeycap::glyphWidth(glyph, "esc") + 8, 0.01) &&
                                                           near(key->height, std::round(g.xHeight + 7), 0.01));
        // Y grows downwards, so the baseline is the glyph frame's top plus the ascender and the
        // ink starts one x-height above it. For an x-height of 5.4 in a cap of 12, 6.6 is left
        // over, 3.3 above and 3.3 below. Rounding the height moves each side by at most 0.25 from
        // 3.5, well inside the 0.5 allowed.
        const Rect frameOfGlyph = EscKeycap::glyphFrame(*key, glyph);
        const double baseline = frameOfGlyph.y + g.ascender;
        const double inkTop = baseline - g.xHeight;
        const double above = inkTop - key->y;
        const double below = maxY(*key) - baseline;
        frame.check(prefix + "-glyph-ink-is-centred-in-the-cap", near(above, below, 0.01) && near(above, 3.5, 0.5));
        // The label's rect starts 3 past the cap, so a key ending at 400 puts it at 403. The unit
        // spans exactly from the key's left to the label's right and must cover the taller of the
        // two.
        frame.check(prefix + "-keycap-and-tail-are-one-locked-unit",
                    near(label->x + 2, maxX(*key) + 5, 0.01) && near(unit->x, key->x, 0.01) &&
                        near(maxX(*unit), maxX(*label), 0.01) && std::min(key->y, label->y) >= unit->y &&
                        std::max(maxY(*key), maxY(*label)) <= maxY(*unit));
        // Key and tail have different font sizes, so equal tops would not line the words up; the
        // two baselines are compared instead.
        frame.check(prefix + "-keycap-sits-on-the-tails-baseline", near(baseline, label->y + tail.metrics().ascender, 0.01));
    }
    // All three slots must be filled before any is dereferenced. Comparing 6 with 7 and 7 with 8
    // is enough to tie 6 to 8.
    if (!kept[0] || !kept[1] || !kept[2]) {
        frame.check("lab.esc-round5-treatments-share-one-geometry", false);
    } else {
        frame.check("lab.esc-round5-treatments-share-one-geometry",
                    sameRects(*kept[0], *kept[1]) && sameRects(*kept[1], *kept[2]));
    }
    // Slot 0 stands for all three, whose rects were just compared. The last term asks that a cap
    // 30 wide would leave more than 4 beside the glyphs: a glyph width of 17 would leave 6.5.
    const double glyphW = EscKeycap::glyphWidth(glyph, "esc");
    frame.check("lab.esc-round5-keycap-is-tighter-than-round-3",
                kept[0] && kept[0]->key.width < 30 && kept[0]->key.height < 16 && (30 - glyphW) / 2 > 4);
    // Bordered, filled and lit: three different paints on the one geometry, none chromeless.
    bool distinct = true;
    for (int mode : {6, 7, 8}) distinct = distinct && !EscKeycap::isChromeless(mode);
    // Each mode has either a border or a fill, not both. Modes 7 and 8 are both fills, so their
    // colours must differ or the two would look the same.
    distinct = distinct && EscKeycap::border(6) && !EscKeycap::fill(6) && EscKeycap::fill(7) && !EscKeycap::border(7) &&
               EscKeycap::fill(8) && !EscKeycap::border(8) && EscKeycap::fill(7) != EscKeycap::fill(8);
    frame.check("lab.esc-round5-paint-table", distinct);
}

// The same card is laid out with the button at the top, centre and bottom. The text lines are read
// from the top variant alone and serve as the reference for all three, which is why the message is
// also checked for staying put.
void joinAlignmentChecks(Frame& frame) {
    const Layout top = j5Layout(frame, 0, 130);
    const Layout centre = j5Layout(frame, 1, 130);
    const Layout bottom = j5Layout(frame, 2, 130);
    auto who = top.control("notifWho");
    auto meta = top.control("notifMeta");
    auto t = top.control("notifJoin");
    auto c = centre.control("notifJoin");
    auto b = bottom.control("notifJoin");
    if (!who || !meta || !t || !c || !b) {
        frame.check("lab.join-align-variants-are-three-distinct-rects", false);
    } else {
        frame.check("lab.join-align-top-is-level-with-the-first-line", near(t->y, who->y, 0.6));
        frame.check("lab.join-align-centre-is-centred-on-the-block", near(midY(*c), (who->y + maxY(*meta)) / 2, 1.5));
        frame.check("lab.join-align-bottom-is-level-with-the-last-line", near(maxY(*b), maxY(*meta), 0.6));
        // Each step must be larger than 6, which puts the bottom button more than 12 below the top
        // one.
        frame.check("lab.join-align-variants-are-three-distinct-rects", c->y - 6 > t->y && b->y - 6 > c->y);
        frame.check("lab.join-align-moves-only-the-button",
                    t->x == c->x && c->x == b->x && t->width == c->width && c->width == b->width && t->height == c->height &&
                        c->height == b->height && sameOrBothAbsent(top, centre, "notifMessage") &&
                        sameOrBothAbsent(centre, bottom, "notifMessage"));
    }
    // A one-line card leaves the button the least room to travel, so here only the order and a
    // total travel of more than 12 are required, not a minimum for each step.
    std::optional<Rect> oneLine[3];
    for (int align : {0, 1, 2})
        oneLine[align] = notifLayout(frame, scene::with(scene::oneLineMeetingCard(), "_joinAlign", align)).control("notifJoin");
    frame.check("lab.join-align-still-differs-on-a-one-line-card",
                oneLine[0] && oneLine[1] && oneLine[2] && oneLine[2]->y - oneLine[0]->y > 12 && oneLine[0]->y < oneLine[1]->y &&
                    oneLine[1]->y < oneLine[2]->y);
    // With no alignment given, the button must land exactly where alignment 1 puts it. This line
    // also accepts both being absent; that case has already failed above.
    auto byDefault = j5Layout(frame, std::nullopt, 130).control("notifJoin");
    frame.check("lab.join-align-default-is-round-4s-centred-card", (!byDefault && !c) || sameRect(byDefault, c));
}

void messageCapAndGapChecks(Frame& frame) {
    // The payload names no cap, so the height comes from the default. The text has to be long
    // enough to reach the cap, or its own height would be measured instead.
    auto message = notifLayout(frame, {{"who", "Vesk"}, {"message", scene::longMeetingText()}, {"link", "x"}, {"_join", 4}})
                       .control("notifMessage");
    frame.check("lab.msgCap-default-is-productions-60", message && message->height == 60);

    const Json base = scene::restingTurnScene();
    const Layout plain = replyLayout(frame, base);
    auto transcript = plain.control("transcript");
    auto body = plain.control("replyBody");
    // The picked gap is the one the layout draws with no lab gap, in the normal run too.
    const Layout normal = normalLayout(frame, base);
    auto normalTranscript = normal.control("transcript");
    auto normalBody = normal.control("replyBody");
    frame.check("prod.gap-default-is-the-picked-22pt",
                normalTranscript && normalBody && near(normalBody->y - maxY(*normalTranscript), 22, 0.01));
    // Without the two baseline rects there is nothing to compare the gap variants with, so one
    // failure is recorded and the variants are skipped.
    if (!transcript || !body) {
        frame.check("lab.gap-default-measures-exactly-turnGap", false);
    } else {
        frame.check("lab.gap-default-measures-exactly-turnGap", near(body->y - maxY(*transcript), 22, 0.01));
        for (int g : {8, 16}) {
            const Layout l = replyLayout(frame, scene::with(base, "_gap", g));
            auto t = l.control("transcript");
            auto r = l.control("replyBody");
            const std::string prefix = "lab.gap-" + std::to_string(g);
            if (!t || !r) {
                frame.check(prefix + "-adds-exactly-that", false);
                continue;
            }
            // The lab gap is added to the default 22 and does not replace it: 8 gives 30 and 16
            // gives 38.
            frame.check(prefix + "-adds-exactly-that", near(r->y - maxY(*t), g + 22, 0.01));
            // The transcript keeps its rect, and the reply slides down by the gap without changing
            // size.
            frame.check(prefix + "-moves-only-the-reply-and-by-exactly-that",
                        sameRect(t, transcript) && near(r->y, body->y + g, 0.01) && r->width == body->width &&
                            r->height == body->height);
        }
    }
    // The range is 0 to 40. NaN needs its own case because every ordered comparison with it is
    // false, so a plain clamp could let it through into the layout.
    frame.check("lab.gap-clamps-a-hostile-value", labGap({{"_gap", 9999}}) == 40 && labGap({{"_gap", -50}}) == 0 &&
                                                      labGap({{"_gap", std::numeric_limits<double>::quiet_NaN()}}) == 0);
}

} // namespace

// Levels are compared by the alpha of their fill over the same white and teal, so the check
// survives a change of palette. Only the ring level may return a border.
void presenceChecks(Frame& frame) {
    const platform::Color teal = frame.tokens->teal;
    frame.check("lab.presence-B-is-brighter-than-A",
                BubblePresence::fill(2, whiteFill, teal).alpha > BubblePresence::fill(1, whiteFill, teal).alpha);
    frame.check("lab.presence-ring-is-the-accent-variant", BubblePresence::border(4, teal).has_value() &&
                                                               !BubblePresence::border(1, teal) &&
                                                               !BubblePresence::border(2, teal));
}

void escapeRoundAndJoinTreatmentChecks(Frame& frame) {
    escapeRounds3To5(frame);
    joinTreatments3To5(frame);
}

// Each group builds its own layouts and hands nothing to the next, so the order here decides only
// the order of the recorded results.
void keycapAlignCapAndGapChecks(Frame& frame) {
    escapeRound5(frame);
    joinAlignmentChecks(frame);
    messageCapAndGapChecks(frame);
}

} // namespace notch::selfcheck
