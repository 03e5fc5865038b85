#pragma once

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace notch::test {

using platform::Json;
using platform::Rect;

// A screen `w` by `h` with a notch `nw` by `nh` whose left edge is at `nx`
// (centred when nx is negative).
inline Geometry geometry(double w = 1512, double h = 982, double nw = 200, double nh = 32, double nx = -1,
                         bool isVirtual = false) {
    Geometry g;
    g.screen = {0, 0, w, h};
    g.notchWidth = nw;
    g.notchHeight = nh;
    g.notchX = nx < 0 ? (w - nw) / 2 : nx;
    g.isVirtual = isVirtual;
    return g;
}

inline Tokens designTokens(SurfaceDesign design) {
    Tokens t;
    t.design = design;
    return t;
}

inline Layout layoutOf(SurfaceState state, const Json& payload = Json::object(), const Geometry& geo = geometry(),
                       const Tokens& tokens = Tokens(), std::optional<double> reach = std::nullopt, bool reachUnknown = false) {
    return LayoutEngine::compute(geo, state, payload, "", false, tokens, reach, reachUnknown);
}

// The width of a string set in a font, measured here through the text layout itself.
inline double widthOf(const std::string& text, const platform::Font& font) {
    platform::TextAttributes a;
    a.font = font;
    return platform::TextLayout(platform::AttributedString(text, a), 0).boundingRect().width;
}

inline void expectRect(const Rect& actual, const Rect& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// Turns lab keys on for one test and off again.
struct LabKeysOn {
    LabKeysOn() { labEnabled = true; }
    ~LabKeysOn() { labEnabled = false; }
};

} // namespace notch::test
