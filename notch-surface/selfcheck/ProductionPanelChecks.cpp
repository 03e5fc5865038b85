// The reply panel of the normal run at its production values (typography,
// width, entry row, send disc, keycap), and the first lab keys.
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/selfcheck/Probes.h"

#include <string>

namespace notch::selfcheck {

namespace {

using platform::Font;
using platform::FontWeight;
using platform::Json;

void defaultTypographyChecks(Frame& frame) {
    // An empty object carries no overrides, so these checks read the defaults that the tokens
    // give.
    const TypoSpec s = TypoSpec::from(Json::object(), *frame.tokens);
    frame.check("prod.vesk-is-the-native-face-14-with-markdown", s.reply.pointSize() == 14 && !s.replyIsSerif && s.markdown);
    frame.check("prod.user-is-sf-pro-13_5-medium",
                s.user.pointSize() == 13.5 && s.user.name() == Font::system(13.5, FontWeight::medium).name());
    frame.check("prod.scrollback-matches-the-live-turn",
                s.histVesk.name() == s.reply.name() && s.histVesk.pointSize() == s.reply.pointSize() &&
                    s.histUser.name() == s.user.name() && s.histUser.pointSize() == s.user.pointSize() && !s.histUserFixedInsetY);
    // Alphas are compared for exact equality between scrollback and live turn; the reply's own
    // alpha has a floor of 0.99.
    frame.check("prod.nothing-is-dimmed", s.histVeskColor.alpha == s.replyColor.alpha &&
                                              s.histUserColor.alpha == s.userColor.alpha && s.replyColor.alpha >= 0.99);
}

bool heightIs(const Layout& layout, const char* key, double height) {
    auto rect = layout.control(key);
    // An absent control fails, and the height must match exactly, with no tolerance.
    return rect && rect->height == height;
}

// The turn gap the scrollback shares with the live turn: the transcript's
// bottom to the reply's top in the plain reply with a transcript.
bool turnGapIs22(const Frame& frame) {
    Layout l = replyLayout(frame, scene::merged(scene::plainReply(), {{"transcript", "yo"}}));
    auto transcript = l.control("transcript");
    auto body = l.control("replyBody");
    // With the transcript's bottom at 120 the reply has to start at 142. If either control is
    // absent the result is false.
    return transcript && body && near(body->y - maxY(*transcript), 22, 0.01);
}

// History rows and the live turn are grouped with the same gap: the last
// history row ends where the live user row's gap begins.
bool scrollbackGroupsLikeTheLiveTurn(const Frame& frame) {
    // The rows are keyed by their index in the history and by who speaks, so these two entries
    // become "hist.0.user" and "hist.1.vesk".
    Json p = scene::merged(
        scene::plainReply(),
        {{"transcript", "yo"},
         {"scrolled", true},
         {"history", Json::array({{{"who", "user"}, {"text", "old"}}, {{"who", "vesk"}, {"text", "older reply"}}})}});
    Layout l = replyLayout(frame, p);
    auto histUser = l.threadRow("hist.0.user");
    auto histVesk = l.threadRow("hist.1.vesk");
    auto liveUser = l.threadRow("live.user");
    auto liveVesk = l.threadRow("live.vesk");
    if (!histUser || !histVesk || !liveUser || !liveVesk) return false;
    // The two gaps are compared with each other and not with 22; `turnGapIs22` pins the number. A
    // gap changed in just one of the two places fails here.
    const double inHistory = histVesk->y - maxY(*histUser);
    const double inLive = liveVesk->y - maxY(*liveUser);
    return near(inHistory, inLive, 0.01);
}

void panelChecks(Frame& frame) {
    const Layout plain = replyLayout(frame, scene::plainReply());
    frame.check("prod.panel-is-580-wide", near(plain.bar.width, 580, 0.5));
    frame.check("prod.turn-gap-is-22", turnGapIs22(frame));
    frame.check("prod.the-scrollback-groups-the-way-the-live-turn-does", scrollbackGroupsLikeTheLiveTurn(frame));
    frame.check("prod.entry-row-is-the-54pt-field-classic", heightIs(plain, "typeField", 54));
    frame.check("prod.entry-row-is-the-54pt-field-neo", heightIs(neoLayout(frame, scene::plainReply()), "typeField", 54));
    // The same plain reply with one key changed, so the 34 can come from nothing but that entry
    // style.
    frame.check("lab.the-bare-canon-row-keeps-its-34",
                heightIs(replyLayout(frame, scene::with(scene::plainReply(), "_type", 20)), "typeField", 34));
    auto send = plain.control("typeSubmit");
    frame.check("prod.send-is-a-30pt-square", send && send->width == 30 && send->height == 30);
}

// Sweeps one to four rows in both designs and folds the results into three flags that start true.
// Since a layout without the disc or the field is skipped, the flags alone would pass on an empty
// sweep; `counted` must therefore reach 4 x 2 = 8 in all three checks.
void sendDiscSweep(Frame& frame) {
    constexpr double tol = 0.01;
    Json rows = Json::array();
    int counted = 0;
    bool centred = true, pinned = true, slotted = true;
    for (int n = 1; n <= 4; ++n) {
        Json p = scene::plainReply();
        // One row leaves "composeRows" out, so that case tests the default payload and not an
        // explicit 1.
        if (n >= 2) p["composeRows"] = n;
        for (bool neo : {false, true}) {
            Layout l = neo ? neoLayout(frame, p) : replyLayout(frame, p);
            auto d = l.control("typeSubmit");
            auto f = l.control("typeField");
            if (!d || !f) continue;
            ++counted;
            // The disc must lie between the field's top and bottom and end 12 points before its
            // right edge: a field ending at 540 needs a disc ending at 528.
            slotted = slotted && d->y >= f->y - tol && maxY(*d) <= maxY(*f) + tol && near(maxX(*d), maxX(*f) - 12, tol);
            // In a 54-point row a centred 30-point disc leaves (54 - 30) / 2 = 12 points below it.
            // Taller rows keep that 12 and let the space above grow, so centring is asked of one
            // row only.
            if (n == 1)
                centred = centred && near(midY(*d), midY(*f), tol);
            else
                pinned = pinned && near(maxY(*d), maxY(*f) - 12, tol);
            // The rounded figures are for the note; the flags above are worked out from the
            // unrounded values.
            rows.push_back({{"design", neo ? "neo" : "classic"},
                            {"rows", n},
                            {"rowH", rounded(f->height, 1)},
                            {"slotH", rounded(d->height, 1)},
                            {"discOffCentre", rounded(midY(*d) - midY(*f), 1)},
                            {"bottomGap", rounded(maxY(*f) - maxY(*d), 1)}});
        }
    }
    frame.note("compose.send-disc-placement", {{"rows", rows}});
    frame.check("prod.the-send-disc-is-centred-on-a-one-row-entry", counted == 8 && centred);
    frame.check("prod.the-send-disc-stays-pinned-to-the-bottom-as-the-row-grows", counted == 8 && pinned);
    frame.check("prod.the-send-slot-never-leaves-its-own-row", counted == 8 && slotted);
}

void entryStyleAndKeycapChecks(Frame& frame) {
    bool kept = true;
    for (int style : {0, 11, 12, 13, 14}) {
        Layout l = replyLayout(frame, scene::with(scene::plainReply(), "_type", style));
        auto d = l.control("typeSubmit");
        auto f = l.control("typeField");
        // In these styles the send control spans the field's full height, top to top and bottom to
        // bottom, unlike the 30-point square of the default row. The test for presence comes
        // first, as the rectangles are read right after it.
        kept = kept && d && f && near(d->y, f->y, 0.01) && near(maxY(*d), maxY(*f), 0.01);
    }
    frame.check("lab.the-26-and-30pt-entry-rows-keep-the-geometry-they-were-captured-with", kept);
    frame.check("prod.input-row-is-pinned-by-default", replyLayout(frame, scene::bareReply()).has("typeField"));
    frame.check("prod.input-row-can-be-suppressed", !replyLayout(frame, scene::suppressedRow()).has("typeField"));

    const Layout plain = replyLayout(frame, scene::plainReply());
    frame.check("prod.keycap-is-in-the-reply", hasAll(plain, {"escKey", "escLabel", "escUnit"}));
    // Goes with the "_esc" checks in `firstLabKeyChecks`: these controls appear for the values 1
    // and 2, and must be absent without the key.
    frame.check("prod.no-superseded-esc-controls", hasNone(plain, {"escFooter", "escChip"}));
    const Layout error = layoutFor(frame, SurfaceState::error, scene::errorCard());
    auto key = error.control("escKey");
    // Presence is not enough here; the keycap must also start to the right of the notch.
    frame.check("prod.keycap-is-in-the-error-card", key && error.has("escLabel") && key->x > maxX(error.notch));
    frame.check("prod.no-grabber-anywhere",
                !plain.has("scrollGrab") && !replyLayout(frame, scene::shortThread()).has("scrollGrab"));
}

// Sets one key at a time on a stock payload, so a failing check points at a single key.
void firstLabKeyChecks(Frame& frame) {
    frame.check("lab.width-key-widens",
                near(replyLayout(frame, scene::with(scene::plainReply(), "_w", 620)).bar.width, 620, 1.5));
    frame.check("lab.esc-footer-appears", replyLayout(frame, scene::with(scene::plainReply(), "_esc", 1)).has("escFooter"));
    frame.check("lab.esc-chip-appears", replyLayout(frame, scene::with(scene::plainReply(), "_esc", 2)).has("escChip"));
    // The absence is checked first; without it, the next check would also pass if the control were
    // there for every notification.
    frame.check("lab.notif-meta-default-absent", !notifLayout(frame, scene::twoLineNotification()).has("notifMeta"));
    frame.check("lab.notif-meta-appears",
                notifLayout(frame, scene::with(scene::twoLineNotification(), "_meta", "in 1 min")).has("notifMeta"));
}

} // namespace

// Every section builds its own payloads and layouts, so none depends on another having run before
// it.
void productionPanelChecks(Frame& frame) {
    defaultTypographyChecks(frame);
    panelChecks(frame);
    sendDiscSweep(frame);
    entryStyleAndKeycapChecks(frame);
    firstLabKeyChecks(frame);
}

} // namespace notch::selfcheck
