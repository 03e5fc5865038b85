/*
 * Pins how a screen description becomes notch geometry and how gathered window facts become one
 * JSON line. The geometry cases hand probeGeometry a screen and a system version and expect either
 * the measured gap or fixed fallback numbers. The report cases change one set of facts step by
 * step and watch which keys probeLine adds or drops.
 */
#include "notch-surface/lab/ProbeReport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace notch {
namespace {

using platform::desktop::Screen;
using platform::desktop::SystemVersion;

// The two top areas flank the housing, so the gap between them is what gets measured: 663.5 and
// 848.76 leave a notch 185.26 wide.
Screen notched(double leftEdgeRight, double rightAreaLeft, double inset) {
    Screen screen{7, {0, 0, 1512, 982}, 2, inset, std::nullopt, std::nullopt};
    screen.auxiliaryTopLeft = platform::Rect{0, 0, leftEdgeRight, inset};
    screen.auxiliaryTopRight = platform::Rect{rightAreaLeft, 0, 1512 - rightAreaLeft, inset};
    return screen;
}

TEST(ProbeGeometry, MeasuresTheHousingOnlyWhereItCanBeMeasured) {
    struct Case {
        const char* what;
        std::optional<Screen> screen;
        SystemVersion version;
        double notchX, notchWidth, notchHeight, screenW;
        std::int64_t displayId;
    };
    Screen plain{4, {0, 0, 1920, 1080}, 1, 0, std::nullopt, std::nullopt};
    Screen insetOnly = plain;
    insetOnly.safeAreaTop = 30;
    Screen offset = notched(760.5, 945.76, 37);
    // The left area still ends at 760.5, so the expected notchX is 760.5 - 100 = 660.5, while the
    // width keeps its 185.26.
    offset.frame.x = 100; // the areas are measured from the screen's left edge
    // Where nothing can be measured the result is 656, 200 and 32. That is centred on a 1512 wide
    // screen, (1512 - 200) / 2 = 656, and stays 656 on the 1920 wide one.
    for (const Case& c : {
             Case{"a notched screen", notched(663.5, 848.76, 37), {14, 5, 0}, 663.5, 185.26, 37, 1512, 7},
             Case{"macOS 11 keeps the start", notched(663.5, 848.76, 37), {11, 7, 0}, 656, 200, 32, 1512, 7},
             Case{"no inset", plain, {14, 5, 0}, 656, 200, 32, 1920, 4},
             Case{"an inset without areas", insetOnly, {14, 5, 0}, 656, 200, 32, 1920, 4},
             Case{"no screen", std::nullopt, {14, 5, 0}, 656, 200, 32, 1512, 0},
             // A right area left of the housing's left edge: width 0, which sanitize recentres at its own width.
             Case{"crossed areas", notched(700, 650, 32), {12, 0, 0}, 656, 200, 32, 1512, 7},
             Case{"an offset screen", offset, {13, 0, 0}, 660.5, 185.26, 37, 1512, 7},
         }) {
        Geometry g = probeGeometry(c.screen, c.version);
        EXPECT_DOUBLE_EQ(g.notchX, c.notchX) << c.what;
        // The width is a difference of decimals that doubles can't hold exactly, hence the
        // tolerance.
        EXPECT_NEAR(g.notchWidth, c.notchWidth, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(g.notchHeight, c.notchHeight) << c.what;
        EXPECT_DOUBLE_EQ(g.screen.width, c.screenW) << c.what;
        EXPECT_EQ(g.displayId, c.displayId) << c.what;
        EXPECT_FALSE(g.isVirtual) << c.what;
    }
}

// 4294967295 is 2^32 - 1, the largest id that fits. The next number and -1 give no value instead
// of wrapping round.
TEST(ProbeReport, WindowIdsFitThirtyTwoBits) {
    EXPECT_EQ(probeWindowId(0), 0u);
    EXPECT_EQ(probeWindowId(4294967295LL), 4294967295u);
    EXPECT_FALSE(probeWindowId(4294967296LL));
    EXPECT_FALSE(probeWindowId(-1));
}

TEST(ProbeReport, SixKeysUnlistedEightListedRoundedToTenths) {
    // The inputs show both directions of rounding: 663.45 goes up to 663.5 and 185.24 down to
    // 185.2. A whole result such as 877.96 to 878 is written without a fraction.
    ProbeFacts facts{12, 25, {663.45, 877.96, 185.25, 104.04}, Geometry{0, 663.45, 185.24, 32.04, {}, false}, {}};
    platform::Json line = probeLine(facts);
    EXPECT_EQ(
        platform::writeJson(line),
        R"({"t":"probe","found":false,"windowNumber":12,"levelRaw":25,)"
        R"("appkitFrame":{"x":663.5,"y":878,"w":185.3,"h":104},"geometry":{"notchX":663.5,"notchWidth":185.2,"notchHeight":32}})");

    // A listed window adds serverLayer and bounds to the six keys. The second entry's layer 3 must
    // not show up.
    facts.listed = {ServerWindow{25, platform::Rect{663.5, 0, 185.3, 104}}, ServerWindow{3, std::nullopt}};
    line = probeLine(facts);
    EXPECT_EQ(line.size(), 8u);
    EXPECT_EQ(line["found"], true);
    EXPECT_EQ(line["serverLayer"], 25);
    EXPECT_EQ(line["bounds"], (platform::Json{{"x", 663.5}, {"y", 0.0}, {"w", 185.3}, {"h", 104.0}}));

    facts.listed = {ServerWindow{std::nullopt, std::nullopt}}; // the first entry alone counts
    line = probeLine(facts);
    EXPECT_EQ(line.size(), 7u);
    // A missing layer is still written, as -1, whereas missing bounds drop their key: six and one
    // make seven.
    EXPECT_EQ(line["serverLayer"], -1);
    EXPECT_FALSE(line.contains("bounds"));
}

} // namespace
} // namespace notch
