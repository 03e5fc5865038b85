// The face sheet's cells, the logo contact sheet's painter and the motion
// parity records, each on a small asset of its own.
#include "notch-surface/companion/VeskFaceAsset.h"
#include "notch-surface/lab/FaceSheetLayout.h"
#include "notch-surface/lab/LogoContactSheet.h"
#include "notch-surface/lab/MotionParity.h"
#include "platform/gfx/Bitmap.h"
#include "tests/notch-surface/companion/AssetFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;

// A motion asset that only has clips and draws each logo as a filled square,
// keeping what it was asked to draw.
struct PaintedLogo : VeskMotionAsset {
    // One call of draw() as the painter made it, kept so that the tests can check order and
    // arguments as well as pixels.
    struct Call {
        Rect rect;
        double alpha;
        double time;
        bool light;
    };
    // Fills in just the id and duration of each clip; the sheet layout under test needs no real
    // drawing data. By default there are no clips.
    explicit PaintedLogo(std::vector<std::pair<std::string, double>> clips = {}) {
        for (const auto& [id, duration] : clips) {
            VeskMotionScore::Clip clip;
            clip.id = id;
            clip.duration = duration;
            score.motions.push_back(clip);
        }
    }
    void draw(platform::GraphicsContext& context, const Rect& rect, double alpha, std::optional<double> time,
              bool lightSurface) const override {
        // An absent time is recorded as -1, so it cannot be confused with a moment of 0.
        calls.push_back({rect, alpha, time.value_or(-1), lightSurface});
        context.fillRect(rect, platform::Color::rgb(1, 0, 0));
    }
    // Mutable because draw() is const in the base class and still has to record its calls.
    mutable std::vector<Call> calls;
};

// Each clip is shown 35% into its duration, on a time line where the clips follow one another:
// blink at 0.35 * 1.2 = 0.42, happy at 1.2 + 0.35 * 2.0 = 1.9. The width is the labels plus two
// further columns, times 112: (3 + 2) * 112 = 560, or (1 + 2) * 112 = 336 with the neutral face
// alone.
TEST(FaceSheetLayout, LabelsTimesAndSheetSizeFollowTheClips) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, double>> clips;
        bool motion;
        std::vector<std::string> labels;
        std::vector<double> times;
        platform::Size size;
    };
    const std::vector<Case> cases = {
        {"two clips", {{"blink", 1.2}, {"happy", 2.0}}, true, {"neutral", "blink", "happy"}, {0, 0.42, 1.9}, {560, 480}},
        {"no motion asset", {}, false, {"neutral"}, {0}, {336, 480}},
        {"a score without clips", {}, true, {"neutral"}, {0}, {336, 480}},
    };
    for (const auto& c : cases) {
        VeskFaceAsset asset;
        // When this is skipped the motion pointer stays null. That case must give the same layout
        // as a score without clips.
        if (c.motion) asset.motion = std::make_shared<PaintedLogo>(c.clips);
        auto layout = FaceSheetLayout::of(asset);
        EXPECT_EQ(layout.labels, c.labels) << c.name;
        ASSERT_EQ(layout.times.size(), c.times.size()) << c.name;
        for (std::size_t i = 0; i < c.times.size(); ++i) EXPECT_NEAR(layout.times[i], c.times[i], 1e-12) << c.name << " " << i;
        EXPECT_EQ(layout.sheetSize(), c.size) << c.name;
        EXPECT_EQ(layout.faceViewColumn(), c.labels.size()) << c.name;
        EXPECT_EQ(layout.plainColumn(), c.labels.size() + 1) << c.name;
    }
}

TEST(FaceSheetLayout, FacesAreCentredInTheirCellsBelowTheRowTop) {
    struct Case {
        std::size_t column, row;
        Rect face;
        platform::Point label;
        Rect viewFrame;
    };
    // A face of side s starts at column * 112 + (112 - s) / 2 and 10 points below the row's top.
    // For column 2, row 2 and s = 52 that is 224 + 30 = 254 and 240 + 10 = 250. The view's frame
    // reaches 9 points further on each side, giving 245, 241 and a side of 70.
    const std::vector<Case> cases = {
        {0, 0, {44, 10, 24, 24}, {8, 104}, {35, 1, 42, 42}},
        {1, 1, {148, 130, 40, 40}, {120, 224}, {139, 121, 58, 58}},
        {2, 2, {254, 250, 52, 52}, {232, 344}, {245, 241, 70, 70}},
        {4, 3, {460, 370, 88, 88}, {456, 464}, {451, 361, 106, 106}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FaceSheetLayout::faceSquare(c.column, c.row), c.face) << c.column << "," << c.row;
        EXPECT_EQ(FaceSheetLayout::labelOrigin(c.column, c.row), c.label) << c.column << "," << c.row;
        EXPECT_EQ(FaceSheetLayout::faceViewFrame(c.column, c.row), c.viewFrame) << c.column << "," << c.row;
    }
    // The 88-point face view starts 3 points into its column.
    EXPECT_EQ(FaceSheetLayout::faceViewFrame(4, 3).x - 4 * FaceSheetLayout::cellWidth, 3);
}

