/*
 * Checks that drawing through FillStamps, which keeps coverage for reuse, looks like drawing
 * without it. Each test paints the same things through two contexts, of which only the first is
 * given stamps, and compares the bitmaps. One test repeats outlines at places that allow reuse;
 * the other sets up states where stamps must not alter the result.
 */
#include "tests/platform/gfx/LargestDifference.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FillStamps.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <functional>

using namespace platform;
using platform::test::largestDifference;

namespace {

// Counts bytes that are not zero, not pixels, over whole rows including any padding.
int inkedBytes(const Bitmap& a) {
    // Cairo may still hold drawing back, so the surface is flushed before its memory is read
    // directly.
    cairo_surface_flush(a.surface());
    const unsigned char* p = cairo_image_surface_get_data(a.surface());
    int count = 0;
    for (int i = 0; i < cairo_image_surface_get_stride(a.surface()) * a.height(); ++i) count += p[i] != 0;
    return count;
}

} // namespace

// Each outline is drawn at one place twice (the second time from its kept
// coverage), moved by whole device pixels, then moved within a pixel: every time
// the pixels match plain drawing.
TEST(FillStamps, LaidOutlinesMatchPlainDrawing) {
    using Draw = std::function<void(GraphicsContext&, Point)>;
    const std::pair<const char*, Draw> outlines[] = {
        {"translucent rounded rect",
         [](GraphicsContext& g, Point o) {
             Path p;
             p.addRoundedRect({o.x, o.y, 70, 24}, 9);
             g.fill(p, Color::rgb(1, 1, 1, 0.08));
         }},
        {"opaque disc",
         [](GraphicsContext& g, Point o) {
             Path p;
             p.addEllipse({o.x, o.y, 21, 21});
             g.fill(p, Color::rgb(0.9, 0.2, 0.1));
         }},
        {"round-capped polyline",
         [](GraphicsContext& g, Point o) {
             Path p;
             p.moveTo(o);
             p.lineTo({o.x + 12, o.y + 15});
             p.lineTo({o.x + 30, o.y + 2});
             g.stroke(p, Color::rgb(0.2, 0.5, 1, 0.7), StrokeStyle{2.5, LineCap::round, LineJoin::round});
         }},
        {"mitred corner",
         [](GraphicsContext& g, Point o) {
             Path p;
             p.moveTo(o);
             p.lineTo({o.x + 20, o.y + 22});
             p.lineTo({o.x + 40, o.y});
             g.stroke(p, Color::black(), 4);
         }},
        {"dashed line, drawn plainly",
         [](GraphicsContext& g, Point o) {
             Path p;
             p.moveTo(o);
             p.lineTo({o.x + 40, o.y + 10});
             // A dashed stroke must come out the same even with stamps in use.
             StrokeStyle style;
             style.width = 2;
             style.dashes = {4, 3};
             g.stroke(p, Color::black(), style);
         }},
    };
    // At two pixels a point, the third place is 70 and 40 whole pixels from the first, so the same
    // coverage fits. An x of 10.25 points is 20.5 pixels, which puts the outline at a new position
    // within the pixel; its repeat then tests that coverage too.
    const Point places[] = {{10, 10}, {10, 10}, {45, 30}, {10.25, 40.5}, {10.25, 40.5}};
    for (const auto& [name, draw] : outlines) {
        Bitmap stamped(200, 160), plain(200, 160);
        // Fresh stamps for each outline, so coverage kept from one cannot affect the next.
        FillStamps stamps;
        GraphicsContext a(stamped, 2), b(plain, 2);
        a.useFillStamps(&stamps);
        for (Point at : places) {
            draw(a, at);
            draw(b, at);
            // Compared after each place, since ink piles up and a later shape could cover an
            // earlier mismatch.
            EXPECT_LE(largestDifference(stamped, plain), 1) << name << " at " << at.x << ", " << at.y;
        }
        // Two blank bitmaps would match as well, so this proves that something was drawn.
        EXPECT_GT(inkedBytes(stamped), 0) << name;
    }
}

TEST(FillStamps, LeftAloneWhereACoverageCannotStandIn) {
    // Sheared drawing and other compositing are drawn plainly.
    const std::function<void(GraphicsContext&)> setUps[] = {
        [](GraphicsContext& g) { g.skewX(0.3); },
        [](GraphicsContext& g) { g.setCompositing(Compositing::sourceAtop); },
        [](GraphicsContext& g) { g.scaleBy(1, 2); },
    };
    for (const auto& setUp : setUps) {
        Bitmap stamped(100, 100), plain(100, 100);
        FillStamps stamps;
        GraphicsContext a(stamped, 1), b(plain, 1);
        a.useFillStamps(&stamps);
        for (GraphicsContext* g : {&a, &b}) {
            // The ground covers only the left half and is laid before the set-up changes the
            // context. Source-atop then has both filled and empty pixels under the shape, which
            // crosses x 50.
            g->fillRect({0, 0, 50, 100}, Color::rgb(0, 0, 1, 0.5));
            setUp(*g);
        }
        // Repeating the same shape gives any coverage kept in the first round a chance to be used
        // wrongly in the later ones.
        for (int i = 0; i < 3; ++i)
            for (GraphicsContext* g : {&a, &b}) {
                Path p;
                p.addRoundedRect({5, 5, 60, 30}, 8);
                g->fill(p, Color::rgb(1, 0, 0, 0.5));
                g->stroke(p, Color::rgb(0, 1, 0, 0.5), 3);
            }
        EXPECT_LE(largestDifference(stamped, plain), 1);
    }
}
