/*
 * Builds small view trees, renders them off screen with renderToBitmap and checks chosen pixels
 * against colours worked out by hand. The helpers set up layer-backed views and compare colours
 * within a small tolerance, so each test reduces to a tree, a render and a few probes. Probe
 * points are in the root's coordinates and are multiplied by the render scale to reach a pixel.
 * Passing a time to renderToBitmap draws animations as they stand at that moment, and leaving it
 * out draws the model values. Views must be fully set up before the render, since the bitmap is
 * compared as it was drawn then.
 */
#include "platform/core/Clock.h"
#include "platform/text/Font.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/EffectView.h"
#include "platform/ui/ViewRendering.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace platform;

namespace {

// The tolerance is two and a half steps of an eight-bit channel, about 0.0098. A colour of 0.5 has
// no exact eight-bit form: 128/255 is 0.50196, which is 0.002 away and passes. Alpha is compared
// too, so a transparent pixel doesn't match an opaque colour with the same red, green and blue.
testing::AssertionResult near(const Color& actual, const Color& expected) {
    const double tolerance = 2.5 / 255;
    if (std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance &&
        std::abs(actual.blue - expected.blue) <= tolerance && std::abs(actual.alpha - expected.alpha) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "got " << actual.description() << ", expected " << expected.description();
}

// The background belongs to the layer, not the view, so the layer is asked for before the colour
// is set.
std::shared_ptr<View> layered(Rect frame, Color background) {
    auto view = std::make_shared<View>(frame);
    view->setWantsLayer(true);
    view->layer()->setBackgroundColor(background);
    return view;
}

// A white 120 × 80 root; a blue parent at (10, 10, 100, 60) that clips; inside
// it a red card at (20, 20, 100, 60) running past the parent's right and
// bottom edges, rounded 12, with a green border 4 wide, at opacity 0.5; in the
// card a black text label at (10, 10, 60, 30).
struct SmallTree {
    std::shared_ptr<View> root = layered({0, 0, 120, 80}, Color::white());
    std::shared_ptr<View> parent = layered({10, 10, 100, 60}, Color::rgb(0, 0, 1));
    std::shared_ptr<View> card = layered({20, 20, 100, 60}, Color::rgb(1, 0, 0));
    std::shared_ptr<Button> label = std::make_shared<Button>(Rect{10, 10, 60, 30});

    SmallTree() {
        parent->layer()->setMasksToBounds(true);
        card->layer()->setCornerRadius(12);
        card->layer()->setBorderWidth(4);
        card->layer()->setBorderColor(Color::rgb(0, 1, 0));
        card->layer()->setOpacity(0.5);
        TextAttributes attributes;
        attributes.font = Font::system(20, FontWeight::bold);
        attributes.foreground = Color::black();
        label->setAttributedTitle(AttributedString("Hi", attributes));
        label->isBordered = false;
        // Frames are relative to the superview, so offsets add up on the way down: the card starts
        // at 10 + 20 = 30 in the root, and the label at 30 + 10 = 40, on both axes.
        root->addSubview(parent);
        parent->addSubview(card);
        card->addSubview(label);
    }
};

// The colour at a point (in points) of a bitmap drawn at scale 2.
Color at(const Bitmap& bitmap, double x, double y) { return bitmap.pixel(int(x * 2), int(y * 2)); }

} // namespace

TEST(RenderToBitmap, DrawsASmallTreeWithRadiiBordersAlphaClippingAndText) {
    SmallTree tree;
    Bitmap bitmap = renderToBitmap(*tree.root, 2);
    ASSERT_EQ(bitmap.width(), 240);
    ASSERT_EQ(bitmap.height(), 160);

    EXPECT_TRUE(near(at(bitmap, 5, 5), Color::white())) << "root background";
    EXPECT_TRUE(near(at(bitmap, 15, 15), Color::rgb(0, 0, 1))) << "parent background";
    // Half red over blue gives (0.5, 0, 0.5). The card spans x 30 to 130 in the root, so 105 is
    // inside it, short of the parent's edge at 110 and clear of the card's right border, which
    // starts at 126.
    EXPECT_TRUE(near(at(bitmap, 105, 60), Color::rgb(0.5, 0, 0.5))) << "half-transparent card over the parent";
    // The left border covers x 30 to 34, and half green over blue gives (0, 0.5, 0.5).
    EXPECT_TRUE(near(at(bitmap, 31, 50), Color::rgb(0, 0.5, 0.5))) << "card border";
    // The corner's circle has its centre at (42, 42) and radius 12. This point is 11.5 away on
    // each axis, about 16.3 in all, so it lies outside the curve and shows the parent.
    EXPECT_TRUE(near(at(bitmap, 30.5, 30.5), Color::rgb(0, 0, 1))) << "outside the card's rounded corner";
    // The parent ends at x 110 and y 70, so this probe and the next fall where the card would
    // reach if it weren't clipped.
    EXPECT_TRUE(near(at(bitmap, 115, 50), Color::white())) << "the parent clips the card";
    EXPECT_TRUE(near(at(bitmap, 60, 75), Color::white())) << "the parent clips the card's bottom";

    // The text darkens some pixels of the label to black at half opacity over blue.
    int textPixels = 0;
    // The loops cover the label's frame, 40 to 100 by 40 to 70 in the root, doubled into pixels.
    // The expected colour needs the opacity to apply to the card as a whole: black text covers the
    // red first, then half of that over blue gives (0, 0, 0.5). Fading text and card separately
    // would leave (0.25, 0, 0.25).
    for (int y = 2 * 40; y < 2 * 70; ++y) {
        for (int x = 2 * 40; x < 2 * 100; ++x) {
            if (near(bitmap.pixel(x, y), Color::rgb(0, 0, 0.5))) ++textPixels;
        }
    }
    EXPECT_GT(textPixels, 20);
}

TEST(RenderToBitmap, RenderingTwiceGivesIdenticalPngBytes) {
    vesk::test::TempDir dir;
    SmallTree tree;
    ASSERT_TRUE(renderToBitmap(*tree.root, 2).writePng(dir / "first.png"));
    ASSERT_TRUE(renderToBitmap(*tree.root, 2).writePng(dir / "second.png"));
    // A second tree with the same contents shows that the bytes depend on what is drawn and not on
    // which objects draw it.
    SmallTree rebuilt;
    ASSERT_TRUE(renderToBitmap(*rebuilt.root, 2).writePng(dir / "rebuilt.png"));
    std::string first = vesk::test::readFile(dir / "first.png");
    // Without a minimum size, the comparisons below could pass on empty strings.
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, vesk::test::readFile(dir / "second.png"));
    EXPECT_EQ(first, vesk::test::readFile(dir / "rebuilt.png"));
}

