// Lab keys are inert in the normal run: every probe looks through lab keys
// switched off and must see what a host would get.
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/selfcheck/Probes.h"

namespace notch::selfcheck {

namespace {

using platform::Json;

// Ordinary reply keys and underscore keys share one payload, so the probes that take it show that
// the first group still works while `_turn`, `_capH` and `_pres` do nothing.
Json labTurnPayload() {
    return {{"replyText", "hello"},
            {"transcript", "hi"},
            {"typeRow", true},
            {"_turn", 2},
            {"_capH", 90},
            {"_pres", 2},
            {"history", Json::array({{{"who", "user"}, {"text", "old"}, {"via", scene::messagingService}}})}};
}

// Fonts count as equal when name and point size agree; no other attribute is compared.
bool sameFont(const platform::Font& a, const platform::Font& b) { return a.name() == b.name() && a.pointSize() == b.pointSize(); }

} // namespace

void normalModeChecks(Frame& frame) {
    const Json hostile = scene::hostile();
    frame.check("lab.normal-mode-ignores-lab-keys-entirely",
                normalFingerprint(frame, scene::plainReply()) == normalFingerprint(frame, hostile));
    // The counterpart of the check above: with lab keys live the same two payloads must lay out
    // differently. Without it, the equal fingerprints could simply mean that the hostile payload
    // changes nothing in any mode.
    frame.check("lab.hostile-payload-is-actually-hostile",
                layoutFingerprint(replyLayout(frame, hostile)) != layoutFingerprint(replyLayout(frame, scene::plainReply())));
    frame.check("lab.normal-mode-w-ignored", normalWidthIs580(frame, hostile));
    frame.check("lab.normal-mode-esc-ignored", normalKeycapOnly(frame, hostile));
    frame.check("lab.normal-mode-type-ignored", normalEntryRowIs54(frame, hostile));
    frame.check("lab.normal-mode-meta-ignored", normalMetaAbsent(frame));
    frame.check("lab.normal-mode-serifLink-ignored",
                normalSerifLinkIgnored(frame, scene::with(scene::linkCard(), "_serifLink", true)));
    // The joined card goes through two probes, one for the join itself and one that compares whole
    // fingerprints and so also covers side effects.
    const Json joined = scene::merged(scene::linkCard(), {{"_join", 1}, {"_meta", "in 1 min"}});
    frame.check("lab.normal-mode-join-ignored", normalJoinIgnored(frame, joined));
    frame.check("lab.normal-mode-join-fingerprint-identical", normalLinkFingerprintIdentical(frame, joined));
    // No clock shows 9:99pm, so this text could reach the panel only from the `_sentAt` key.
    const Json sent{{"replyText", "hello"},
                    {"actionReceipt", "Sent"},
                    {"_sent", 2},
                    {"_sentAt", "9:99pm"},
                    {"draft", {{"editable", true}, {"revision", 1}, {"body", "hi"}}}};
    frame.check("lab.normal-mode-sent-ignored", normalSentIgnored(frame, sent));
    frame.check("lab.normal-mode-sent-fingerprint-identical", normalSentFingerprintIdentical(frame, sent));
    const Json turn = labTurnPayload();
    frame.check("lab.normal-mode-turn-ignored", normalTurnChromeAbsent(frame, turn));
    frame.check("prod.scrolled-key-opens-the-thread-viewport", normalScrolledOpensViewport(frame, turn));
    frame.check("lab.normal-mode-capH-cannot-shrink-a-live-panel", normalCapIgnored(frame, turn));
    frame.check("prod.ink-key-is-dead-and-full-ink-is-unconditional", normalInkIsFull(frame));
    frame.check("lab.normal-mode-md-cannot-be-switched-off", normalMarkdown(frame, scene::with(hostile, "_md", false)));

    // `t` is the typography the hostile payload yields in normal mode, and `d` the one an empty
    // payload yields from the same tokens. The two checks below compare them field by field.
    const TypoSpec t = normalTypography(frame, hostile);
    const TypoSpec d = TypoSpec::from(Json::object(), *frame.tokens);
    frame.check("lab.normal-mode-typo-ignored", sameFont(t.reply, d.reply) && sameFont(t.histVesk, d.histVesk) &&
                                                    t.histVeskCap == d.histVeskCap && sameFont(t.histUser, d.histUser));
    frame.check("lab.normal-mode-ufont-ignored", sameFont(t.user, d.user) && t.histUserFixedInsetY == d.histUserFixedInsetY);
    frame.check("lab.normal-mode-reply-render-identical", normalRenderIdentical(frame, hostile));
    // This stays last, since it proves that the probes above put the lab switch back. The flag
    // alone is not enough: `_w` must move the bar again, to a width between 618.5 and 621.5.
    frame.check("lab.gate-restored-after-scoped-disable",
                labEnabled && near(replyLayout(frame, scene::with(scene::plainReply(), "_w", 620)).bar.width, 620, 1.5));
}

} // namespace notch::selfcheck
