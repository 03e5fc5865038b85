// The compose row's mic glyph: its drawing and label per phase, its ink fading
// and breathing on a manual clock, the lab clock, the clock that redraws it,
// and the row as it shows on a 2x bitmap.
#include "notch-surface/surface/MicGlyphView.h"
#include "tests/notch-surface/surface/EditorsTestSupport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/ViewRendering.h"

#include <cmath>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;
using testing::RunAs;
using Glyph = Surface::MicGlyph;

// Places the compose row at known coordinates and runs on the rig's manual clock, so the ink can
// be compared with values worked out from the elapsed time. Inside this class the name MicGlyph
// means the fixture, which is why the enum of drawings is reached through the alias Glyph.
class MicGlyph : public testing::EditorsFixture {
public:
    const Rect slot{10, 200, 300, 54};
    // On the 2x bitmap this slot covers 80 by 68 pixels from (500, 420), with its centre at (540,
    // 454).
    const Rect submit{250, 210, 40, 34};
    const Rect mic{212, 213, 28, 28};

    void standRow() {
        stand(SurfaceState::reply, Json::object(), {{"typeField", slot}, {"typeSubmit", submit}, {"typeMic", mic}});
    }
    double now() const { return rig.clock.mediaTime(); }
    const std::string& phase() { return surface.composeEditing().rowDictation; }
};

// Opening, listening and failed rest at full ink, the other phases at 0.45. An unknown phase falls
// back to the drawing, ink and label of idle.
TEST_F(MicGlyph, EachPhaseHasItsDrawingRestInkAndLabel) {
    struct Case {
        const char* phase;
        Glyph glyph;
        double rest;
        const char* label;
    };
    const std::vector<Case> cases{
        {"idle", Glyph::mic, 0.45, "Dictate"},
        {"opening", Glyph::mic, 1, "Stop dictating"},
        {"listening", Glyph::bars, 1, "Stop dictating"},
        {"transcribing", Glyph::flatBars, 0.45, "Transcribing"},
        {"failed", Glyph::retry, 1, "Try again"},
        {"denied", Glyph::slash, 0.45, "Open microphone settings"},
        {"off", Glyph::mic, 0.45, "Dictate"},
        {"nonsense", Glyph::mic, 0.45, "Dictate"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::micGlyph(c.phase), c.glyph) << c.phase;
        EXPECT_EQ(Surface::micRestInk(c.phase), c.rest) << c.phase;
        EXPECT_EQ(Surface::micA11y(c.phase).second, c.label) << c.phase;
    }
}

// The ink holds at 0.45 for 0.6 seconds, then swings to 0.92 and back in a period of 1.8 seconds.
// At 1.05, a quarter of the way through, it is halfway up: (0.45 + 0.92) / 2 = 0.685. The peak at
// 1.5 returns at 3.3. Reduced motion, a negative time and NaN all give the quiet value.
TEST_F(MicGlyph, TheBreathRisesFromQuietToItsPeakAndBackEveryPeriod) {
    struct Case {
        double since;
        bool reduced;
        double ink;
    };
    const std::vector<Case> cases{
        {0, false, 0.45},   {0.6, false, 0.45}, {1.05, false, 0.685}, {1.5, false, 0.92}, {2.4, false, 0.45},
        {3.3, false, 0.92}, {1.5, true, 0.45},  {-1, false, 0.45},    {NAN, false, 0.45},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Surface::micBreathInk(c.since, c.reduced), c.ink, 1e-9) << c.since << (c.reduced ? " reduced" : "");
}

TEST_F(MicGlyph, TheInkFadesLinearlyAndAChangeMidFadeContinuesFromWhatShows) {
    standRow();
    EXPECT_EQ(surface.micInk(), 0.45) << "never faded: the target at once";
    surface.setRowDictation("opening");
    // A fade lasts 0.12 seconds whatever its span. From 0.45 towards 1, 0.03 seconds add a quarter
    // of 0.55 and give 0.5875. The change to idle at 0.725 starts a new fade from there, which
    // after 0.06 seconds is halfway down to 0.45, at 0.5875 again.
    struct Step {
        double after;
        const char* phase;
        double ink;
    };
    // Times count from the last step; a phase given starts a new fade there.
    const std::vector<Step> steps{
        {0.03, nullptr, 0.5875}, {0.03, nullptr, 0.725}, {0, "idle", 0.725},
        {0.06, nullptr, 0.5875}, {0.06, nullptr, 0.45},  {1, nullptr, 0.45},
    };
    for (const auto& s : steps) {
        // Time moves before the phase is set, so a new fade begins at the moment just reached and
        // the ink read next must not jump.
        rig.advance(s.after);
        if (s.phase) surface.setRowDictation(s.phase);
        EXPECT_NEAR(surface.micInk(), s.ink, 1e-9) << phase() << " at " << now();
    }
    const double at = surface.editors().micInkAt;
    surface.setRowDictation("idle");
    EXPECT_EQ(surface.editors().micInkAt, at) << "the phase already current starts no fade";
}