TEST(RenderToBitmap, HiddenViewsAndZeroAlphaDrawNothing) {
    auto root = layered({0, 0, 20, 20}, Color::white());
    auto hidden = layered({0, 0, 10, 10}, Color::black());
    auto faded = layered({10, 10, 10, 10}, Color::black());
    // The two black views take different routes to being invisible, and sit in opposite corners so
    // that each has its own probe.
    hidden->setHidden(true);
    faded->setAlphaValue(0);
    root->addSubview(hidden);
    root->addSubview(faded);
    Bitmap bitmap = renderToBitmap(*root, 1);
    EXPECT_TRUE(near(bitmap.pixel(5, 5), Color::white()));
    EXPECT_TRUE(near(bitmap.pixel(15, 15), Color::white()));
}

TEST(RenderToBitmap, PresentationValuesAtAGivenTime) {
    auto root = layered({0, 0, 10, 10}, Color::white());
    auto overlay = layered({0, 0, 10, 10}, Color::black());
    root->addSubview(overlay);
    Animation fade;
    fade.keyPath = "opacity";
    fade.from = 0.0;
    fade.to = 1.0;
    fade.beginTime = 50;
    fade.duration = 1;
    overlay->layer()->addAnimation(fade, "fade");
    // At 50.5 half of the one-second fade has passed, so black at opacity 0.5 over white comes out
    // as grey 0.5.
    EXPECT_TRUE(near(renderToBitmap(*root, 1, 50.5).pixel(5, 5), Color::grey(0.5)));
    EXPECT_TRUE(near(renderToBitmap(*root, 1).pixel(5, 5), Color::black())) << "model values without a time";
}

