#pragma once

#include "notch-surface/wire/CompanionMotion.h"
#include "notch-surface/wire/NotchMaterial.h"
#include "notch-surface/wire/SurfaceDesign.h"
#include "notch-surface/wire/WorkingGlyph.h"
#include "platform/core/Json.h"
#include "platform/gfx/Color.h"
#include "platform/text/Font.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace notch {

// The one record of design choices every drawing and layout decision reads.
// The surface starts from the defaults; each "config" message rebuilds it over
// the current value (`from`), so keys the host leaves out keep what they had.
struct Tokens {
    platform::Color surface = platform::Color::black();
    platform::Color serifText = platform::Color::white();
    platform::Color teal = defaultTeal();
    platform::Color muted = platform::Color::grey(1, 0.55);
    platform::Color ui = platform::Color::grey(1, 0.92);
    bool reducedMotion = false;
    bool reducedTransparency = osReducedTransparency();
    bool reducedTransparencyPushed = false;
    std::optional<std::string> fontUI;
    std::optional<std::string> fontSerif;
    std::map<std::string, std::string> strings;
    NotchMaterial material = NotchMaterial::automatic;
    bool systemPrefersLight = false;
    SurfaceDesign design = SurfaceDesign::classic;
    WorkingGlyph workingGlyph = WorkingGlyph::corvane;
    std::string listeningStyle = "bars";
    CompanionMotion motion;

    // Whether the system asks to reduce transparency (the desktop's accessibility
    // setting); replaceable so checks can give their own answer.
    static bool systemReducesTransparency();
    static inline std::function<bool()> osReducedTransparency = systemReducesTransparency;
    static const platform::Color& lightSurface();
    static const platform::Color& lightInk();
    static const platform::Color& lightMuted();
    static constexpr double cardFillAlpha = 0.055;

    // The tokens after a "config" message: its "tokens" and "strings" over `base`. Never fails.
    static Tokens from(const platform::Json& message, const Tokens& base);
    // The colour's grey of equal luminance, with its alpha.
    static platform::Color neutralInk(const platform::Color& color);
    static bool reducedTransparencyAfterOSChange(bool pushed, bool current, bool osValue) { return pushed ? current : osValue; }

    NotchMaterial effectiveMaterial() const;
    bool isLightPick() const;
    bool isLightSurface() const { return isLight(effectiveMaterial()); }
    bool isNeo() const { return design == SurfaceDesign::neo || design == SurfaceDesign::companion; }
    bool isCompanion() const { return design == SurfaceDesign::companion; }

    platform::Color chrome(double alpha) const;
    platform::Color chromeWash(double alpha) const;
    platform::Color hairlineColor(double alpha = 0.12) const;
    platform::Color scrim(double alpha) const;
    platform::Color opaqueChip(double fraction) const;
    platform::Color surfaceFill() const;
    platform::Color affirmFill() const;
    platform::Color bubbleInk() const;
    platform::Color affirmInk() const;
    platform::Color cardFill() const { return chrome(cardFillAlpha); }
    platform::Color cardTone() const { return opaqueChip(cardFillAlpha); }
    platform::Color inkColor() const;
    platform::Color serifInkColor() const;
    platform::Color mutedColor() const;

    // A pushed text when it is not empty, else the fallback.
    std::string str(const std::string& key, const std::string& fallback) const;
    // "a11y." + key, then key, then the fallback; an empty pushed text is kept.
    std::string a11y(const std::string& key, const std::string& fallback) const;

    platform::Font uiFont(double size, platform::FontWeight weight = platform::FontWeight::regular) const;
    platform::Font interFont(double size) const;
    platform::Font serifFont(double size) const;

private:
    static platform::Color defaultTeal();
};

} // namespace notch
