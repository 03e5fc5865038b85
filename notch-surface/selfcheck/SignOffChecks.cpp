// The decided production look of the reply panel (the sign-off scene), the
// entry row's font, the sent scenes and the sign-off meeting card.
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/selfcheck/SceneSurface.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/EscKeycap.h"

#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Font;
using platform::FontWeight;
using platform::Json;

// Lays out the reply, sent and meeting scenes from fixed payloads and records named pass or fail
// results on the frame. `signOffChecks` runs four groups in turn, and they share nothing but that
// frame. Geometry is read from a `Layout`, whose controls are optional, so a control that is
// absent has to fail its check before it is dereferenced. Fonts are read from a live
// `SceneSurface`, which first has to show the payload. `gapOf` gives the distance from the
// bubble's bottom to the answer's top, with y growing downward.
std::optional<double> gapOf(const Layout& l) {
    auto transcript = l.control("transcript");
    auto body = l.control("replyBody");
    if (!transcript || !body) return std::nullopt;
    return body->y - maxY(*transcript);
}

// The font the live compose row types in, once the surface shows `payload`.
std::optional<Font> liveEntryFont(SceneSurface& scene, const Json& payload) {
    // The field is looked up after `show`, because the font asked for is the one this payload
    // leads to. Callers reuse one scene for several payloads, so the font is handed back by value
    // and stays valid for comparison after the next `show`.
    scene.show(SurfaceState::reply, payload);
    const ComposeTextView* field = scene.surface().composeField();
    return field ? field->font() : std::nullopt;
}

// An empty `a` never matches, so a scene without a compose field fails its check. The sizes are
// compared exactly; 13.5 and the whole sizes used here have exact binary values.
bool sameFont(const std::optional<Font>& a, const Font& b) {
    return a && a->name() == b.name() && a->pointSize() == b.pointSize();
}

void entryRowFontChecks(Frame& frame) {
    const Tokens& tokens = *frame.tokens;
    SceneSurface scene;
    const TypoSpec s = TypoSpec::from(scene::turnScene(), tokens);
    const auto picked = liveEntryFont(scene, scene::turnScene());
    frame.check("lab.entry-row-font-equals-the-user-bubble-font", sameFont(picked, s.user));
    // The expected name is taken from a system font built at the same size and weight instead of
    // being spelled out here.
    frame.check("lab.entry-row-font-is-sf-pro-13_5-medium",
                picked && picked->pointSize() == 13.5 && picked->name() == Font::system(13.5, FontWeight::medium).name());
    // This is the interface face the row is compared against twice: it must differ from `picked`
    // in name or size, and it must come back when `_type` is 10.
    const Font before = tokens.uiFont(13, FontWeight::regular);
    frame.check("lab.entry-row-font-actually-changed",
                before.pointSize() == 13 && picked &&
                    (before.name() != picked->name() || before.pointSize() != picked->pointSize()));
    // The expected spec and the live row read the same merged payload, so both follow the two
    // overridden keys.
    const Json serifScene = scene::merged(scene::turnScene(), {{"_typo", 2}, {"_ufont", 3}});
    const TypoSpec serif = TypoSpec::from(serifScene, tokens);
    frame.check("lab.entry-row-follows-the-bubble-font-choice", sameFont(liveEntryFont(scene, serifScene), serif.user));
    // Outside the picked row styles the entry keeps the interface face at 13.
    frame.check("lab.entry-row-match-is-scoped-to-the-picked-row",
                sameFont(liveEntryFont(scene, scene::with(serifScene, "_type", 10)), before));
}

