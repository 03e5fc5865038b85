// The "material" checks: which material is in effect for a choice, the system
// appearance and reduced transparency; how glass tints and the neutral fill
// differ between the light and the dark register; that a light material turns
// every ink dark; that a push naming no material keeps the choice; and that the
// material never moves the layout.
#include "notch-surface/selfcheck/ColourProbes.h"
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/view/MaterialView.h"
#include "notch-surface/wire/NotchMaterial.h"
#include "notch-surface/wire/Tokens.h"
#include "notch-surface/wire/Typography.h"

#include <optional>
#include <set>
#include <string>

namespace notch::selfcheck {

namespace {

using M = NotchMaterial;
using platform::Color;

// Makes a grey from the tint's white level and alpha so that its luminance can be measured; a
// material without a tint gives none.
std::optional<Color> tintColour(M material) {
    auto t = tint(material);
    if (!t) return std::nullopt;
    return Color::grey(t->white, t->alpha);
}

// Works on a copy, so the frame's own tokens stay as they are. Reduced transparency is turned off
// because with it on pearl resolves to paper, and the glass checks would then measure an opaque
// panel.
Tokens pearlTokens(const Frame& frame) {
    Tokens t = *frame.tokens;
    t.material = M::pearl;
    t.reducedTransparency = false;
    return t;
}

// Starts from default tokens rather than the frame's, so a resolution check depends on these four
// inputs and not on the run's theme.
Tokens tokensWith(M material, bool prefersLight, bool reduced, SurfaceDesign design = SurfaceDesign::classic) {
    Tokens t;
    t.material = material;
    t.systemPrefersLight = prefersLight;
    t.reducedTransparency = reduced;
    t.design = design;
    return t;
}

// The effective material under reduced transparency.
M rt(M material, bool light) { return tokensWith(material, light, true).effectiveMaterial(); }

// The material a config with this "material" value yields.
M materialTokens(const platform::Json& value, bool reducedTransparency) {
    // The default choice is automatic, so a solid result from an unknown value comes from the
    // parse and not from this base. What is returned is the stored choice, before any resolving.
    Tokens base;
    base.reducedTransparency = reducedTransparency;
    return Tokens::from({{"tokens", {{"material", value}, {"reducedTransparency", reducedTransparency}}}}, base).material;
}

// The sign-off scene: the day's summary asked for and answered.
platform::Json signOffScene() {
    return {{"transcript", "Can you summarize everything we've talked about today?"},
            {"replyText", "Here's today in short:\n\n- One invoice notice.\n- One newsletter.\n- One PR waiting on you."}};
}

std::string materialFingerprint(const Frame& frame, M material) {
    Frame with = frame;
    // The copied frame still shares its tokens with the original, so the change goes into a fresh
    // set. Only the material may differ between fingerprints; reduced transparency is held off so
    // that the choices don't collapse into paper and solid.
    auto tokens = std::make_shared<Tokens>(*frame.tokens);
    tokens->material = material;
    tokens->reducedTransparency = false;
    with.tokens = tokens;
    return layoutFingerprint(layoutFor(with, SurfaceState::reply, signOffScene()));
}

// Exact comparison: any alpha short of 1 counts as translucent.
bool opaqueChromeAt(const Tokens& t, double strength) { return t.chrome(strength).alpha == 1; }

} // namespace

void materialTintOpening(Frame& frame) {
    const Tokens pearl = pearlTokens(frame);
    // Both fills use the same strength, so the swing from light to dark comes from the tokens. The
    // frame's own tokens must be in the dark register for the second half to hold.
    frame.check("material.pearl-flips-the-neutral-fill", lum(pearl.chrome(0.14)) < 0.5 && lum(frame.tokens->chrome(0.14)) > 0.5);
    // Pearl and paper are both light, so the pair separates opacity from register.
    frame.check("material.a-glass-materials-fill-stays-translucent",
                pearl.chrome(0.14).alpha < 1 && opaqueChromeAt(tokensWith(M::paper, false, false), 0.14));
}

void materialTintRest(Frame& frame) {
    frame.check("material.solid-has-no-tint", !tint(M::solid));
    bool translucent = true;
    // The tint is tested before its alpha is read, so a glass material that lost its tint fails
    // the check instead of dereferencing an empty optional.
    for (M m : {M::darkGlass, M::pearl, M::clear}) translucent = translucent && tint(m) && tint(m)->alpha < 1;
    frame.check("material.glass-materials-are-translucent", translucent);
    // Automatic is passed here unresolved, and its tint is expected to be as dark as dark glass
    // whatever the system appearance.
    frame.check("material.pearl-is-the-light-one",
                lum(tintColour(M::pearl)) > 0.9 && lum(tintColour(M::darkGlass)) < 0.1 && lum(tintColour(M::automatic)) < 0.1);
    frame.check("material.clear-is-the-most-transparent", tint(M::darkGlass) && tint(M::clear) &&
                                                              tint(M::darkGlass)->alpha > tint(M::clear)->alpha &&
                                                              tint(M::pearl) && tint(M::pearl)->alpha > tint(M::clear)->alpha);
    // An opaque material is recognised by having no tint, so the light flag is what tells paper
    // from solid.
    frame.check("material.paper-is-an-opaque-light-panel", !tint(M::paper) && isLight(M::paper));
    frame.check("material.the-two-opaque-materials-are-one-per-register",
                !isLight(M::solid) && isLight(M::paper) && !tint(M::solid) && !tint(M::paper));
}

void materialReducedTransparency(Frame& frame) {
    // Light choices become paper and dark ones solid. Pearl gives paper even under a dark
    // appearance and dark glass gives solid even under a light one; automatic alone among these
    // follows the appearance.
    frame.check("material.reduce-transparency-keeps-the-register",
                rt(M::pearl, false) == M::paper && rt(M::paper, true) == M::paper && rt(M::automatic, true) == M::paper &&
                    rt(M::darkGlass, true) == M::solid && rt(M::solid, false) == M::solid &&
                    rt(M::automatic, false) == M::solid && rt(M::clear, true) == M::solid);
    frame.check("material.auto-resolves-to-the-appearances-own-register",
                tokensWith(M::automatic, true, false).effectiveMaterial() == M::paper &&
                    tokensWith(M::automatic, false, false).effectiveMaterial() == M::darkGlass);
    // Reduced transparency is off here, so paper is the ordinary light result of automatic and not
    // a fallback.
    const M autoLight = tokensWith(M::automatic, true, false).effectiveMaterial();
    frame.check("material.autos-light-half-is-an-opaque-panel", autoLight == M::paper && !tint(autoLight));
    // Pearl and a light appearance both pull towards the light register, so solid here shows that
    // the design takes precedence over them.
    frame.check("material.neo-is-still-its-own-opaque-black-surface",
                tokensWith(M::pearl, true, false, SurfaceDesign::neo).effectiveMaterial() == M::solid);
}

void materialWireChecks(Frame& frame) {
    frame.check("material.default-is-auto", Tokens().material == M::automatic);
    frame.check("material.auto-resolves-dark-to-darkGlass",
                tokensWith(M::automatic, false, false).effectiveMaterial() == M::darkGlass);
    frame.check("material.auto-resolves-light-to-paper", tokensWith(M::automatic, true, false).effectiveMaterial() == M::paper);
    // One object is resolved twice with only the appearance changed between the calls, so a result
    // remembered from the first call would fail.
    Tokens flip = tokensWith(M::automatic, false, false);
    const M before = flip.effectiveMaterial();
    flip.systemPrefersLight = true;
    frame.check("material.auto-follows-a-theme-flip", before == M::darkGlass && flip.effectiveMaterial() == M::paper);
    frame.check("material.explicit-choice-ignores-appearance",
                tokensWith(M::darkGlass, true, false).effectiveMaterial() == M::darkGlass);
    // Covers six choices, two appearances and two transparency settings, 24 combinations in all,
    // under the classic design.
    bool neverAuto = true;
    for (M m : {M::automatic, M::solid, M::paper, M::darkGlass, M::pearl, M::clear})
        for (bool light : {false, true})
            for (bool reduced : {false, true})
                neverAuto = neverAuto && tokensWith(m, light, reduced).effectiveMaterial() != M::automatic;
    frame.check("material.effective-is-never-auto", neverAuto);
    bool parses = true;
    for (M m : {M::automatic, M::solid, M::darkGlass, M::pearl, M::clear})
        parses = parses && materialTokens(std::string(rawValue(m)), false) == m;
    frame.check("material.wire-values-parse", parses);
    frame.check("material.unknown-values-fail-closed",
                materialTokens("frosted", false) == M::solid && materialTokens("", false) == M::solid &&
                    materialTokens(7, false) == M::solid && materialTokens(platform::Json(), false) == M::solid);
    // An absent key differs from a bad value: pushing only reducedMotion leaves pearl in place,
    // whereas a material key holding "frosted" or 7 turns the choice into solid.
    Tokens pearlChoice;
    pearlChoice.material = M::pearl;
    frame.check("material.absent-key-keeps-the-current-choice",
                Tokens::from({{"tokens", {{"reducedMotion", true}}}}, pearlChoice).material == M::pearl);
    // The appearance is light in this loop, so solid shows that a dark choice keeps its register
    // against the system.
    for (M m : {M::darkGlass, M::clear})
        frame.check("material.reduced-transparency-forces-solid-" + std::string(rawValue(m)),
                    tokensWith(m, true, true).effectiveMaterial() == M::solid);
    // Automatic counts as a light pick here because the appearance is light; pearl is light by
    // itself. The fill must also reach full alpha, not merely change its material.
    for (M m : {M::automatic, M::pearl}) {
        const Tokens t = tokensWith(m, true, true);
        frame.check("material.reduced-transparency-forces-paper-" + std::string(rawValue(m)),
                    t.isLightPick() && t.effectiveMaterial() == M::paper && t.chrome(0.14).alpha == 1);
    }
    frame.check("material.reduced-transparency-on-a-dark-mac-is-still-solid",
                tokensWith(M::automatic, false, true).effectiveMaterial() == M::solid);
    // The appearance is dark but pearl still resolves to paper, so both inks must be the ones for
    // a light panel. Despite its name, lightInk is a dark colour: its luminance is held below 0.3
    // in materialOperatingSystem.
    const Tokens reducedPearl = tokensWith(M::pearl, false, true);
    frame.check("material.reduced-transparency-keeps-the-registers-own-ink",
                reducedPearl.inkColor() == Tokens::lightInk() && reducedPearl.serifInkColor() == Tokens::lightInk() &&
                    lum(Tokens::lightSurface()) > 0.98);
    const Tokens pearl = pearlTokens(frame);
    // Muted text gets the looser limit of 0.6 because it is paler than the main ink, and is also
    // matched exactly. Teal must not flip; it is compared with the default, so the frame's tokens
    // must still carry the default teal.
    frame.check("material.pearl-flips-the-ink", lum(pearl.serifInkColor()) < 0.3 && lum(pearl.inkColor()) < 0.3 &&
                                                    lum(pearl.affirmFill()) < 0.3 && lum(pearl.mutedColor()) < 0.6 &&
                                                    pearl.mutedColor() == Tokens::lightMuted() && pearl.teal == Tokens().teal);
    bool oneInk = true;
    for (M m : {M::solid, M::darkGlass, M::clear}) {
        const Tokens t = tokensWith(m, false, false);
        // The empty config names no colours, so the reply and user inks have to come from the
        // tokens.
        const TypoSpec spec = TypoSpec::from(platform::Json::object(), t);
        oneInk = oneInk && !t.isLightSurface() && sameInk(t.serifInkColor(), Color::white()) &&
                 sameInk(spec.replyColor, Color::white()) && sameInk(spec.userColor, Color::white());
    }
    frame.check("material.dark-materials-apply-no-flip-and-speak-in-one-ink", oneInk);
    // The pushed ink is off-white and the pushed serif ink pure white; the serif ink is the one
    // compared.
    const Tokens pushed = Tokens::from({{"tokens", {{"colors", {{"ink", "#f4f1ea"}, {"serifInk", "#ffffff"}}}}}},
                                       tokensWith(M::solid, false, false));
    frame.check("material.one-ink-survives-a-config-push", sameInk(pushed.serifInkColor(), Color::white()));
    const TypoSpec pearlSpec = TypoSpec::from(platform::Json::object(), pearl);
    frame.check("material.pearl-reaches-the-type-spec", lum(pearlSpec.userColor) < 0.3 && lum(pearlSpec.replyColor) < 0.3);
    // Equal fingerprints collapse in the set, so a size of 1 means all four materials gave the
    // same layout; one odd layout would make it 2.
    std::set<std::string> prints;
    for (M m : {M::solid, M::darkGlass, M::pearl, M::clear}) prints.insert(materialFingerprint(frame, m));
    frame.check("material.never-moves-the-layout", prints.size() == 1);
}

void materialClickTarget(Frame& frame) {
    MaterialView view({0, 0, 100, 100});
    bool none = true;
    // The points are the centre and two spots one unit inside opposite corners. All lie within the
    // view's bounds, so a null hit means the view declines the point, not that the point missed
    // it.
    for (platform::Point p : {platform::Point{50, 50}, platform::Point{1, 1}, platform::Point{99, 99}})
        none = none && view.hitTest(p) == nullptr;
    frame.check("material.view-is-never-a-click-target", none);
}

void materialOperatingSystem(Frame& frame) {
    // The first argument says whether the value was pushed. Unpushed, the result follows the third
    // argument; pushed, it keeps the second. Those two differ in each case here and below, so the
    // result shows which one was used.
    frame.check("material.an-OS-change-moves-an-unpushed-value",
                Tokens::reducedTransparencyAfterOSChange(false, false, true) &&
                    !Tokens::reducedTransparencyAfterOSChange(false, true, false));
    frame.check("material.an-OS-change-never-overrides-a-pushed-value",
                Tokens::reducedTransparencyAfterOSChange(true, false, true) == false &&
                    Tokens::reducedTransparencyAfterOSChange(true, true, false));
    // The mark depends on the key being sent: a push with only a material leaves it unset, so
    // later system changes still apply.
    frame.check("material.a-pushed-reducedTransparency-is-recorded-as-pushed",
                Tokens::from({{"tokens", {{"reducedTransparency", true}}}}, Tokens()).reducedTransparencyPushed &&
                    !Tokens::from({{"tokens", {{"material", "pearl"}}}}, Tokens()).reducedTransparencyPushed);
    // Pearl under reduced transparency resolves to paper, so a near-white fill above 0.98 sits
    // under ink below 0.3, which keeps text legible even though the appearance is dark.
    const Tokens recomputed = tokensWith(M::pearl, false, true);
    frame.check("material.the-recompute-restores-a-readable-surface",
                lum(recomputed.surfaceFill()) > 0.98 && lum(Tokens::lightSurface()) > 0.98 && lum(Tokens::lightInk()) < 0.3);
}

} // namespace notch::selfcheck
