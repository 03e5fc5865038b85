/*
 * Checks how pushed JSON messages become design tokens, and how colours, materials, texts and
 * fonts are derived from them. Many cases go through configured(), which parses a message and
 * applies it over a base, while the material and derived-colour tests set the fields of a Tokens
 * directly. A default-built Tokens asks a replaceable, process-wide function whether the system
 * reduces transparency, so a global environment swaps that function before the tests run. A test
 * that swaps it again has to restore it, or the tests after it would start from another material.
 */
#include "notch-surface/wire/HexColor.h"
#include "notch-surface/wire/Tokens.h"

#include <gtest/gtest.h>

using namespace notch;
using platform::Color;
using platform::Json;

namespace {

// The cases below assume a system that does not reduce transparency, whatever
// desktop the environment describes.
class OpaqueSystem : public ::testing::Environment {
public:
    // Runs once before the first test, so a Tokens built inside a test starts with transparency
    // allowed unless that test replaces the function itself.
    void SetUp() override {
        Tokens::osReducedTransparency = [] { return false; };
    }
};
// The variable exists only so that registration happens during static initialization, before the
// tests are started. Googletest takes ownership of the environment and deletes it, so it must not
// be deleted here.
[[maybe_unused]] auto* const opaqueSystem = ::testing::AddGlobalTestEnvironment(new OpaqueSystem);

// The default base is built anew at each call and therefore picks up whatever the system function
// returns at that moment.
Tokens configured(const char* message, const Tokens& base = Tokens()) { return Tokens::from(Json::parse(message), base); }

// Compares each channel with a small tolerance, since products such as 0.9 × 1.35 need not come
// out bit for bit equal.
void expectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.red, expected.red, 1e-9);
    EXPECT_NEAR(actual.green, expected.green, 1e-9);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-9);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-9);
}

} // namespace