// Most results come from the single layout `r`. Variants are laid out separately from a changed
// copy of `payload`, so `r` stays the reference for the whole function.
void signOffSceneChecks(Frame& frame) {
    const Json payload = r6Payload(Json::object());
    const Layout r = replyLayout(frame, payload);
    frame.check("prod.sign-off-carries-every-decided-element",
                hasAll(r, {"transcript", "replyBody", "escUnit", "escKey", "escLabel", "typeField", "typeSubmit"}));
    frame.check("prod.sign-off-has-no-grabber", !r.has("scrollGrab"));
    // Without a gap the first check is recorded as failed under its usual name. The comparison
    // with the other render needs the value and therefore runs only in the other branch.
    auto gap = gapOf(r);
    if (!gap) {
        frame.check("prod.sign-off-gap-is-22", false);
    } else {
        frame.check("prod.sign-off-gap-is-22", near(*gap, 22, 0.01));
        // A different scene, laid out by the normal path with `_gap` 8, has to arrive at the same
        // distance: 22.005 against 22 agrees, 22.5 does not.
        auto normalGap = gapOf(normalLayout(frame, scene::with(scene::restingTurnScene(), "_gap", 8)));
        frame.check("prod.sign-off-gap-equals-the-G-B-render", normalGap && near(*normalGap, *gap, 0.01));
    }
    auto key = r.control("escKey");
    auto unit = r.control("escUnit");
    auto label = r.control("escLabel");
    // The production keycap paints no box: no fill and no border, and the
    // designs that ship it lay it out whole in the reply.
    using namespace EscKeycap;
    // Comparing `shipped(SurfaceDesign::neo)` with `productionMode` ties the design to the very
    // mode whose fill and border were tested, so the paint tests cannot pass for a mode that
    // design does not use.
    frame.check("prod.keycap-is-chromeless", isChromeless(productionMode) && !fill(productionMode) && !border(productionMode) &&
                                                 shipped(SurfaceDesign::neo) == productionMode && key && unit && label &&
                                                 !r.has("escChip"));
    // The bordered hairline keycap it replaced keeps its paint and still lays out whole.
    const Layout hairline = replyLayout(frame, scene::with(payload, "_esc", previousMode));
    frame.check("prod.superseded-hairline-keycap-intact", border(previousMode) == borderAlpha && !isChromeless(previousMode) &&
                                                              hasAll(hairline, {"escKey", "escLabel", "escUnit"}));
    auto transcript = r.control("transcript");
    // The keycap has to start right of the notch, end within the bar's right edge, and finish
    // above or level with the bubble's top.
    frame.check("prod.keycap-stays-in-the-shoulder",
                unit && transcript && maxX(r.bar) >= maxX(*unit) && maxX(r.notch) < unit->x && transcript->y >= maxY(*unit));
    const platform::Color teal = frame.tokens->teal;
    // Level 2 is pinned by value as well as by rank: more opaque than level 0, and within 0.001 of
    // 0.22.
    const double level2 = BubblePresence::fill(2, whiteFill, teal).alpha;
    frame.check("prod.bubble-is-P-B", level2 > BubblePresence::fill(0, whiteFill, teal).alpha && near(level2, 0.22, 0.001) &&
                                          BubblePresence::padV(2) == 18 && BubblePresence::radius(2, 4, 35) == 10 &&
                                          !BubblePresence::border(2, teal));
    auto presence = defaultPresenceTranscript(frame);
    // Two missing bubbles count as equal here. That case still shows up as a failure above, where
    // the transcript is a required element.
    frame.check("prod.bubble-defaults-to-P-B", (!presence && !transcript) || sameRect(presence, transcript));
    frame.check("prod.sign-off-panel-is-580-wide", near(r.bar.width, 580, 0.01));
    const TypoSpec s = TypoSpec::from(payload, *frame.tokens);
    frame.check("prod.sign-off-nothing-is-dimmed",
                s.histVeskColor.alpha == 1 && s.histUserColor.alpha == 1 && s.replyColor.alpha == 1 && s.userColor.alpha == 1);
    frame.check("prod.sign-off-scrollback-is-the-same-size-as-the-live-turn",
                s.histVesk.pointSize() == s.reply.pointSize() && s.histUser.pointSize() == s.user.pointSize());
    // The live entry row of the sign-off types in the canon input face; in the
    // superseded picked row it typed in the bubble's font.
    SceneSurface live;
    // The name must match this face exactly, while the size may be off by 0.001.
    const Font input = frame.tokens->uiFont(16, FontWeight::regular);
    const auto canon = liveEntryFont(live, payload);
    frame.check("prod.entry-row-is-the-canon-input-face",
                canon && near(canon->pointSize(), 16, 0.001) && canon->name() == input.name());
    // `s` was read from `payload` before `_type` became 14, so the expected font is the bubble's
    // in the unmodified scene.
    frame.check("prod.superseded-entry-row-matched-the-bubble",
                sameFont(liveEntryFont(live, scene::with(payload, "_type", 14)), s.user));
    frame.check("prod.sign-off-is-not-clipped", !r.replyNeedsScroll && r.bar.height <= 360);
}

