// The "light", "error", "ink", "tokens" and "geometry" checks: the opaque light
// panel is its own surface with opaque neutral fills and translucent press
// washes, the affirmative control inverts per register, a pushed warm ink is
// neutralised, empty pushed strings fall back, an absurd display id clamps,
// and the error sentence stands on the card's own rail.
#include "notch-surface/selfcheck/ColourProbes.h"
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/WithLabKeysDisabled.h"
#include "notch-surface/wire/EscHint.h"
#include "notch-surface/wire/Geometry.h"
#include "notch-surface/wire/HexColor.h"
#include "notch-surface/wire/Tokens.h"

#include <cmath>
#include <limits>

namespace notch::selfcheck {

namespace {

using M = NotchMaterial;

// Starts from a default Tokens and sets just these four fields, so two variants in one check
// differ only in material, light preference or design.
Tokens variant(M material, bool prefersLight = false, SurfaceDesign design = SurfaceDesign::classic) {
    Tokens t;
    t.material = material;
    t.systemPrefersLight = prefersLight;
    t.reducedTransparency = false;
    t.design = design;
    return t;
}

// Both arguments are luminances. The comparison is strict: 0.98 against 0.02 is apart, a
// difference of exactly 0.5 is not.
bool apart(double a, double b) { return std::fabs(a - b) > 0.5; }

} // namespace

void lightPanelChecks(Frame& frame) {
    const Tokens paper = variant(M::paper), solid = variant(M::solid), pearl = variant(M::pearl, true), clear = variant(M::clear);
    frame.check("light.the-opaque-light-panel-is-the-registers-own-surface",
                lum(paper.surfaceFill()) > 0.98 && paper.surfaceFill().alpha == 1 && lum(solid.surfaceFill()) < 0.02);
    // The flag gathers all four strengths into one verdict, so a single translucent step fails the
    // one named check.
    bool opaque = true;
    for (double s : {0.06, 0.1, 0.14, 0.22}) opaque = opaque && paper.chrome(s).alpha == 1;
    // The other three materials must stay translucent at the same 0.14 strength. This catches a
    // change that makes every neutral fill opaque instead of only the paper ones.
    frame.check("light.every-neutral-fill-on-the-opaque-light-panel-is-opaque",
                opaque && saturation(paper.chrome(0.14)) < 0.01 && solid.chrome(0.14).alpha < 1 && pearl.chrome(0.14).alpha < 1 &&
                    clear.chrome(0.14).alpha < 1);
    // Paper is included on purpose: its chrome() is opaque at 0.1 and 0.14, while chromeWash() at
    // those strengths must let the control beneath show through.
    bool washes = true;
    for (double s : {0.08, 0.1, 0.14, 0.16})
        washes = washes && paper.chromeWash(s).alpha < 1 && pearl.chromeWash(s).alpha < 1 && solid.chromeWash(s).alpha < 1;
    frame.check("light.a-press-wash-is-never-a-ground", washes);
}

void affirmativeChecks(Frame& frame) {
    const Tokens p = variant(M::paper), s = variant(M::solid), neo = variant(M::solid, false, SurfaceDesign::neo);
    // Two steps of contrast are needed per register: the fill against the panel, then the ink
    // against the fill. On a panel near 1 the fill must fall below 0.5, and the ink must then rise
    // more than 0.5 above the fill. The alpha tests matter because a translucent fill would take
    // on part of the panel's luminance.
    frame.check("light.the-affirmative-control-inverts-per-register",
                apart(lum(p.affirmFill()), lum(p.surfaceFill())) && apart(lum(s.affirmFill()), lum(s.surfaceFill())) &&
                    apart(lum(p.affirmInk()), lum(p.affirmFill())) && apart(lum(s.affirmInk()), lum(s.affirmFill())) &&
                    p.affirmFill().alpha == 1 && s.affirmFill().alpha == 1);
    auto neutral = [](const platform::Color& c) { return saturation(c) < 0.01; };
    // The neo ink only has to differ from the classic one by more than 0.001, so this proves that
    // the design is consulted, not that the two look far apart.
    frame.check("light.the-affirmative-glyph-keeps-its-design-and-its-neutrality",
                neutral(s.affirmInk()) && neutral(p.affirmInk()) && std::fabs(lum(neo.affirmInk()) - lum(s.affirmInk())) > 0.001);
}

void errorRailCheck(Frame& frame) {
    const Layout layout = withLabKeysDisabled([&] {
        return layoutFor(frame, SurfaceState::error, {{"message", "Vesk could not reach the server."}, {"retryable", true}});
    });
    // A missing message becomes an empty rect, whose zero width fails the width test below for a
    // bar 37 or more wide.
    const platform::Rect message = layout.control("message").value_or(platform::Rect{});
    // The left edge must match the 18 inset exactly. With 18 on the right as well, a bar of 400
    // leaves 364, which passes the strict limit of 363 by one.
    frame.check("error.no-red-bead-and-the-sentence-is-on-the-cards-own-rail",
                !layout.has("redDot") && message.minX() == layout.bar.minX() + 18 && message.width > layout.bar.width - 37);
}

void inkArrivalChecks(Frame& frame) {
    // The colours are pushed in the nested wire shape over default tokens, so the result does not
    // depend on the frame's own tokens.
    const Tokens t = Tokens::from(
        {{"tokens", {{"colors", {{"ink", "#f4f1ea"}, {"serifInk", "#f4f1ea"}, {"accent", "#16a394"}, {"muted", "#9ba3ae"}}}}}},
        Tokens());
    // Neutralising may remove the tint but not the brightness: the luminance has to stay within
    // 0.03 of the pushed colour.
    frame.check("ink.a-pushed-warm-ink-is-neutralised-on-arrival", saturation(t.ui) < 0.01 && saturation(t.serifText) < 0.01 &&
                                                                       std::fabs(lum(t.ui) - lum(hexColor("#f4f1ea"))) < 0.03);
    // The muted tone is only faintly blue, its channels running from 155 to 174, so its threshold
    // sits far below the accent's.
    frame.check("ink.the-accent-and-the-muted-tone-are-not-neutralised", saturation(t.teal) > 0.5 && saturation(t.muted) > 0.05);
}

void tokenStringAndGeometryChecks(Frame& frame) {
    // Works on a copy, because the frame's tokens are shared with the other checks.
    Tokens empty = *frame.tokens;
    empty.strings["escKey"] = "";
    empty.strings["send"] = "";
    empty.strings["clearAll"] = "";
    // Covers two lookups: EscHint::key supplies its own built-in, while str() returns the fallback
    // given by the caller. Both must treat a present but empty string like an absent one.
    frame.check("tokens.an-empty-pushed-string-falls-back-to-the-built-in",
                EscHint::key(empty) == "esc" && empty.str("send", "↑") == "↑" &&
                    empty.str("clearAll", "Clear all") == "Clear all");
    Tokens real = *frame.tokens;
    real.strings["escKey"] = "échap";
    frame.check("tokens.a-real-pushed-string-still-wins", EscHint::key(real) == "échap");

    struct Case {
        platform::Json message;
        int id;
    };
    // Huge finite values clamp to the nearest int limit, while infinity, NaN and a missing key
    // give 0. Converting an out-of-range double to int is undefined in C++, so the range has to be
    // settled before the cast. The lowest int is written as a subtraction because 2147483648
    // itself does not fit an int.
    const Case cases[] = {
        {{{"displayId", 1e300}}, 2147483647},
        {{{"displayId", -1e300}}, -2147483647 - 1},
        {{{"displayId", std::numeric_limits<double>::infinity()}}, 0},
        {{{"displayId", std::numeric_limits<double>::quiet_NaN()}}, 0},
        {{{"displayId", 3}}, 3},
        {platform::Json::object(), 0},
    };
    bool clamps = true;
    for (const auto& c : cases) clamps = clamps && Geometry::from(c.message).displayId == c.id;
    frame.check("geometry.an-absurd-displayId-clamps-instead-of-trapping", clamps);
}

} // namespace notch::selfcheck