TEST(LogoContactSheet, EachMomentIsALargeAndASmallLogoInEachBand) {
    struct Case {
        std::size_t column;
        int light;
        Rect large, small;
    };
    // Columns are 128 wide and bands 168 high. The small logo is centred under the large one, (128
    // - 20) / 2 = 54 from the column's left. Column 9 in the dark band therefore has its small
    // logo at 9 * 128 + 54 = 1206.
    const std::vector<Case> cases = {
        {0, 0, {0, 16, 128, 128}, {54, 146, 20, 20}},
        {9, 0, {1152, 16, 128, 128}, {1206, 146, 20, 20}},
        {0, 1, {0, 184, 128, 128}, {54, 314, 20, 20}},
        {3, 1, {384, 184, 128, 128}, {438, 314, 20, 20}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogoContactSheet::largeRect(c.column, c.light), c.large) << c.column << "/" << c.light;
        EXPECT_EQ(LogoContactSheet::smallRect(c.column, c.light), c.small) << c.column << "/" << c.light;
    }

    PaintedLogo logo;
    platform::Bitmap sheet(1280, 336);
    platform::GraphicsContext context(sheet);
    LogoContactSheet::paint(context, logo, {30, 30.35});
    ASSERT_EQ(logo.calls.size(), 8u);
    // The painter finishes the dark band before it starts the light one, and within a band goes
    // column by column, large logo first.
    const std::vector<std::pair<Rect, bool>> order = {
        {{0, 16, 128, 128}, false}, {{54, 146, 20, 20}, false}, {{128, 16, 128, 128}, false}, {{182, 146, 20, 20}, false},
        {{0, 184, 128, 128}, true}, {{54, 314, 20, 20}, true},  {{128, 184, 128, 128}, true}, {{182, 314, 20, 20}, true}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(logo.calls[i].rect, order[i].first) << i;
        EXPECT_EQ(logo.calls[i].light, order[i].second) << i;
        EXPECT_EQ(logo.calls[i].alpha, 1) << i;
        // Each band makes four calls, two for each moment, so calls 0, 1, 4 and 5 belong to the
        // first moment and the others to the second. The times are compared exactly, since the
        // painter passes them on unchanged.
        EXPECT_EQ(logo.calls[i].time, i % 4 < 2 ? 30 : 30.35) << i;
    }
}

// The sheet's pixels painted with `moments`.
platform::Bitmap sheetOf(const std::vector<double>& moments) {
    PaintedLogo logo;
    platform::Bitmap sheet(1280, 336);
    platform::GraphicsContext context(sheet);
    LogoContactSheet::paint(context, logo, moments);
    return sheet;
}

bool samePixels(const platform::Bitmap& a, const platform::Bitmap& b) {
    // Walks over the size of the first sheet, so the second must be at least as large; both come
    // from sheetOf(), which makes them 1280 by 336.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
    return true;
}

TEST(LogoContactSheet, WithoutMomentsOnlyTheBandsAndPastTenTheColumnsAreCut) {
    auto bands = sheetOf({});
    // The points lie in the corners and the middle of each band. Rows 167 and 168 fix the border
    // between dark and light to the pixel.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {640, 80}, {1279, 167}})
        EXPECT_EQ(bands.pixel(x, y), platform::Color::black()) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 168}, {640, 250}, {1279, 335}})
        EXPECT_EQ(bands.pixel(x, y), platform::Color::white()) << x << "," << y;

    std::vector<double> ten(10, 1.0);
    std::vector<double> twelve(12, 1.0);
    auto full = sheetOf(ten);
    // The tenth column covers x from 1152 to 1279, so red in the last pixel shows that ten moments
    // fill the sheet to its edge. Two more must then change nothing.
    EXPECT_EQ(full.pixel(1279, 80), platform::Color::rgb(1, 0, 0));
    EXPECT_TRUE(samePixels(full, sheetOf(twelve)));
}

TEST(PointPairs, EachPointBecomesAnXYPairInOrder) {
    // No points must give an empty array and not null, which a default-constructed Json would be.
    EXPECT_EQ(pointPairs({}), Json::array());
    EXPECT_EQ(pointPairs({{1.5, -2}, {0, 3.25}}), Json::parse("[[1.5,-2.0],[0.0,3.25]]"));
}

// Writes the fixture's files first, since the loader reads them from the folder. The result may be
// null, so callers assert it before use.
std::shared_ptr<const VeskMotionAsset> loaded(const test::AssetFixture& fixture, const vesk::test::TempDir& dir) {
    fixture.write(dir.path());
    return VeskMotionAsset::load(dir / "vesk-body-3d.png");
}

