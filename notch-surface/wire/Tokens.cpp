/*
 * Merges a "config" message over existing tokens and answers drawing questions from the result.
 * Light or dark is not stored: the colour getters ask effectiveMaterial on each call, which weighs
 * design, reduced transparency, material and the system's preference, so a change to one of these
 * takes effect at the next call. On a light surface the ink, muted and fill getters return fixed
 * colours in place of the pushed ones. The font getters try named fonts in turn and end at the
 * system font.
 */
#include "notch-surface/wire/Tokens.h"

#include "notch-surface/wire/HexColor.h"
#include "notch-surface/wire/V4.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/SystemDesktop.h"

#include <algorithm>
#include <initializer_list>

namespace notch {

using platform::Color;
using platform::Font;
using platform::FontWeight;
using platform::Json;

bool Tokens::systemReducesTransparency() { return platform::desktop::systemDesktop().workspace().reduceTransparency(); }

// The literal must stay one that hexColor can read, because the result is dereferenced without a
// test; the same holds for the three light colours below.
Color Tokens::defaultTeal() { return *hexColor("#16a394"); }

const Color& Tokens::lightSurface() {
    static const Color color = *hexColor("#ffffff");
    return color;
}

const Color& Tokens::lightInk() {
    static const Color color = *hexColor("#0a0a0a");
    return color;
}

const Color& Tokens::lightMuted() {
    static const Color color = *hexColor("#626262");
    return color;
}

Color Tokens::neutralInk(const Color& c) {
    // The Rec. 709 luminance weights, applied to the components as they stand. They add up to 1,
    // so white stays white, while pure red becomes a grey of 0.2126.
    double grey = 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
    return {grey, grey, grey, c.alpha};
}

namespace {

const Json& objectAt(const Json& holder, const char* key) {
    // Static because the function returns a reference, which must outlive the call. With an empty
    // object for a missing or mistyped section, the lookups in from need no checks of their own.
    static const Json empty = Json::object();
    if (!holder.is_object()) return empty;
    auto it = holder.find(key);
    return it != holder.end() && it->is_object() ? *it : empty;
}

// The first key of `colors`, then of `tokens`, whose value is a colour text.
std::optional<Color> pickColor(const Json& colors, std::initializer_list<const char*> colorKeys, const Json& tokens,
                               std::initializer_list<const char*> tokenKeys) {
    auto scan = [](const Json& holder, std::initializer_list<const char*> keys) -> std::optional<Color> {
        for (const char* key : keys) {
            auto it = holder.find(key);
            if (it == holder.end() || !it->is_string()) continue;
            // A text that is no colour is passed over like a missing key. For the serif ink,
            // colors {"serifInk": 5, "ink": "#ffffff"} gives white, even when tokens has a "serif"
            // of its own.
            if (auto color = hexColor(it->get_ref<const std::string&>())) return color;
        }
        return std::nullopt;
    };
    if (auto c = scan(colors, colorKeys)) return c;
    return scan(tokens, tokenKeys);
}

std::optional<std::string> stringAt(const Json& holder, const char* key) {
    auto it = holder.find(key);
    if (it == holder.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

} // namespace

Tokens Tokens::from(const Json& message, const Tokens& base) {
    Tokens t = base;
    const Json& tokens = objectAt(message, "tokens");
    const Json& colors = objectAt(tokens, "colors");
    const Json& fonts = objectAt(tokens, "fonts");

    t.surface = pickColor(colors, {"surface"}, tokens, {"surface"}).value_or(t.surface);
    // The kept value goes through neutralInk again as well. That is harmless over repeated
    // messages, since a grey maps to itself apart from rounding.
    t.serifText =
        neutralInk(pickColor(colors, {"serifInk", "serif", "ink"}, tokens, {"serif", "serifText", "text"}).value_or(t.serifText));
    t.teal = pickColor(colors, {"accent"}, tokens, {"teal", "accent"}).value_or(t.teal);
    t.muted = pickColor(colors, {"muted"}, tokens, {"muted", "textMuted"}).value_or(t.muted);
    t.ui = neutralInk(pickColor(colors, {"ink"}, tokens, {"ui", "textUi"}).value_or(t.ui));

    if (auto it = tokens.find("reducedMotion"); it != tokens.end() && it->is_boolean()) t.reducedMotion = it->get<bool>();
    if (auto it = tokens.find("reducedTransparency"); it != tokens.end() && it->is_boolean()) {
        t.reducedTransparency = it->get<bool>();
        // Set only by a boolean and then carried along through base. From then on
        // reducedTransparencyAfterOSChange keeps the host's choice over the system's.
        t.reducedTransparencyPushed = true;
    }
    if (auto it = tokens.find("material"); it != tokens.end()) t.material = notchMaterialFrom(*it);
    // A key that is present is handed over whatever its type, so an unknown design name resets to
    // classic and does not keep the base's design.
    if (auto it = tokens.find("design"); it != tokens.end()) t.design = surfaceDesignFrom(*it);
    if (auto it = tokens.find("motion"); it != tokens.end() && it->is_object()) t.motion = CompanionMotion::from(*it, t.motion);
    if (auto it = tokens.find("workingGlyph"); it != tokens.end()) t.workingGlyph = workingGlyphFrom(*it);
    if (auto it = tokens.find("listeningStyle"); it != tokens.end() && it->is_string())
        t.listeningStyle = it->get_ref<const std::string&>() == "strings" ? "strings" : "bars";

    if (auto name = stringAt(fonts, "ui"))
        t.fontUI = name;
    else if (auto name2 = stringAt(tokens, "fontUI"))
        t.fontUI = name2;
    if (auto name = stringAt(fonts, "serif"))
        t.fontSerif = name;
    else if (auto name2 = stringAt(tokens, "fontSerif"))
        t.fontSerif = name2;

    if (message.is_object()) {
        auto it = message.find("strings");
        // All or nothing: a single value that is not text leaves every string as it was. An
        // accepted set is merged key by key, so earlier keys it does not mention stay.
        if (it != message.end() && it->is_object() &&
            std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_string(); })) {
            for (auto pair = it->begin(); pair != it->end(); ++pair) t.strings[pair.key()] = pair->get<std::string>();
        }
    }
    return t;
}

bool Tokens::isLightPick() const {
    // Judges the chosen material alone, before design and reduced transparency have their say;
    // isLightSurface judges the final outcome.
    if (material == NotchMaterial::automatic) return systemPrefersLight;
    return isLight(material);
}

NotchMaterial Tokens::effectiveMaterial() const {
    // The order decides. Neo and companion are solid whatever else is set, then reduced
    // transparency allows only paper or solid, and only after that does the material itself count.
    // With automatic on a dark system, reduced transparency gives solid and otherwise darkGlass
    // results.
    if (isNeo()) return NotchMaterial::solid;
    if (reducedTransparency) return isLightPick() ? NotchMaterial::paper : NotchMaterial::solid;
    if (material == NotchMaterial::automatic) return systemPrefersLight ? NotchMaterial::paper : NotchMaterial::darkGlass;
    return material;
}

// Black on a light surface is made 35% stronger, up to full: 0.12 becomes 0.162, and anything from
// about 0.741 gives 1.
static double boosted(double x) { return std::min(1.35 * x, 1.0); }

Color Tokens::chrome(double x) const {
    switch (effectiveMaterial()) {
    case NotchMaterial::paper:
        // Paper gets a mix of white and black, not an alpha. If blending gives no colour, the next
        // line works out the same mix as a grey: 0.055 is boosted to about 0.074, which leaves
        // 0.926.
        if (auto c = lightSurface().blended(boosted(x), Color::black())) return *c;
        return Color::grey(1 - boosted(x), 1);
    case NotchMaterial::pearl: return Color::black().withAlpha(boosted(x));
    default: return Color::white().withAlpha(x);
    }
}

Color Tokens::chromeWash(double x) const {
    // Unlike chrome, this uses an alpha on paper too, so it tints what lies beneath.
    return isLightSurface() ? Color::black().withAlpha(boosted(x)) : Color::white().withAlpha(x);
}

Color Tokens::hairlineColor(double x) const { return chromeWash(x); }

Color Tokens::scrim(double x) const {
    // The reverse of chromeWash: white over a light surface and black over a dark one.
    return isLightSurface() ? Color::white().withAlpha(boosted(x)) : Color::black().withAlpha(x);
}

Color Tokens::opaqueChip(double x) const {
    if (isLightSurface()) {
        // Here x is the share of black in the mix and is not boosted, so 0.055 comes to a grey of
        // 0.945, a little lighter than chrome on paper.
        if (auto c = lightSurface().blended(x, Color::black())) return *c;
        return Color::grey(1 - x, 1);
    }
    if (auto c = surface.blended(x, Color::white())) return *c;
    // This fallback is the mix for a black surface, the default one; it does not take a pushed
    // surface colour into account.
    return Color::grey(x, 1);
}

Color Tokens::surfaceFill() const { return isLightSurface() ? lightSurface() : surface; }
Color Tokens::affirmFill() const { return isLightSurface() ? lightInk() : Color::white(); }
Color Tokens::bubbleInk() const { return affirmFill(); }

Color Tokens::affirmInk() const {
    if (isLightSurface()) return lightSurface();
    // A near-black grey: white at alpha 0.04 on the white affirm fill would leave
    // every send, join and confirm title invisible.
    return isNeo() ? V4::bubbleInk() : Color::grey(0.04, 1);
}

Color Tokens::inkColor() const { return isLightSurface() ? lightInk() : ui; }
Color Tokens::serifInkColor() const { return isLightSurface() ? lightInk() : serifText; }
Color Tokens::mutedColor() const { return isLightSurface() ? lightMuted() : muted; }

std::string Tokens::str(const std::string& key, const std::string& fallback) const {
    auto it = strings.find(key);
    return it != strings.end() && !it->second.empty() ? it->second : fallback;
}

std::string Tokens::a11y(const std::string& key, const std::string& fallback) const {
    // A prefixed entry wins even when empty: with "a11y.send" set to "" and "send" to "Send", the
    // result is empty. str would skip an empty text and give the fallback.
    if (auto it = strings.find("a11y." + key); it != strings.end()) return it->second;
    if (auto it = strings.find(key); it != strings.end()) return it->second;
    return fallback;
}

Font Tokens::uiFont(double size, FontWeight weight) const {
    if (fontUI) {
        if (auto base = Font::named(*fontUI, size)) {
            // The weight is set on the font's "wght" axis. Weights without a case here, regular
            // among them, use the named font as it comes.
            switch (weight) {
            case FontWeight::semibold: return base->withVariation(platform::fontTag("wght"), 600, size);
            case FontWeight::bold: return base->withVariation(platform::fontTag("wght"), 700, size);
            case FontWeight::heavy: return base->withVariation(platform::fontTag("wght"), 800, size);
            case FontWeight::medium: return base->withVariation(platform::fontTag("wght"), 500, size);
            default: return *base;
            }
        }
    }
    // Also reached when a font name was pushed but no such font is found.
    return Font::system(size, weight);
}

Font Tokens::interFont(double size) const {
    // The pushed fontUI plays no part here; two names are tried before the system font.
    if (auto f = Font::named("Inter", size)) return *f;
    if (auto f = Font::named("Inter-Regular", size)) return *f;
    return Font::system(size);
}

Font Tokens::serifFont(double size) const {
    // The pushed name comes first, then two Newsreader names, then the system's serif. Each step
    // may find nothing, so the plain system font ends the chain.
    if (fontSerif)
        if (auto f = Font::named(*fontSerif, size)) return *f;
    if (auto f = Font::named("Newsreader 16pt", size)) return *f;
    if (auto f = Font::named("Newsreader16pt-Regular", size)) return *f;
    if (auto f = Font::serifSystem(size)) return *f;
    return Font::system(size);
}

} // namespace notch