TEST(RenderToBitmap, ViewTransformsPivotOnTheTopLeftAndScrollOffsetsShiftContent) {
    auto root = layered({0, 0, 40, 40}, Color::white());
    auto box = layered({10, 10, 20, 20}, Color::black());
    // Scaling about the top left leaves the box on 10 to 20, so (12, 12) is black. A pivot at the
    // centre would put it on 15 to 25 and leave that pixel white.
    box->layer()->setAffineTransform(AffineTransform::scale(0.5, 0.5));
    root->addSubview(box);
    Bitmap scaled = renderToBitmap(*root, 1);
    EXPECT_TRUE(near(scaled.pixel(12, 12), Color::black()));
    EXPECT_TRUE(near(scaled.pixel(25, 25), Color::white()));

    auto clip = layered({0, 0, 40, 40}, Color::white());
    clip->clipsToBounds = true;
    auto stripe = layered({0, 30, 40, 10}, Color::black());
    clip->addSubview(stripe);
    // Moving the bounds origin to 30 draws the stripe at 30 - 30 = 0, so it fills rows 0 to 9 and
    // row 15 is white.
    clip->setBoundsOrigin({0, 30});
    Bitmap scrolled = renderToBitmap(*clip, 1);
    EXPECT_TRUE(near(scrolled.pixel(5, 5), Color::black()));
    EXPECT_TRUE(near(scrolled.pixel(5, 15), Color::white()));
}

TEST(RenderToBitmap, EffectViewsDrawTheirTintOnlyInsideTheMask) {
    auto effect = std::make_shared<EffectView>(Rect{0, 0, 20, 10});
    effect->appearance = Appearance::darkAqua;
    effect->material = EffectMaterial::hudWindow;
    auto mask = std::make_shared<Bitmap>(20, 10);
    {
        // The context has a block of its own, so it is gone before the bitmap is handed over as
        // the mask. Only the left 10 of 20 columns are filled, and the rest stay transparent.
        GraphicsContext context(*mask);
        context.fillRect({0, 0, 10, 10}, Color::black());
    }
    effect->setMaskImage(mask);
    Bitmap bitmap = renderToBitmap(*effect, 1);
    EXPECT_TRUE(near(bitmap.pixel(3, 5), effect->tint()));
    EXPECT_EQ(bitmap.pixel(15, 5).alpha, 0);
}

TEST(RenderToBitmap, UnusableSizesAndScalesGiveAnEmptyBitmap) {
    struct Case {
        Rect frame;
        double scale;
    } cases[] = {
        {{0, 0, NAN, 10}, 1}, {{0, 0, -5, 10}, 1}, {{0, 0, 10, 10}, 0}, {{0, 0, 10, 10}, INFINITY}, {{0, 0, 0, 10}, 2},
    };
    for (const auto& c : cases) {
        View view(c.frame);
        Bitmap bitmap = renderToBitmap(view, c.scale);
        // The product is zero as soon as either side is, so the check doesn't ask which one
        // collapsed.
        EXPECT_EQ(bitmap.width() * bitmap.height(), 0) << c.frame.width << " at " << c.scale;
    }
}

// A fade shows the earlier look giving way to the new one, the right way up
// whichever way the view's y axis runs.
TEST(RenderToBitmap, AFadeTransitionCrossFadesFromTheEarlierLook) {
    struct Upward : View {
        using View::View;
        bool isFlipped() const override { return false; }
    };
    for (const bool flipped : {true, false}) {
        ManualClock clock;
        Animator animator(clock);
        std::shared_ptr<View> root =
            flipped ? std::make_shared<View>(Rect{0, 0, 10, 10}) : std::make_shared<Upward>(Rect{0, 0, 10, 10});
        root->setWantsLayer(true);
        root->layer()->setBackgroundColor(Color::white());
        // The upper half of what shows.
        auto upper = layered({0, flipped ? 0.0 : 5.0, 10, 5}, Color::black());
        root->addSubview(upper);
        const double start = clock.mediaTime();
        // The transition has to be added while the black view is still in place, because that is
        // the look it fades from. Removing the view first would leave white on both sides of the
        // fade.
        root->addFadeTransition(1, "look", animator);
        upper->removeFromSuperview();
        struct Case {
            double at;
            Color top;
        };
        for (const Case c : {Case{0, Color::black()}, Case{0.5, Color::grey(0.5)}, Case{1, Color::white()}}) {
            const Bitmap bitmap = renderToBitmap(*root, 1, start + c.at);
            // Bitmap rows run downwards whichever way the view's axis does, so row 2 is in the
            // upper half and row 7 in the lower. An earlier look drawn upside down would darken
            // row 7 instead.
            EXPECT_TRUE(near(bitmap.pixel(5, 2), c.top)) << c.at << " flipped " << flipped;
            EXPECT_TRUE(near(bitmap.pixel(5, 7), Color::white())) << c.at << " flipped " << flipped;
        }
        EXPECT_TRUE(near(renderToBitmap(*root, 1).pixel(5, 2), Color::white())) << "model values without a time";
    }
}