TEST_F(MicGlyph, TranscribingHoldsQuietThenBreathesUnlessMotionIsReduced) {
    for (bool reduced : {false, true}) {
        RunAs as(RunMode::selftest);
        config(reduced ? R"({"reducedMotion":true})" : "{}");
        surface.setRowDictation("listening");
        // One second lets the fade to full ink finish, so the fade into transcribing starts from
        // 1: 0.725 after 0.06 seconds and 0.45 after 0.12.
        rig.advance(1);
        surface.setRowDictation("transcribing");
        const double start = now();
        struct Case {
            double since;
            double ink;
        };
        const std::vector<Case> cases{{0.06, 0.725}, {0.12, 0.45}, {0.6, 0.45}, {1.5, 0.92}, {2.4, 0.45}, {3.3, 0.92}};
        for (const auto& c : cases) {
            // Each advance is worked out from start, so the times in the table count from the
            // phase change and not from the previous case.
            rig.advance(start + c.since - now());
            // Reduced motion only takes away the breath after 0.6 seconds; the fade before it is
            // the same in both passes.
            const double expected = reduced && c.since > 0.6 ? 0.45 : c.ink;
            EXPECT_NEAR(surface.micInk(), expected, 1e-9) << c.since << (reduced ? " reduced" : "");
        }
        // Brings the glyph back to rest, so that the second pass does not begin inside a fade or a
        // breath.
        surface.setRowDictation("idle");
        rig.advance(1);
    }
}

TEST_F(MicGlyph, ALabClockDrivesTheInkAndNoTimerRuns) {
    RunAs as(RunMode::normal);
    standRow();
    // With the lab clock at 100 the next fade is stamped with 100 instead of the rig's time, and
    // no timer is started even though the run mode is normal.
    surface.setMicClockOverride(100);
    surface.setRowDictation("listening");
    EXPECT_EQ(surface.editors().micInkAt, 100);
    EXPECT_FALSE(surface.editors().micClockTimer);
    // Five seconds would finish a 0.12 second fade many times over, so an ink still at 0.45 shows
    // that only the lab clock counts.
    rig.advance(5);
    EXPECT_NEAR(surface.micInk(), 0.45, 1e-9) << "real time does not move the lab's ink";
    surface.stepMicClock(0.06);
    EXPECT_NEAR(surface.micInk(), 0.725, 1e-9);
    surface.stepMicClock(0.06);
    EXPECT_NEAR(surface.micInk(), 1, 1e-9);
    // Once the override is cleared, a step must not bring it back into being.
    surface.setMicClockOverride(std::nullopt);
    surface.stepMicClock(1);
    EXPECT_FALSE(surface.editors().micClockOverride) << "without a lab clock a step does nothing";
}

TEST_F(MicGlyph, TheClockRunsOnlyWhileTheGlyphMovesInTheNormalRun) {
    struct Case {
        const char* name;
        RunMode mode;
        bool hidden;
        bool runs;
    };
    const std::vector<Case> cases{
        {"normal", RunMode::normal, false, true},
        {"hidden", RunMode::normal, true, false},
        {"self-check", RunMode::selftest, false, false},
        {"snapshot", RunMode::snapshot, false, false},
    };
    for (const auto& c : cases) {
        RunAs as(c.mode);
        standRow();
        // The flag is set before the phase changes, because the check for a running timer follows
        // directly on that change.
        SurfaceLabAccess::presence(surface).hidden = c.hidden;
        surface.setRowDictation("listening");
        EXPECT_EQ(surface.editors().micClockTimer.has_value(), c.runs) << c.name;
        rig.advance(1);
        EXPECT_EQ(surface.editors().micClockTimer.has_value(), c.runs) << c.name << ": listening keeps it";
        surface.setRowDictation("idle");
        EXPECT_EQ(surface.editors().micClockTimer.has_value(), c.runs) << c.name << ": the fade keeps it";
        // 0.2 seconds outlast the 0.12 second fade to idle, after which nothing moves and the
        // timer has to be gone.
        rig.advance(0.2);
        EXPECT_FALSE(surface.editors().micClockTimer) << c.name << ": still again, it stopped itself";
        SurfaceLabAccess::presence(surface).hidden = false;
    }
}

