/*
 * Fixes the numbers and fallback rules behind the surface's look: spring and pulse curves, bubble
 * and keycap metrics, entry fonts, compose field layout and short labels. Most functions here take
 * a numeric style, and shipped gives the style that belongs to a design. Expected values that
 * depend on a font are computed from that font's own metrics, so they hold whichever system font
 * is loaded. Label lookups go through Tokens, where a pushed text can replace the built-in one.
 */
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/ComposeField.h"
#include "notch-surface/wire/DropCopy.h"
#include "notch-surface/wire/EntryType.h"
#include "notch-surface/wire/EscHint.h"
#include "notch-surface/wire/EscKeycap.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/V4.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace notch;
using platform::Color;
using platform::Json;

TEST(V4, SpringMatchesItsSamplesAndPeaksOnce) {
    // The table spans 0.42 s in 24 intervals. The product with 0.42 is formed before the division,
    // so no integer division takes place.
    for (std::size_t i = 0; i < V4::springSamples.size(); ++i)
        EXPECT_NEAR(V4::springValue(366, 24.7, i * 0.42 / 24), V4::springSamples[i], 0.025) << i;
    for (std::size_t i = 0; i < V4::settleSamples.size(); ++i)
        EXPECT_NEAR(V4::springValue(199, 22.3, i * 0.42 / 14), V4::settleSamples[i], 0.02) << i;
    EXPECT_EQ(V4::springValue(366, 24.7, 0), 0);
    EXPECT_EQ(V4::springValue(366, 24.7, -1), 0);
    // The damped frequency is √(366 - 12.35²), about 14.6 rad/s, so the first peak comes at π/14.6
    // = 0.215 s and lies about 7 % above the target.
    EXPECT_NEAR(V4::springValue(366, 24.7, 0.215), 1.070, 0.003);
    for (double t = 0.336; t < 2; t += 0.01) EXPECT_NEAR(V4::springValue(366, 24.7, t), 1, 0.01) << t;
    // Over-damped and critical springs rise without overshoot.
    EXPECT_LT(V4::springValue(100, 40, 0.5), 1);
    // At critical damping the response is 1 - (1 + ωt)e^(-ωt). With ω = 10 and t = 0.1 that is 1 -
    // 2/e, about 0.264.
    EXPECT_NEAR(V4::springValue(100, 20, 0.1), 1 - 2 * std::exp(-1), 1e-12);
}

TEST(V4, SpringStepAgreesWithTheStepResponseInEveryRegime) {
    // A zero or negative time step hands the state back unchanged.
    EXPECT_EQ(V4::springStep(0.3, 2, 0).x, 0.3);
    EXPECT_EQ(V4::springStep(0.3, 2, -1).v, 2);
    struct Case {
        double k, c;
    };
    // Critical damping is about 38.3 for k = 366 and exactly 20 for k = 100, so the rows are
    // under-damped, critical and over-damped.
    const Case cases[] = {{366, 24.7}, {100, 20}, {100, 40}};
    for (const auto& c : cases) {
        // From displacement -1 at rest, x(t) = springValue − 1.
        V4::SpringState s{-1, 0};
        // Thirty steps of 0.01 s must land on the closed-form value at 0.3 s. The tight tolerance
        // leaves no room for the error a simple Euler step would build up.
        for (int i = 0; i < 30; ++i) s = V4::springStep(s.x, s.v, 0.01, c.k, c.c);
        EXPECT_NEAR(s.x, V4::springValue(c.k, c.c, 0.3) - 1, 1e-9) << c.k << "/" << c.c;
    }
}

TEST(V4, HeartbeatCaretAndRule) {
    // The beat repeats every second, so 1.05 s equals 0.05 s. That is halfway to the peak at 0.1
    // s, and 1.14 is halfway between 1 and 1.28.
    auto a = V4::heartbeat(1.05), b = V4::heartbeat(0.05);
    EXPECT_DOUBLE_EQ(a.scale, b.scale);
    EXPECT_NEAR(b.scale, 1.14, 1e-9);
    EXPECT_NEAR(b.alpha, 0.65, 1e-9);
    EXPECT_NEAR(V4::heartbeat(0).scale, 1, 1e-12);
    EXPECT_NEAR(V4::heartbeat(0.1).scale, 1.28, 1e-12);
    EXPECT_DOUBLE_EQ(V4::heartbeat(NAN).alpha, 0.35);
    EXPECT_NEAR(V4::caretAlpha(0), 0.95, 1e-12);
    // The caret is dimmest at half of its 1.15 s period and back at full strength at the end.
    EXPECT_NEAR(V4::caretAlpha(0.575), 0.2, 1e-12);
    EXPECT_NEAR(V4::caretAlpha(1.15), 0.95, 1e-12);
    EXPECT_DOUBLE_EQ(V4::ruleAlpha(0.8), 1);
    EXPECT_NEAR(V4::ruleAlpha(0.4), 0.58, 1e-12);
    EXPECT_EQ(V4::dotSendDiameter, V4::dotSize * V4::dotSendScale);
}