TEST(MotionParity, FramesAtTheProbeTimesAndTheStillBodyBetweenTurns) {
    vesk::test::TempDir dir;
    auto logo = loaded(test::AssetFixture{}, dir);
    ASSERT_TRUE(logo);
    // Turns start every 8 s and last 1.5 s at 60 frames a second over 2 frames.
    const std::vector<std::pair<double, int>> cases = {{0, -1},   {23.999, -1},    {24, 0},    {24.001, 0}, {30.1, -1},
                                                       {32.9, 1}, {14.470833, -1}, {19.8, -1}, {72.799, 1}, {72.8, 1}};
    for (const auto& [t, frame] : cases) {
        Json record = MotionParity::record(*logo, t);
        EXPECT_EQ(record["time"], t);
        EXPECT_EQ(record["frame"], frame) << t;
        EXPECT_EQ(record["left"].size(), 4u) << t;
        EXPECT_EQ(record["right"].size(), 4u) << t;
        for (const auto& pair : record["left"]) EXPECT_EQ(pair.size(), 2u) << t;
        if (frame == -1) {
            // Between turns the body must be at rest exactly: no offset and a scale of 1.
            EXPECT_EQ(record["body"], Json::parse(R"({"x":0,"y":0,"scaleX":1,"scaleY":1})")) << t;
        }
    }
    // The two eyes sit apart.
    Json still = MotionParity::record(*logo, 0);
    EXPECT_NE(still["left"], still["right"]);
}

// The sweep covers twice the total duration by tenths, with both ends: 2 * 4 / 0.1 + 1 = 81. An
// expression part of 1 second lengthens the total to 5 and gives 101. For 0.15 the end is 0.3, but
// 0.1 added three times in floating point comes out just above it, so a loop that added and
// compared would lose the fourth sample.
TEST(MotionParity, SampleTimesAreCountedByIndexAndIncludeEachSweepsEnd) {
    struct Case {
        const char* name;
        double duration;
        Json expression;
        std::size_t sweep;      // samples of the 0.1 s sweep
        std::size_t expressive; // samples of the 1/73 s sweep
    };
    const Json expression = Json::parse(R"({"version": 2, "duration": 1, "legacyDuration": 4, "channels": {}})");
    const std::vector<Case> cases = {
        {"four seconds", 4, nullptr, 81, 0},
        {"a sum that drifts past its end", 0.15, nullptr, 4, 0},
        {"with an expression part", 4, expression, 101, 73},
    };
    for (const auto& c : cases) {
        vesk::test::TempDir dir;
        test::AssetFixture fixture;
        fixture.motion["duration"] = c.duration;
        fixture.expression = c.expression;
        auto logo = loaded(fixture, dir);
        ASSERT_TRUE(logo) << c.name;
        auto times = MotionParity::sampleTimes(*logo);
        // After the sweep come 6 turning frames, 10 probes, 6 seam times and then the expression's
        // samples, so the offsets below are counted from c.sweep. Offset 6 is the first probe, and
        // offset 21 the last seam time.
        ASSERT_EQ(times.size(), c.sweep + 6 + 10 + 6 + c.expressive) << c.name;
        EXPECT_EQ(times[c.sweep - 1], double(c.sweep - 1) * 0.1) << c.name;
        const std::vector<double> atlas = {30, 30 + 1.0 / 60, 60, 60 + 1.0 / 60, 90, 90 + 1.0 / 60};
        for (std::size_t k = 0; k < atlas.size(); ++k) EXPECT_EQ(times[c.sweep + k], atlas[k]) << c.name;
        EXPECT_EQ(times[c.sweep + 6], 23.999) << c.name;
        EXPECT_EQ(times[c.sweep + 21], 4083.201) << c.name;
        if (c.expressive) {
            EXPECT_EQ(times[c.sweep + 22], 0.0031) << c.name;
            // The 73 samples start at 0.0031 and are 1/73 of a second apart, so the last lies 72
            // steps later. The tolerance allows for rounding in the sum.
            EXPECT_NEAR(times.back(), 0.0031 + 72.0 / 73, 1e-12) << c.name;
        }
    }
}

// The text is compact, with no line break and no space after a colon, and its keys are in
// alphabetical order, so equal records give equal text. The count at the end ties it to
// sampleTimes(): one record for each time.
TEST(MotionParity, TheFileIsOneCompactLineOfSortedRecords) {
    vesk::test::TempDir dir;
    auto logo = loaded(test::AssetFixture{}, dir);
    ASSERT_TRUE(logo);
    auto text = MotionParity::fileText(*logo);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find('\n'), std::string::npos);
    EXPECT_EQ(text->find(": "), std::string::npos);
    EXPECT_TRUE(text->starts_with(R"([{"body":{"scaleX":1,"scaleY":1,"x":0,"y":0},"frame":-1,"left":[[)")) << text->substr(0, 80);
    EXPECT_EQ(Json::parse(*text).size(), MotionParity::sampleTimes(*logo).size());
}

} // namespace
} // namespace notch