TEST(HexColor, ParsesSixOrEightDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<Color> color;
    };
    // The leading "#" is optional but may occur only once. Spaces, tabs and no-break spaces around
    // the digits are dropped, a newline is not. Eight digits carry the alpha last, so "#00000080"
    // is black at 0x80 = 128, that is 128/255. The three-digit short form is refused.
    const Case cases[] = {
        {"#16a394", Color{0x16 / 255.0, 0xa3 / 255.0, 0x94 / 255.0, 1}},
        {"16A394", Color{0x16 / 255.0, 0xa3 / 255.0, 0x94 / 255.0, 1}},
        {" \t#ffffff\u00a0", Color{1, 1, 1, 1}},
        {"#00000080", Color{0, 0, 0, 128 / 255.0}},
        {"#fff", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#123456789", std::nullopt},
        {"##123456", std::nullopt},
        {"#12345g", std::nullopt},
        {"red", std::nullopt},
        {"#123456\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = hexColor(c.text);
        // Has to be an ASSERT: it guarantees that `c.color` holds a value whenever `parsed` does,
        // so both can be dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.color.has_value()) << c.text;
        if (parsed) expectColor(*parsed, *c.color);
    }
}

TEST(Tokens, DefaultsMatchTheBuiltInDesign) {
    Tokens t;
    EXPECT_EQ(t.surface, Color::black());
    EXPECT_EQ(t.serifText, Color::white());
    expectColor(t.teal, *hexColor("#16a394"));
    EXPECT_EQ(t.muted, Color::grey(1, 0.55));
    EXPECT_EQ(t.ui, Color::grey(1, 0.92));
    EXPECT_EQ(t.material, NotchMaterial::automatic);
    EXPECT_EQ(t.design, SurfaceDesign::classic);
    EXPECT_EQ(t.workingGlyph, WorkingGlyph::corvane);
    EXPECT_EQ(t.listeningStyle, "bars");
    EXPECT_EQ(t.motion.on, (CompanionMotion::Curve{340, 25.4}));
    EXPECT_EQ(t.motion.follow, (CompanionMotion::Curve{2400, 98}));
    // Unset, which is not the same as the empty name a message can push.
    EXPECT_FALSE(t.fontUI);
    // The stored material stays `automatic`; only this call resolves it, here to dark glass
    // because the default appearance is not light.
    EXPECT_EQ(t.effectiveMaterial(), NotchMaterial::darkGlass);
}

TEST(Tokens, InkSetsBothInksToTheSameGrey) {
    Tokens t = configured(R"({"tokens":{"colors":{"ink":"#336699"}}})");
    // The ink's hue is reduced to its luminance. 0x33, 0x66 and 0x99 are 0.2, 0.4 and 0.6 of 255,
    // which gives about 0.372.
    double grey = 0.2126 * 0.2 + 0.7152 * 0.4 + 0.0722 * 0.6;
    expectColor(t.serifText, Color::grey(grey, 1));
    expectColor(t.ui, Color::grey(grey, 1));
    // "serifInk" wins for the reply ink; "ink" still sets the interface ink.
    Tokens both = configured(R"({"tokens":{"colors":{"ink":"#336699","serifInk":"#ffffff"}}})");
    expectColor(both.serifText, Color::white());
    expectColor(both.ui, Color::grey(grey, 1));
}

TEST(Tokens, ColourKeysFallBackInOrderAndIgnoreBadTexts) {
    struct Case {
        const char* message;
        Color teal;
    };
    Color base = *hexColor("#16a394");
    // The teal is looked up under "colors" first, then as top-level "teal", then as "accent". A
    // text that does not parse, such as the four digits of "#FF00", passes the search on to the
    // next key instead of ending it. With no usable text left, the base colour stays.
    const Case cases[] = {
        {R"({"tokens":{"colors":{"accent":"FF0000"}}})", Color::rgb(1, 0, 0)},
        {R"({"tokens":{"colors":{"accent":"#FF00"},"teal":"#00ff00"}})", Color::rgb(0, 1, 0)},
        {R"({"tokens":{"teal":"#0000ff","accent":"#ff0000"}})", Color::rgb(0, 0, 1)},
        {R"({"tokens":{"teal":"#1234567","accent":"#00000080"}})", Color::rgb(0, 0, 0, 128 / 255.0)},
        {R"({"tokens":{"teal":123}})", base},
        {R"({"tokens":{"colors":"#ff0000"}})", base},
    };
    for (const auto& c : cases) expectColor(configured(c.message).teal, c.teal);
    // A pushed interface ink keeps its alpha but loses its hue.
    Tokens t = configured(R"({"tokens":{"ui":"#ff000080"}})");
    // Pure red weighs 0.2126 in the luminance, and 0x80 gives the alpha of 128/255.
    expectColor(t.ui, Color::grey(0.2126, 128 / 255.0));
}

TEST(Tokens, MessageWithoutTokensOnlyMergesStrings) {
    Tokens base = configured(R"({"tokens":{"material":"pearl","design":"neo","fontUI":"Inter","reducedMotion":true},
        "strings":{"a":"1","b":"2"}})");
    // Without "tokens" the design fields come from the base untouched. The strings merge key by
    // key: "a" is kept, "b" is replaced and "c" is added.
    Tokens t = configured(R"({"strings":{"b":"3","c":"4"}})", base);
    EXPECT_EQ(t.material, NotchMaterial::pearl);
    EXPECT_EQ(t.design, SurfaceDesign::neo);
    EXPECT_EQ(t.fontUI, "Inter");
    EXPECT_TRUE(t.reducedMotion);
    EXPECT_EQ(t.strings, (std::map<std::string, std::string>{{"a", "1"}, {"b", "3"}, {"c", "4"}}));
    // One value that is not a string voids the whole object.
    Tokens u = configured(R"({"strings":{"a":"9","n":5}})", t);
    // Even the valid "a":"9" is not taken over, so "a" is still "1".
    EXPECT_EQ(u.strings, t.strings);
}

// An absent key keeps the base, but a present key with an unknown text falls to a fixed default:
// solid, classic, corvane and bars. Names are case-sensitive, so "Neo" is unknown. Values that are
// not strings give the same defaults, except for the listening style, where 7 keeps the base's
// "strings".
TEST(Tokens, EnumeratedKeysReadLeniently) {
    struct Case {
        const char* tokens;
        NotchMaterial material;
        SurfaceDesign design;
        WorkingGlyph glyph;
        const char* listening;
    };
    // Absent keys keep the base (pearl, neo, ring, strings).
    const Case cases[] = {
        {R"({})", NotchMaterial::pearl, SurfaceDesign::neo, WorkingGlyph::ring, "strings"},
        {R"({"material":"clear","design":"companion","workingGlyph":"globe","listeningStyle":"strings"})", NotchMaterial::clear,
         SurfaceDesign::companion, WorkingGlyph::globe, "strings"},
        {R"({"material":"glass","design":"Neo","workingGlyph":"Globe","listeningStyle":"Strings"})", NotchMaterial::solid,
         SurfaceDesign::classic, WorkingGlyph::corvane, "bars"},
        {R"({"material":null,"design":7,"workingGlyph":7,"listeningStyle":7})", NotchMaterial::solid, SurfaceDesign::classic,
         WorkingGlyph::corvane, "strings"},
    };
    // Each base value differs from the default, so that keeping the base and falling back to the
    // default can be told apart.
    Tokens base =
        configured(R"({"tokens":{"material":"pearl","design":"neo","listeningStyle":"strings","workingGlyph":"ring"}})");
    for (const auto& c : cases) {
        Tokens t = Tokens::from(Json::parse(std::string(R"({"tokens":)") + c.tokens + "}"), base);
        EXPECT_EQ(t.material, c.material) << c.tokens;
        EXPECT_EQ(t.design, c.design) << c.tokens;
        EXPECT_EQ(t.workingGlyph, c.glyph) << c.tokens;
        EXPECT_EQ(t.listeningStyle, c.listening) << c.tokens;
    }
}

TEST(Tokens, MotionCurvesNeedFiniteBoundedNumbers) {
    struct Case {
        const char* snap;
        CompanionMotion::Curve expected;
    };
    // The snap curve a default Tokens carries, and so what a refused one must leave in place.
    const CompanionMotion::Curve base{260, 22};
    // Both numbers have to be good or neither is used: {"k":300} alone does not yield {300, 22}.
    // Zero is refused for `k`, 10000 and 1000 are still accepted, and 1001 for `c` is too much.
    // Strings and booleans do not count as numbers.
    const Case cases[] = {
        {R"({"k":300,"c":30})", {300, 30}},
        {R"({"k":0,"c":30})", base},
        {R"({"k":300,"c":1001})", base},
        {R"({"k":10000,"c":1000})", {10000, 1000}},
        {R"({"k":"300","c":30})", base},
        {R"({"k":true,"c":30})", base},
        {R"({"k":300})", base},
        {R"(7)", base},
    };
    for (const auto& c : cases) {
        std::string message = std::string(R"({"tokens":{"motion":{"hover":{"k":1,"c":1},"snap":)") + c.snap + "}}}";
        Tokens t = Tokens::from(Json::parse(message), Tokens());
        EXPECT_EQ(t.motion.snap, c.expected) << c.snap;
        EXPECT_EQ(t.motion.hover, (CompanionMotion::Curve{1, 1})) << "the other curves are still read";
    }
}

TEST(Tokens, ReducedTransparencyPushedOnceWinsOverTheSystem) {
    Tokens t = configured(R"({"tokens":{"reducedTransparency":true}})");
    EXPECT_TRUE(t.reducedTransparency);
    EXPECT_TRUE(t.reducedTransparencyPushed);
    // The arguments are whether a value was pushed, the current value and the system's new one. A
    // pushed true outlives a system false; without a push the system's false replaces it.
    EXPECT_TRUE(Tokens::reducedTransparencyAfterOSChange(true, true, false));
    EXPECT_FALSE(Tokens::reducedTransparencyAfterOSChange(false, true, false));
    // "yes" is not a boolean, so the value of the base stays.
    Tokens same = configured(R"({"tokens":{"reducedTransparency":"yes"}})", t);
    EXPECT_TRUE(same.reducedTransparency);

    // Nothing between here and the restore may be an ASSERT, because its early return would leave
    // the replacement in force for later tests.
    auto saved = Tokens::osReducedTransparency;
    Tokens::osReducedTransparency = [] { return true; };
    EXPECT_TRUE(Tokens().reducedTransparency);
    Tokens::osReducedTransparency = saved;
}

TEST(Tokens, EffectiveMaterialResolvesDesignTransparencyAndAppearance) {
    struct Case {
        NotchMaterial material;
        SurfaceDesign design;
        bool reduced;
        bool light;
        NotchMaterial effective;
    };
    using M = NotchMaterial;
    // Automatic follows the appearance, paper in light and dark glass otherwise. Neo is solid
    // whatever the material. Reduced transparency turns clear into solid but pearl into paper,
    // which keeps a light material light.
    const Case cases[] = {
        {M::automatic, SurfaceDesign::classic, false, true, M::paper},
        {M::automatic, SurfaceDesign::classic, false, false, M::darkGlass},
        {M::pearl, SurfaceDesign::neo, false, false, M::solid},
        {M::clear, SurfaceDesign::companion, true, true, M::solid},
        {M::pearl, SurfaceDesign::classic, true, false, M::paper},
        {M::clear, SurfaceDesign::classic, true, true, M::solid},
        {M::automatic, SurfaceDesign::classic, true, true, M::paper},
        {M::clear, SurfaceDesign::classic, false, true, M::clear},
    };
    for (const auto& c : cases) {
        Tokens t;
        t.material = c.material;
        t.design = c.design;
        // Overwrites the value the constructor took from the system, so each row is independent of
        // it.
        t.reducedTransparency = c.reduced;
        t.systemPrefersLight = c.light;
        EXPECT_EQ(t.effectiveMaterial(), c.effective) << int(c.material) << " " << int(c.design);
    }
}

TEST(Tokens, DerivedColoursFollowTheEffectiveMaterial) {
    Tokens paper;
    paper.material = NotchMaterial::paper;
    Tokens pearl;
    pearl.material = NotchMaterial::pearl;
    Tokens dark;
    dark.material = NotchMaterial::solid;
    dark.surface = Color::rgb(0.1, 0.1, 0.1);
    Tokens neo = dark;
    neo.design = SurfaceDesign::neo;

    // On paper and pearl the strength is multiplied by 1.35: 0.5 becomes 0.675. Paper answers with
    // an opaque grey of 1 - 0.675 = 0.325, pearl with black at that alpha, and a dark material
    // with white at the plain 0.5.
    expectColor(paper.chrome(0.5), Color::grey(1 - 0.675, 1));
    expectColor(pearl.chrome(0.5), Color::black().withAlpha(0.675));
    expectColor(dark.chrome(0.5), Color::white().withAlpha(0.5));
    expectColor(pearl.chrome(0.9), Color::black().withAlpha(1)); // 1.35 × 0.9 is capped at 1
    expectColor(paper.scrim(0.2), Color::white().withAlpha(0.27));
    expectColor(dark.scrim(0.2), Color::black().withAlpha(0.2));
    expectColor(paper.hairlineColor(), Color::black().withAlpha(0.12 * 1.35));
    // The chip is an opaque blend without the 1.35 factor: paper darkens white to 1 - 0.1 = 0.9,
    // and the dark surface of 0.1 goes half the way to white, 0.1 + 0.9 × 0.5 = 0.55.
    expectColor(paper.opaqueChip(0.1), Color::grey(0.9, 1));
    expectColor(dark.opaqueChip(0.5), Color::grey(0.55, 1));
    expectColor(dark.cardFill(), Color::white().withAlpha(0.055));
    expectColor(paper.inkColor(), *hexColor("#0a0a0a"));
    expectColor(paper.mutedColor(), *hexColor("#626262"));
    expectColor(dark.inkColor(), dark.ui);
    expectColor(dark.affirmInk(), Color::grey(0.04, 1)); // readable on the white affirm fill
    expectColor(neo.affirmInk(), *hexColor("#14161a"));
    expectColor(pearl.affirmInk(), Color::white());
    expectColor(pearl.surfaceFill(), Color::white());
}

TEST(Tokens, PushedStringsAndAccessibilityTexts) {
    Tokens t =
        configured(R"({"strings":{"empty":"","close":"Close","a11y.close":"Close the panel","quiet":"x","a11y.quiet":""}})");
    // str() treats an empty text as absent, whereas a11y() returns it, so an accessibility text
    // can be silenced on purpose.
    EXPECT_EQ(t.str("empty", "fallback"), "fallback");
    EXPECT_EQ(t.a11y("empty", "fallback"), "");
    EXPECT_EQ(t.str("close", "fb"), "Close");
    // a11y() looks for the "a11y." key first, then the plain key, then the fallback. An empty
    // "a11y.quiet" therefore hides the plain "x" instead of falling through to it.
    EXPECT_EQ(t.a11y("close", "fb"), "Close the panel");
    EXPECT_EQ(t.a11y("quiet", "fb"), "");
    EXPECT_EQ(t.str("absent", "fb"), "fb");
    EXPECT_EQ(t.a11y("absent", "fb"), "fb");
}

TEST(Tokens, FontsHonourPushedNamesAndFallBack) {
    // Font names are read both from the nested "fonts" object and from flat keys such as
    // "fontSerif".
    Tokens t = configured(R"({"tokens":{"fonts":{"ui":"Not Installed Sans"},"fontSerif":"Missing Serif"}})");
    EXPECT_EQ(t.fontUI, "Not Installed Sans");
    // The pushed name is kept although no such font exists; the fallback happens when the font is
    // asked for. These checks and the ones below need Inter and the DejaVu families to be
    // installed.
    EXPECT_EQ(t.uiFont(13), platform::Font::system(13));
    EXPECT_EQ(t.uiFont(13, platform::FontWeight::bold).name(), "Inter-Bold");
    EXPECT_EQ(t.serifFont(15).family(), "DejaVu Serif");
    EXPECT_EQ(t.interFont(12).family(), "Inter");

    Tokens brand = configured(R"({"tokens":{"fonts":{"ui":"DejaVu Sans","serif":"DejaVu Sans Mono"}}})");
    EXPECT_EQ(brand.uiFont(13).family(), "DejaVu Sans");
    EXPECT_EQ(brand.uiFont(13, platform::FontWeight::semibold).weight(), 600);
    EXPECT_EQ(brand.serifFont(15).family(), "DejaVu Sans Mono");
    // interFont() stays with Inter even when another interface font is pushed and found.
    EXPECT_EQ(brand.interFont(12).family(), "Inter");
    Tokens empty = configured(R"({"tokens":{"fontUI":""}})");
    EXPECT_EQ(empty.fontUI, "");
    EXPECT_EQ(empty.uiFont(13), platform::Font::system(13));
}
