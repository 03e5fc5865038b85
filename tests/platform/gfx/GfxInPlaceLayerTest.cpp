/*
 * Checks that InPlaceLayer, which draws straight into the target between begin and end, gives the
 * result of a transparency group composited through a clip. A shared render function lays the same
 * ground and shape for both ways, so only the layer step differs. The second test covers the
 * states in which begin must refuse, and that end is harmless after a refusal.
 */
#include "tests/platform/gfx/LargestDifference.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/InPlaceLayer.h"
#include "platform/gfx/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <functional>

using namespace platform;
using platform::test::largestDifference;

namespace {

Path roundedRect(const Rect& r, double radius) {
    Path p;
    p.addRoundedRect(r, radius);
    return p;
}

Path ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

// Layers of translucent and opaque ink that overlap each other and run past the
// shape's edge, so its rim is where grouping matters.
void contents(GraphicsContext& g) {
    g.fill(roundedRect({-6, 4, 40, 30}, 6), Color::rgb(1, 0.2, 0.1, 0.6));
    g.fill(roundedRect({10, -5, 50, 25}, 9), Color::rgb(0.1, 0.9, 0.3, 0.45));
    g.fill(ellipse({40, 20, 40, 30}), Color::white());
    g.stroke(roundedRect({2, 2, 66, 40}, 12), Color::rgb(0.2, 0.4, 1, 0.7), 3);
}

struct Scene {
    Path shape;
    double scale;
    Point shift;
};

// The layer callback runs after the shift and over the shape's own fill, so both ways start from
// identical pixels and the same transform.
Bitmap render(const Scene& s, const std::function<void(GraphicsContext&)>& layer) {
    Bitmap bitmap(static_cast<int>(90 * s.scale), static_cast<int>(60 * s.scale));
    GraphicsContext g(bitmap, s.scale);
    // A half-transparent ground makes errors in alpha visible, which an opaque one would hide.
    g.fillRect({0, 0, 90, 60}, Color::rgb(0.3, 0.3, 0.35, 0.5));
    g.translate(s.shift.x, s.shift.y);
    g.fill(s.shape, Color::rgb(0.05, 0.05, 0.06, 0.95));
    layer(g);
    return bitmap;
}

Bitmap throughGroup(const Scene& s) {
    return render(s, [&](GraphicsContext& g) {
        g.save();
        g.clip(s.shape);
        g.beginTransparencyGroup();
        // Contents are drawn unclipped within the group, so the shape's soft edge is applied once,
        // when the group is composited. Clipping each fill as well would change the rim.
        g.resetClip();
        contents(g);
        g.endTransparencyGroup(1);
        g.restore();
    });
}

Bitmap inPlace(const Scene& s, InPlaceLayer& layer) {
    return render(s, [&](GraphicsContext& g) {
        // A failed ASSERT returns only from this lambda, so render still hands back a bitmap, one
        // without the contents.
        ASSERT_TRUE(layer.begin(g, s.shape));
        contents(g);
        layer.end(g);
    });
}

} // namespace

TEST(InPlaceLayer, MatchesAGroupCompositedThroughTheClip) {
    const Scene scenes[] = {
        {roundedRect({4, 3, 70, 44}, 14), 2, {0, 0}},
        {roundedRect({4, 3, 70, 44}, 14), 1, {0.5, 0.25}},
        {ellipse({8, 6, 60, 40}), 2, {0.3, 0}},
        {roundedRect({-10, -10, 200, 200}, 30), 2, {0, 0}}, // bounds beyond the target
    };
    InPlaceLayer layer; // one layer for every scene: a new shape is measured again
    for (const Scene& s : scenes) {
        Bitmap expected = throughGroup(s);
        Bitmap got = inPlace(s, layer);
        // The two ways round differently, so a small difference is allowed here; the second run
        // through the same layer below must match the first exactly.
        EXPECT_LE(largestDifference(expected, got), 2) << "scale " << s.scale << " shift " << s.shift.x;
        Bitmap again = inPlace(s, layer);
        EXPECT_EQ(largestDifference(got, again), 0) << "the kept edge draws the same";
    }
}

TEST(InPlaceLayer, RefusesWhereItCannotDrawInPlace) {
    const Path shape = roundedRect({4, 3, 70, 44}, 14);
    // An open group, a curved clip, a clip edge at a fraction of a pixel and a skew each have to
    // make begin refuse.
    const std::function<void(GraphicsContext&)> refusals[] = {
        [](GraphicsContext& g) { g.beginTransparencyGroup(); },
        [&](GraphicsContext& g) {
            g.clip(ellipse({0, 0, 50, 50}));
        },
        [](GraphicsContext& g) {
            g.clipToRect({0.25, 0, 50, 50});
        },
        [](GraphicsContext& g) { g.skewX(0.2); },
    };
    for (const auto& setUp : refusals) {
        Bitmap bitmap(90, 60);
        GraphicsContext g(bitmap, 1);
        g.save();
        setUp(g);
        // A new layer for each case, so nothing kept from an earlier one can influence the answer.
        InPlaceLayer layer;
        EXPECT_FALSE(layer.begin(g, shape));
        layer.end(g); // without a begin it does nothing
        g.fillRect({0, 0, 90, 60}, Color::white());
        g.restore();
    }
    Bitmap bitmap(90, 60);
    GraphicsContext g(bitmap, 1);
    InPlaceLayer layer;
    EXPECT_FALSE(layer.begin(g, Path{})) << "an empty shape";
    // The refusal of the empty path must not leave the layer in use, or this begin would fail.
    ASSERT_TRUE(layer.begin(g, shape));
    EXPECT_FALSE(layer.begin(g, shape)) << "one at a time";
    layer.end(g);
}
