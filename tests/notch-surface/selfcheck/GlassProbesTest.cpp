// The glass comparator that plays a compositor repainting only the marked
// rectangles, the brightness peak, and the per-frame inspections of a stream.
#include "notch-surface/selfcheck/GlassProbes.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace notch::selfcheck {
namespace {

using platform::Bitmap;
using platform::Rect;

// An 8 by 4 pixel strip of 4 by 2 points, blank but for the pixels painted in `painted` (points).
GlassRep strip(const std::vector<Rect>& painted) {
    GlassRep rep{Bitmap(8, 4), {4, 2}};
    // At scale 2 a rectangle of half a point covers exactly one pixel, so the painted edges fall
    // on pixel borders and no blended pixels blur the byte counts.
    platform::GraphicsContext context(rep.bitmap, 2);
    for (const Rect& r : painted) context.fillRect(r, platform::Color::rgb(1, 0, 0));
    return rep;
}

struct Glass : ::testing::Test {
    // Must stay above the reference below: members are initialised in declaration order, and the
    // reference is taken from this host.
    std::unique_ptr<HostSurface> host = readerSurface(false);
    Surface& surface = host->surface();
};

TEST_F(Glass, AChangeIsCleanOnlyWhereItWasMarked) {
    struct Case {
        const char* name;
        std::vector<Rect> marked;
        int stale;
    };
    // The change is the one pixel at column 4, row 1: point x 2 to 2.5.
    const std::vector<Case> cases = {
        {"nothing marked", {}, 1},
        {"marked over it", {{2, 0, 1, 1}}, 0},
        {"marked in fractions, rounded outward", {{2.2, 0.6, 0.1, 0.1}}, 0},
        {"marked up to the pixel before it", {{0, 0, 2, 2}}, 1},
        {"marked from the pixel after it", {{2.5, 0, 1.5, 2}}, 1},
        {"marked past the strip's edges", {{-5, -5, 50, 50}}, 0},
    };
    for (const Case& c : cases) {
        // A new watch for each case, since the glass and the counts carry over from frame to
        // frame.
        GlassWatch watch(surface, strip({}).bytes());
        watch.frameOnTheGlass("f", strip({{2, 0.5, 0.5, 0.5}}), c.marked);
        EXPECT_EQ(watch.frames(), 1) << c.name;
        EXPECT_EQ(watch.staleFrames(), c.stale) << c.name;
        EXPECT_EQ(watch.firstStale().has_value(), c.stale == 1) << c.name;
    }
}

TEST_F(Glass, AnUnrepaintedPixelStaysStaleAndTheFirstNoteNamesItsColumns) {
    GlassWatch watch(surface, strip({}).bytes());
    // The picture differs from the blank glass at column 2 of row 0 and at columns 6 and 7 of row
    // 2. With nothing marked, all three pixels stay old.
    watch.frameOnTheGlass("first", strip({{1, 0, 0.5, 0.5}, {3, 1, 1, 0.5}}), {});
    // The mark reaches columns 0 to 3 and so repairs column 2, but columns 6 and 7 keep their old
    // bytes and the frame is stale again, though the picture itself did not change.
    watch.frameOnTheGlass("second", strip({{1, 0, 0.5, 0.5}, {3, 1, 1, 0.5}}), {{0, 0, 2, 2}});
    EXPECT_EQ(watch.frames(), 2);
    EXPECT_EQ(watch.staleFrames(), 2) << "the pixels right of the mark were never repainted";
    ASSERT_TRUE(watch.firstStale());
    const auto& note = *watch.firstStale();
    // The note is written once, at the first stale frame, and the second does not replace it.
    EXPECT_EQ(note["at"], "first");
    EXPECT_EQ(note["bytes"], 6) << "the red and alpha bytes of three pixels";
    EXPECT_EQ(note["fromPt"], 1.0);
    // The range names the left edges of the outermost columns: 2 / 2 = 1.0 and 7 / 2 = 3.5, not
    // the right edge at 4.
    EXPECT_EQ(note["toPt"], 3.5);
    watch.frameOnTheGlass("third", strip({{1, 0, 0.5, 0.5}, {3, 1, 1, 0.5}}), {{3, 1, 1, 1}});
    EXPECT_EQ(watch.staleFrames(), 2) << "repainted at last";
}

// A frame that cannot be compared counts as stale instead of passing unseen. That covers a watch
// that starts without bytes, a frame without a picture, and a glass of 4 bytes that does not match
// the strip's size.
TEST_F(Glass, WithoutAGlassOrAPictureAFrameIsStaleAndNotCounted) {
    GlassWatch blank(surface, {});
    blank.frameOnTheGlass("f", strip({}), {});
    EXPECT_EQ(blank.frames(), 0);
    EXPECT_EQ(blank.staleFrames(), 1);
    GlassWatch noPicture(surface, strip({}).bytes());
    noPicture.frameOnTheGlass("f", std::nullopt, {});
    EXPECT_EQ(noPicture.staleFrames(), 1);
    GlassWatch otherSize(surface, GlassBytes(4, 0));
    otherSize.frameOnTheGlass("f", strip({}), {});
    EXPECT_EQ(otherSize.frames(), 0);
    EXPECT_EQ(otherSize.staleFrames(), 1);
}

TEST_F(Glass, ALiveSurfaceThatChangesNothingDrawsCleanFramesAndKeepsItsRecord) {
    SectionSender sender(statusSectionSeq);
    sender.push(surface, "g1", {{"workingLine", "Checking your calendar"}}, "thinking");
    // Brings the surface to rest first, so the frames below have no motion left to draw.
    surface.jumpToTarget();
    NotchView& view = SurfaceLabAccess::view(surface);
    // A recognisable rectangle is planted in the record, so the test can tell whether drawing the
    // picture adds to it or clears it.
    view.dirtyProbe = std::vector<Rect>{{1, 2, 3, 4}};
    const auto rep = glassRep(surface);
    ASSERT_TRUE(rep);
    EXPECT_EQ(*view.dirtyProbe, (std::vector<Rect>{{1, 2, 3, 4}})) << "drawing for the probe is no repaint";
    EXPECT_EQ(rep->points, glassSize(surface));
    EXPECT_EQ(glassNow(surface), rep->bytes()) << "the same tree draws the same bytes";

    GlassWatch watch(surface);
    // Starts an empty record: recording stays on, with the planted rectangle gone.
    view.dirtyProbe.emplace();
    // In this form the watch is handed neither a picture nor rectangles and works from the live
    // surface it was built on.
    for (int i = 0; i < 3; ++i) watch.frameOnTheGlass("still");
    EXPECT_EQ(watch.frames(), 3);
    EXPECT_EQ(watch.staleFrames(), 0);
    ASSERT_TRUE(view.dirtyProbe);
    EXPECT_TRUE(view.dirtyProbe->empty()) << "recording starts again after each frame";
}

// The rectangle is in points and the two 2s scale it to pixels. The only painted pixel is column
// 4, row 1, so points 0 to 2, which are columns 0 to 3, read 0. Pure red reads as 1, so the
// channels are not averaged.
TEST(GlassPeak, TheBrightestPixelOfTheRectangleAndNothingOutsideIt) {
    const GlassRep rep = strip({{2, 0.5, 0.5, 0.5}});
    EXPECT_EQ(peak(rep.bitmap, 2, 2, {}), 0);
    EXPECT_EQ(peak(rep.bitmap, 2, 2, {0, 0, 2, 2}), 0);
    EXPECT_EQ(peak(rep.bitmap, 2, 2, {2, 0.5, 0.5, 0.5}), 1);
    EXPECT_EQ(peak(rep.bitmap, 2, 2, {0, 0, 40, 40}), 1) << "rows and columns past the picture are not read";
    EXPECT_EQ(peak(rep.bitmap, 2, 2, {2.2, 0.5, 0.2, 0.5}), 0) << "columns 4.4 to 4.8 truncate to none";
}

TEST_F(Glass, AStreamInspectionIgnoresHiddenViewsOverTheReader) {
    SectionSender sender(readerSectionSeq);
    sender.push(surface, "i1", {{"transcript", "what changed"}, {"replyText", "Two things moved since June."}});
    surface.jumpToTarget();
    // The scroll view is dereferenced on the next line, and it exists only once the reply has been
    // pushed.
    ASSERT_TRUE(surface.reader().replyScroll);
    const Rect reply = surface.reader().replyScroll->frame();
    auto cover = std::make_shared<platform::View>(reply);
    cover->setHidden(true);
    SurfaceLabAccess::content(surface).addSubview(cover);

    StreamInspect inspect;
    // Seeded far below zero, so that the check for no overhang is not decided by a starting value
    // of 0.
    inspect.cut = -1e9;
    inspect.inspect(surface);
    EXPECT_FALSE(inspect.overlap) << "a hidden view is not drawn over the reader";
    EXPECT_LT(inspect.cut, 0) << "nothing overhangs the content";
    EXPECT_FALSE(inspect.rode);
    cover->setHidden(false);
    inspect.inspect(surface);
    EXPECT_TRUE(inspect.overlap);
    // Moved down by all but one point of the reply's height, the cover shares just its last point
    // with the reader.
    cover->setFrame(reply.offsetBy(0, reply.height - 1));
    // A new inspection is needed, because the one above already holds an overlap.
    StreamInspect edge;
    edge.inspect(surface);
    EXPECT_FALSE(edge.overlap) << "touching the reader's last point is not overlapping it";
}

// With no row or bubble to look at, the looks keep their starting values: worst at 0, least alpha
// at 1 and no frames counted. The animation lookup takes a null view as well as a view with no
// such animation, and gives nothing for both.
TEST_F(Glass, ARowLookAndABubbleLookWithoutTheirViewsChangeNothing) {
    RowRideLook row;
    row.look(surface);
    EXPECT_EQ(row.worst, 0);
    EXPECT_EQ(row.leastAlpha, 1.0);
    BubbleRideLook bubble;
    bubble.look(surface);
    EXPECT_EQ(bubble.frames, 0);
    EXPECT_FALSE(bubble.rode);
    EXPECT_FALSE(returnAnim(nullptr));
    EXPECT_FALSE(returnAnim(&surface.content()));
}

TEST(GlassNumbers, ThreeDecimalsRoundHalvesAwayFromZero) {
    EXPECT_EQ(r3(0.0005), 0.001);
    // Rounding by adding a half and taking the floor would turn -0.5 thousandths into 0; here
    // negative values mirror positive ones.
    EXPECT_EQ(r3(-0.0005), -0.001);
    EXPECT_EQ(r3(0.12345), 0.123);
    EXPECT_EQ(r3(2), 2);
}

// The starting ink is read when the watch is built, so a first step is measured against the real
// ink and not against zero. With nothing changed in between, the step is 0.
TEST_F(Glass, InkMovesAreMeasuredFromTheInkBeforeTheFirstFrame) {
    InkWatch watch(surface, "the skipped line");
    EXPECT_EQ(watch.lastInk(), surface.workingLineInk());
    watch.inkMoved();
    EXPECT_EQ(watch.worstInkStep(), 0);
    EXPECT_FALSE(watch.mentioned());
}

} // namespace
} // namespace notch::selfcheck