TEST_F(MicGlyph, TheGlyphSitsInTheMicButtonAndLetsPressesThrough) {
    standRow();
    auto* glyph = surface.micGlyphView();
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->superview(), surface.composeMicButton());
    // The frame is in the button's own coordinates, so it starts at zero and has only the size in
    // common with the mic's slot.
    EXPECT_EQ(glyph->frame(), (Rect{0, 0, mic.width, mic.height}));
    EXPECT_FALSE(glyph->isAccessibilityElement());
    // Answering null for a point within its bounds leaves the press to the button underneath.
    EXPECT_EQ(glyph->hitTest({5, 5}), nullptr);
    EXPECT_EQ(glyph->surface.lock().get() != nullptr, true);
}

// Painted pixels of a bitmap region: the largest alpha and that pixel's colour.
platform::Color strongest(const platform::Bitmap& bitmap, const Rect& px) {
    // Begins with a clear colour and replaces it only for a strictly larger alpha. Among equally
    // opaque pixels the first in row order wins, and an unpainted region returns clear. The region
    // is in pixels, with its far edges excluded.
    platform::Color best = platform::Color::clear();
    for (int y = static_cast<int>(px.y); y < static_cast<int>(px.maxY()); ++y) {
        for (int x = static_cast<int>(px.x); x < static_cast<int>(px.maxX()); ++x) {
            auto c = bitmap.pixel(x, y);
            if (c.alpha > best.alpha) best = c;
        }
    }
    return best;
}

TEST_F(MicGlyph, OnA2xBitmapTheSendDiscIsWhiteAndCentredAndTheRestingMicAtQuietInk) {
    RunAs as(RunMode::snapshot);
    config(R"({"material":"darkGlass"})");
    standRow();
    auto& content = SurfaceLabAccess::content(surface);
    // Tall enough for the hand-placed row, as an open surface's content is.
    content.setFrameSize({640, 300});
    const auto bitmap = platform::renderToBitmap(content, 2);
    constexpr double tolerance = 8.0 / 255;
    // Pixels up to x = 579 are read below, so a bitmap that is too narrow has to end the test
    // here.
    ASSERT_GE(bitmap.width(), static_cast<int>(submit.maxX() * 2)) << content.frame().width << " hidden " << content.isHidden();

    // The disc: white pixels within its slot, away from the arrow at its centre.
    const double cx = submit.midX() * 2, cy = submit.midY() * 2;
    // The minimums start above and the maximums below every pixel position, so the first painted
    // pixel sets all four. If none is found, the checks on centre and size fail.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    for (int y = static_cast<int>(submit.y * 2); y < static_cast<int>(submit.maxY() * 2); ++y) {
        for (int x = static_cast<int>(submit.x * 2); x < static_cast<int>(submit.maxX() * 2); ++x) {
            // Pixels under half opacity, such as those on a soft rim, do not count towards the
            // extent.
            if (bitmap.pixel(x, y).alpha < 0.5) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    // The maximum is the last pixel inside the disc, hence the added 1. Pixels 512 to 567 span 56,
    // which is 28 points at 2x, and have their centre at 540.
    EXPECT_NEAR((minX + maxX + 1) / 2.0, cx, 1);
    EXPECT_NEAR((minY + maxY + 1) / 2.0, cy, 1);
    EXPECT_NEAR(maxX + 1 - minX, 56, 1);
    EXPECT_NEAR(maxY + 1 - minY, 56, 1);
    // Samples 20 pixels from the centre lie inside the radius of 28 and clear of the arrow.
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{-20, 0}, {20, 0}, {0, -20}, {0, 20}}) {
        const auto c = bitmap.pixel(static_cast<int>(cx + dx), static_cast<int>(cy + dy));
        EXPECT_NEAR(c.red, 1, tolerance) << dx << "," << dy;
        EXPECT_NEAR(c.green, 1, tolerance) << dx << "," << dy;
        EXPECT_NEAR(c.blue, 1, tolerance) << dx << "," << dy;
        EXPECT_NEAR(c.alpha, 1, tolerance) << dx << "," << dy;
    }

    // The mic at rest: the interface ink at 45 % over the field's own fill, read beside the glyph.
    const auto ink = surface.tokens().inkColor();
    // Three pixels in from the slot's left edge, at half its height, to read the fill without the
    // glyph on it.
    const auto ground = bitmap.pixel(static_cast<int>(mic.x * 2 + 3), static_cast<int>(mic.midY() * 2));
    const auto expected = ground.composited(ink.withAlpha(0.45));
    // The most opaque pixel stands for the solid part of a stroke; pixels on a stroke's edge mix
    // in more of the ground and would miss the expected colour.
    const auto glyph = strongest(bitmap, {mic.x * 2, mic.y * 2, mic.width * 2, mic.height * 2});
    EXPECT_NEAR(glyph.alpha, expected.alpha, tolerance);
    EXPECT_NEAR(glyph.red, expected.red, tolerance);
    EXPECT_NEAR(glyph.green, expected.green, tolerance);
    EXPECT_NEAR(glyph.blue, expected.blue, tolerance);
}

} // namespace
} // namespace notch