TEST(BubblePresence, StylesSetPaddingInsetsRadiusAndFill) {
    EXPECT_EQ(BubblePresence::shipped(SurfaceDesign::classic), 2);
    EXPECT_EQ(BubblePresence::shipped(SurfaceDesign::companion), 5);
    EXPECT_EQ(BubblePresence::padV(0), 11);
    EXPECT_EQ(BubblePresence::histPadV(-3), 9);
    EXPECT_EQ(BubblePresence::padV(1), 18);
    // The inset follows the padding while there is room, 9 being half of 18, and shrinks when the
    // second argument gets small.
    EXPECT_EQ(BubblePresence::textInsetY(18, 30), 9);
    EXPECT_EQ(BubblePresence::textInsetY(18, 10), 3);
    EXPECT_EQ(BubblePresence::textInsetY(18, 3), 1);
    EXPECT_EQ(BubblePresence::radius(1, 0, 40), 10);
    EXPECT_EQ(BubblePresence::radius(0, 4, 40), 9);
    EXPECT_EQ(BubblePresence::radius(0, 0, 40), 11);
    // The radius is held to half of the last argument: 16 allows 8 where 40 allows the full 11.
    EXPECT_EQ(BubblePresence::radius(0, 0, 16), 8);
    // Passed as a function, so that fill picks the alpha while the caller picks the neutral
    // colour.
    auto neutral = [](double a) { return Color::white().withAlpha(a); };
    Color teal = Color::rgb(0, 0.6, 0.5);
    EXPECT_EQ(BubblePresence::fill(1, neutral, teal), neutral(0.14));
    EXPECT_EQ(BubblePresence::fill(4, neutral, teal), neutral(0.14));
    EXPECT_EQ(BubblePresence::fill(2, neutral, teal), neutral(0.22));
    EXPECT_EQ(BubblePresence::fill(3, neutral, teal), teal.withAlpha(0.16));
    EXPECT_EQ(BubblePresence::border(1, teal), std::nullopt);
    EXPECT_EQ(BubblePresence::border(4, teal), teal.withAlpha(0.35));

    platform::Font font = platform::Font::system(13.5);
    platform::Rect row{0, 0, 200, 40};
    auto text = BubblePresence::queuedTextRect(row, font, 5);
    // The text is centred by its natural line box, but its top is kept between 0 and 9. Sideways,
    // 11 is taken off each edge, which leaves 178 of 200.
    double centre = (40 - std::ceil(Leading::naturalBox(font))) / 2;
    EXPECT_NEAR(text.y, std::min(std::max(centre, 0.0), 9.0), 1e-9);
    EXPECT_EQ(text.x, 11);
    EXPECT_EQ(text.width, 178);
}

TEST(EscHint, PushedTextsAndFallbacks) {
    Tokens t;
    EXPECT_EQ(EscHint::full(t), "esc to close");
    // An empty key text counts as not pushed, so "esc" stays, while the pushed tail is used.
    t.strings = {{"escKey", ""}, {"escTail", "zum Schliessen"}};
    EXPECT_EQ(EscHint::key(t), "esc");
    EXPECT_EQ(EscHint::full(t), "esc zum Schliessen");
    // Here empty is meaningful: an empty escHint overrides the composed text and silences the
    // spoken one too, until a separate spoken text is pushed.
    t.strings["escHint"] = "";
    EXPECT_EQ(EscHint::full(t), "");
    EXPECT_EQ(EscHint::spoken(t), "");
    t.strings["a11y.escHint"] = "Press escape to close";
    EXPECT_EQ(EscHint::spoken(t), "Press escape to close");
}

