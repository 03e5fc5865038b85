/*
 * Checks how screen and notch values from the host are turned into a usable geometry. Reading a
 * message repairs bad numbers by clamping them or by putting defaults in their place, and a notch
 * that does not fit is centred again. The same repair can be run directly through sanitize, which
 * is how values that JSON cannot express are covered.
 */
#include "notch-surface/wire/Geometry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace notch {
namespace {

struct Case {
    // Becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    const char* message;
    double notchX, notchWidth, notchHeight, screenWidth, screenHeight;
};

class GeometrySanitize : public ::testing::TestWithParam<Case> {};

TEST_P(GeometrySanitize, RepairsTheHostsValues) {
    const auto& c = GetParam();
    auto geometry = Geometry::from(platform::Json::parse(c.message));
    EXPECT_DOUBLE_EQ(geometry.notchX, c.notchX);
    EXPECT_DOUBLE_EQ(geometry.notchWidth, c.notchWidth);
    EXPECT_DOUBLE_EQ(geometry.notchHeight, c.notchHeight);
    EXPECT_DOUBLE_EQ(geometry.screen.width, c.screenWidth);
    EXPECT_DOUBLE_EQ(geometry.screen.height, c.screenHeight);
}

const std::string fullScreen = R"("screen":{"x":0,"y":0,"w":1512,"h":982})";

// Missing or mistyped values become 200 by 32 on a 1512 by 982 screen, with x = (1512 - 200) / 2 =
// 656. Low positive sizes rise to 120 and 20, and a height of 75 drops to 60, but a negative
// height takes the default 32. In pastTheEdge, 1450 + 185 exceeds 1512, so x becomes (1512 - 185)
// / 2 = 663.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeometrySanitize,
    ::testing::Values(
        Case{"empty", R"({"t":"geometry"})", 656, 200, 32, 1512, 982},
        Case{"tooWide", R"({"notchX":10,"notchWidth":900,"notchHeight":32,"screen":{"w":1512,"h":982}})", 656, 200, 32, 1512,
             982},
        Case{"narrow", R"({"notchX":700,"notchWidth":80,"notchHeight":10,"screen":{"w":1512,"h":982}})", 700, 120, 20, 1512, 982},
        Case{"tall", R"({"notchX":700,"notchWidth":200,"notchHeight":75,"screen":{"w":1512,"h":982}})", 700, 200, 60, 1512, 982},
        Case{"negativeHeight", R"({"notchX":700,"notchWidth":200,"notchHeight":-4,"screen":{"w":1512,"h":982}})", 700, 200, 32,
             1512, 982},
        Case{"pastTheEdge", R"({"notchX":1450,"notchWidth":185,"notchHeight":32,"screen":{"w":1512,"h":982}})", 663.5, 185, 32,
             1512, 982},
        Case{"smallScreenSide", R"({"screen":{"w":50,"h":3000}})", 656, 200, 32, 1512, 3000},
        Case{"smallScreenThirdWins", R"({"screen":{"w":300,"h":300}})", 90, 120, 32, 300, 300}, // a third is 100, raised to 120
        Case{"mistypedValues", R"({"notchX":"5","notchWidth":null,"notchHeight":"x","screen":{"w":"big","h":[]}})", 656, 200, 32,
             1512, 982},
        Case{"booleansAreNumbers", R"({"notchX":true,"notchWidth":150,"notchHeight":true,"screen":{"w":1512,"h":982}})", 1, 150,
             20, 1512, 982}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry, DisplayIdIsClampedAndTruncated) {
    // The value is spliced in as raw JSON text, so 3.9, 1e300 and a quoted 7 reach the parser
    // exactly as written.
    auto idOf = [](const char* value) {
        return Geometry::from(platform::Json::parse(std::string(R"({"displayId":)") + value + "}")).displayId;
    };
    EXPECT_EQ(idOf("5000000000"), 2147483647);
    EXPECT_EQ(idOf("-5000000000"), -2147483648LL);
    EXPECT_EQ(idOf("3.9"), 3);
    EXPECT_EQ(idOf("-3.9"), -3);
    EXPECT_EQ(idOf("1e300"), 2147483647);
    EXPECT_EQ(idOf("\"7\""), 0);
}

TEST(Geometry, KeepsDisplayAndVirtualFlagAndScreenOrigin) {
    auto geometry =
        Geometry::from(platform::Json::parse(R"({"displayId":3,"virtual":true,"screen":{"x":-1512,"y":40,"w":1512,"h":982}})"));
    EXPECT_EQ(geometry.displayId, 3);
    EXPECT_TRUE(geometry.isVirtual);
    EXPECT_DOUBLE_EQ(geometry.screen.x, -1512);
    EXPECT_DOUBLE_EQ(geometry.screen.y, 40);
    // The flag needs a real boolean; a 1 does not count, although the numeric fields do accept
    // booleans.
    EXPECT_FALSE(Geometry::from(platform::Json::parse(R"({"virtual":1})")).isVirtual);
}

TEST(Geometry, FallbackIsAlreadySane) {
    auto geometry = Geometry::fallback();
    auto repaired = geometry;
    repaired.sanitize();
    EXPECT_EQ(geometry, repaired);
    EXPECT_EQ(geometry.screen, (platform::Rect{0, 0, 1512, 982}));
}

TEST(Geometry, NonFiniteFieldsAreRepaired) {
    // NaN fails every ordered comparison, so range checks alone can let it through. The centred x
    // of 656 also depends on the screen and notch widths being repaired first.
    Geometry geometry{1, NAN, INFINITY, NAN, platform::Rect{NAN, INFINITY, NAN, -INFINITY}, false};
    geometry.sanitize();
    EXPECT_EQ(geometry.screen, (platform::Rect{0, 0, 1512, 982}));
    EXPECT_DOUBLE_EQ(geometry.notchWidth, 200);
    EXPECT_DOUBLE_EQ(geometry.notchHeight, 32);
    EXPECT_DOUBLE_EQ(geometry.notchX, 656);
}

} // namespace
} // namespace notch