// `a` sets `_sent` to 0, `b` leaves it out and so takes the default, and `c` sets 2 and carries
// the draft. `card` is the draft without a receipt and serves as the reference for `c`.
void sentSceneChecks(Frame& frame) {
    const Json draft = scene::draftObject();
    const Layout a = r6Sent(frame, {{"actionReceipt", "Sent"}, {"_sent", 0}});
    const Layout b = r6Sent(frame, {{"actionReceipt", "Sent"}});
    const Layout card = r6Sent(frame, {{"draft", draft}});
    const Layout c = r6Sent(frame, {{"actionReceipt", "Sent"}, {"_sent", 2}, {"draft", draft}});
    // Both flags start true and are narrowed by each scene, so one bad scene fails the shared
    // check. A missing gap also turns `gaps` false.
    bool keycaps = true, gaps = true;
    for (const Layout* l : {&a, &b, &c}) {
        keycaps = keycaps && l->has("escUnit") && !l->has("scrollGrab");
        auto gap = gapOf(*l);
        gaps = gaps && gap && near(*gap, 22, 0.01);
    }
    frame.check("prod.sent-scenes-all-keep-the-keycap-and-no-grabber", keycaps);
    frame.check("prod.sent-scenes-all-keep-the-22pt-gap", gaps);
    auto aReceipt = a.control("receipt");
    auto bReceipt = b.control("receipt");
    auto bBody = b.control("replyBody");
    frame.check("lab.sentA-is-still-the-old-16pt-sans-row", aReceipt && aReceipt->height == 16);
    // Row A's height is the yardstick for B. With a body ending at 200, B's receipt has to start
    // between about 211.5 and 212.5.
    frame.check("prod.sentB-is-the-taller-serif-row-in-the-cards-gap", aReceipt && bReceipt && bBody &&
                                                                           bReceipt->height > aReceipt->height &&
                                                                           near(bReceipt->y - maxY(*bBody), 12, 0.5));
    bool clear = true;
    // `c` is left out because it must have no receipt at all, which the next check demands.
    for (const Layout* l : {&a, &b}) {
        auto receipt = l->control("receipt");
        auto field = l->control("typeField");
        clear = clear && receipt && field && field->y >= maxY(*receipt) && !intersects(*field, *receipt);
    }
    frame.check("prod.sent-receipts-clear-the-pinned-input-row", clear);
    // The chip has to take over the exact rectangle the send button had in `card`, with the
    // buttons and the receipt gone.
    frame.check("lab.sentC-chip-is-still-exactly-the-send-button",
                sameRect(c.control("sentChip"), card.control("send")) && hasNone(c, {"send", "edit", "receipt"}));
    auto cCard = c.control("draftCard");
    // Matching `card` here means that sending neither moves nor resizes the draft card.
    frame.check("lab.sentC-card-still-fits-the-resting-panel",
                cCard && maxY(*cCard) <= c.bar.height && !c.replyNeedsScroll && sameRect(cCard, card.control("draftCard")));
}

void signOffMeetingCardChecks(Frame& frame) {
    const Layout l = notifLayout(frame, scene::signOffMeetingCard());
    auto join = l.control("notifJoin");
    auto message = l.control("notifMessage");
    auto meta = l.control("notifMeta");
    // All three controls are dereferenced below, so a missing one records the first check as
    // failed and leaves before the second.
    if (!join || !message || !meta) {
        frame.check("prod.sign-off-meeting-card-is-the-J5-A-full-width-bar", false);
        return;
    }
    // Full width is judged against the message: same left edge exactly, same width to within 0.01.
    frame.check("prod.sign-off-meeting-card-is-the-J5-A-full-width-bar",
                near(join->width, message->width, 0.01) && join->x == message->x && join->height == 32);
    frame.check("prod.sign-off-meeting-card-keeps-its-destination-line", join->y >= maxY(*meta) && !l.has("notifLink"));
}

} // namespace

void signOffChecks(Frame& frame) {
    entryRowFontChecks(frame);
    signOffSceneChecks(frame);
    sentSceneChecks(frame);
    signOffMeetingCardChecks(frame);
}

} // namespace notch::selfcheck