TEST(EscKeycap, ModesAndMetrics) {
    struct Case {
        int mode;
        double radius;
        std::optional<double> fill, border;
        bool chromeless;
        double ink, tail;
    };
    // An empty fill or border means that none is given. Modes 9 and 3 both lack the two, yet only
    // 9 is chromeless and has fainter ink, so chromeless cannot be derived from them.
    const Case cases[] = {
        {6, 4, std::nullopt, 0.35, false, 1, 0.8},         {7, 5, 0.1, std::nullopt, false, 1, 0.8},
        {8, 5, 0.12, std::nullopt, false, 1, 0.8},         {9, 5, std::nullopt, std::nullopt, true, 0.3, 0.3},
        {3, 5, std::nullopt, std::nullopt, false, 1, 0.8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscKeycap::radius(c.mode), c.radius) << c.mode;
        EXPECT_EQ(EscKeycap::fill(c.mode), c.fill) << c.mode;
        EXPECT_EQ(EscKeycap::border(c.mode), c.border) << c.mode;
        EXPECT_EQ(EscKeycap::isChromeless(c.mode), c.chromeless) << c.mode;
        EXPECT_EQ(EscKeycap::inkAlpha(c.mode), c.ink) << c.mode;
        EXPECT_EQ(EscKeycap::tailInkAlpha(c.mode), c.tail) << c.mode;
    }
    EXPECT_EQ(EscKeycap::shipped(SurfaceDesign::classic), 6);
    EXPECT_EQ(EscKeycap::shipped(SurfaceDesign::neo), 9);

    platform::Font font = platform::Font::system(EscKeycap::font);
    double w = EscKeycap::glyphWidth(font);
    EXPECT_GT(w, EscKeycap::glyphWidth(font, "e"));
    EXPECT_EQ(w, std::ceil(w));
    auto size = EscKeycap::capSize(font, "esc");
    EXPECT_EQ(size.width, w + 8);
    EXPECT_EQ(size.height, std::round(font.metrics().xHeight + 7));
    double x = font.metrics().xHeight;
    // The cap is centred on the middle of the x-height above the baseline at 20. With an x-height
    // of 7 the cap is 14 high and starts at 20 - 3.5 - 7 = 9.5.
    EXPECT_NEAR(EscKeycap::capY(20, font), 20 - x / 2 - std::round(x + 7) / 2, 1e-12);
    // The glyph frame is 4 wider than the cap on each side, so its centre stays at x = 20.
    auto frame = EscKeycap::glyphFrame({10, 10, 20, 12}, font);
    EXPECT_EQ(frame.width, 28);
    EXPECT_EQ(frame.x, 6);
    auto attrs = EscKeycap::attrs(font, Color::white());
    EXPECT_EQ(attrs.kern, 0.3);
    EXPECT_EQ(attrs.paragraphStyle->alignment, platform::TextAlignment::center);
}

TEST(EntryType, StylesChooseTheirFonts) {
    Tokens tokens;
    TypoSpec typo = TypoSpec::from(Json::object(), tokens);
    typo.setUserFont(platform::Font::system(12));
    EXPECT_EQ(EntryType::shipped(SurfaceDesign::classic), 21);
    EXPECT_EQ(EntryType::font(13, typo, tokens), typo.user);
    // The style number is not a point size: 15, 20 and 21 map to 13, 14 and 16 points, while 13
    // takes the user's font set above.
    EXPECT_EQ(EntryType::font(15, typo, tokens), tokens.uiFont(13));
    EXPECT_EQ(EntryType::font(20, typo, tokens), tokens.uiFont(14));
    EXPECT_EQ(EntryType::font(21, typo, tokens), tokens.uiFont(16));
    EXPECT_TRUE(EntryType::matchesBubble(12));
    EXPECT_FALSE(EntryType::matchesBubble(15));
    EXPECT_TRUE(EntryType::isCanon(20));
    EXPECT_FALSE(EntryType::isField(20));
    EXPECT_TRUE(EntryType::isField(21));
}

TEST(ComposeField, SlotsColumnsAndMicrophone) {
    // The slot keeps the size of the given rect and sits 8 to its left: 200 - 30 - 8 = 162.
    EXPECT_EQ(ComposeField::micSlot({200, 10, 30, 30}), (platform::Rect{162, 10, 30, 30}));
    // The column gives up 104 of the width, so 300 leaves 196. For 100 that would be negative, and
    // the minimum of 20 applies.
    EXPECT_EQ(ComposeField::textColumn({0, 0, 100, 54}).w, 20);
    EXPECT_EQ(ComposeField::textColumn({10, 0, 300, 54}).x, 26);
    EXPECT_EQ(ComposeField::textColumn({10, 0, 300, 54}).w, 196);
    EXPECT_TRUE(ComposeField::offersMic(Json::parse(R"({"mic":true})"), 21));
    EXPECT_FALSE(ComposeField::offersMic(Json::parse(R"({"mic":true})"), 14));
    // Only a real boolean true offers the microphone, and style 14 refuses it even then.
    EXPECT_FALSE(ComposeField::offersMic(Json::parse(R"({"mic":"true"})"), 21));
    EXPECT_FALSE(ComposeField::offersMic(Json::object(), 21));
    EXPECT_EQ(ComposeField::bottomPad(-3), 0);
    // 6 is taken off and the result stops at 0.
    EXPECT_EQ(cardBottomPad(10), 4);
    EXPECT_EQ(cardBottomPad(2), 0);
}

TEST(DropCopy, LabelsUsePushedTexts) {
    Tokens t;
    EXPECT_EQ(DropCopy::recordLabel(t), "Record");
    // An empty pushed label counts as missing, so the built-in "Record" returns.
    t.strings = {{"dropType", "Tippen"}, {"dropRecord", ""}};
    EXPECT_EQ(DropCopy::typeLabel(t), "Tippen");
    EXPECT_EQ(DropCopy::recordLabel(t), "Record");
}
