/*
 * Draws small layer trees into a bitmap and reads single pixels to see where each layer landed and
 * in what colour. The helper square() makes shape layers and draw() renders a tree at one pixel
 * per point, so expected pixels follow from the geometry. Samples are taken just inside and just
 * outside the expected edges. Other tests check who owns a layer and what superlayer() answers
 * after moves and deletions, and the last one draws a layer tree through a View.
 */
#include "platform/ui/LayerRendering.h"
#include "platform/ui/RadialGradientLayer.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRendering.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// The layer keeps empty bounds, so its path is drawn relative to its position and its transform
// turns about that same point.
std::shared_ptr<ShapeLayer> square(Rect rect, Color color) {
    auto layer = std::make_shared<ShapeLayer>();
    layer->path.addRect(rect);
    layer->fillColor = color;
    return layer;
}

// Every call starts from a new, transparent bitmap, so an alpha of 0 means that nothing was drawn
// there.
Bitmap draw(const Layer& layer, int side = 40) {
    Bitmap bitmap(side, side);
    GraphicsContext context(bitmap);
    drawLayerTree(layer, context);
    return bitmap;
}

} // namespace

TEST(LayerTree, PositionAnchorAndTransformPlaceTheLayer) {
    // A 10-point square layer, anchored at its centre, placed at (20, 20) and doubled.
    auto layer = std::make_shared<Layer>();
    layer->bounds = {0, 0, 10, 10};
    layer->position = {20, 20};
    layer->setBackgroundColor(Color::black());
    layer->setAffineTransform(AffineTransform::scale(2, 2));
    Bitmap bitmap = draw(*layer);
    // Doubling about the centre (20, 20) makes the square cover 10 to 30, so 11 and 28 lie inside
    // while 9 and 31 lie outside.
    EXPECT_EQ(bitmap.pixel(11, 11).alpha, 1);
    EXPECT_EQ(bitmap.pixel(28, 28).alpha, 1);
    EXPECT_EQ(bitmap.pixel(9, 20).alpha, 0);
    EXPECT_EQ(bitmap.pixel(31, 20).alpha, 0);
}

TEST(LayerTree, TransformsConcatenateDownTheTree) {
    // Zero-bounds layers turn about their position: the parent moves, the child scales.
    auto parent = std::make_shared<Layer>();
    parent->position = {10, 10};
    auto child = square({0, 0, 5, 5}, Color::black());
    // The left transform applies first. Scaling before moving would put the square at 15 to 25 in
    // the bitmap, leaving 29 empty and filling 19.
    child->setAffineTransform(AffineTransform::translation(5, 0).concatenated(AffineTransform::scale(2, 2)));
    parent->addSublayer(child);
    Bitmap bitmap = draw(*parent);
    // (0..5) moved by 5 then doubled gives 10..20, plus the parent's 10.
    EXPECT_EQ(bitmap.pixel(21, 11).alpha, 1);
    EXPECT_EQ(bitmap.pixel(29, 19).alpha, 1);
    EXPECT_EQ(bitmap.pixel(19, 11).alpha, 0);
    EXPECT_EQ(bitmap.pixel(31, 11).alpha, 0);
}

TEST(LayerTree, HiddenOpacityAndOrder) {
    auto root = std::make_shared<Layer>();
    auto under = square({0, 0, 20, 20}, Color::rgb(1, 0, 0));
    auto over = square({10, 0, 20, 20}, Color::rgb(0, 0, 1));
    // Added last and covering the whole bitmap, so it would paint over every sample if it were
    // drawn.
    auto hidden = square({0, 0, 40, 40}, Color::white());
    hidden->hidden = true;
    root->addSublayer(under);
    root->addSublayer(over);
    root->addSublayer(hidden);
    Bitmap bitmap = draw(*root);
    EXPECT_EQ(bitmap.pixel(5, 5), Color::rgb(1, 0, 0));
    EXPECT_EQ(bitmap.pixel(15, 5), Color::rgb(0, 0, 1)); // later sublayers draw on top
    EXPECT_EQ(bitmap.pixel(5, 30).alpha, 0);

    // Opacity applies to the layer and its sublayers together.
    root->setOpacity(0.5);
    Bitmap faint = draw(*root);
    // Red and blue overlap at this pixel. Fading each by itself would give 1 - 0.5 × 0.5 = 0.75
    // and let red through; fading the finished group gives 0.5 and pure blue.
    EXPECT_NEAR(faint.pixel(15, 5).alpha, 0.5, 0.01);
    EXPECT_NEAR(faint.pixel(15, 5).blue, 1, 0.01);
}

TEST(LayerTree, ShapeStrokesWithCapsAndNoFill) {
    auto shape = std::make_shared<ShapeLayer>();
    shape->path.moveTo({10, 20});
    shape->path.lineTo({30, 20});
    shape->path.lineTo({30, 21});
    shape->path.close();
    shape->fillColor.reset();
    shape->strokeColor = Color::black();
    // The stroke reaches 3 points to each side of the path, covering about y 17 to 24 here, so row
    // 20 is painted and row 28 is not.
    shape->lineWidth = 6;
    shape->lineCap = LineCap::round;
    Bitmap bitmap = draw(*shape);
    EXPECT_EQ(bitmap.pixel(20, 20).alpha, 1);
    EXPECT_EQ(bitmap.pixel(20, 28).alpha, 0);
}

TEST(LayerTree, ContentsStretchOverTheBoundsAndMasksClip) {
    auto image = std::make_shared<Bitmap>(4, 4);
    {
        // The block ends the drawing context before the bitmap serves as contents.
        GraphicsContext context(*image);
        context.fillRect({0, 0, 4, 4}, Color::rgb(0, 1, 0));
    }
    auto layer = std::make_shared<Layer>();
    layer->bounds = {0, 0, 20, 20};
    layer->position = {10, 10};
    layer->contents = image;
    // At this scale the 4-pixel image would measure only 2 points; the bounds decide the drawn
    // size, so it still covers all 20.
    layer->contentsScale = 2;
    layer->setMasksToBounds(true);
    // Reaches from 10 to 40, so (15, 15) lies within the layer's 0 to 20 and (25, 25) only within
    // the sublayer.
    layer->addSublayer(square({10, 10, 30, 30}, Color::black()));
    Bitmap bitmap = draw(*layer);
    EXPECT_EQ(bitmap.pixel(5, 5), Color::rgb(0, 1, 0));
    EXPECT_EQ(bitmap.pixel(15, 15), Color::black());
    EXPECT_EQ(bitmap.pixel(25, 25).alpha, 0); // the sublayer is cut at the bounds
}

TEST(LayerTree, RadialGradientLayerFillsAnEllipse) {
    auto glow = std::make_shared<RadialGradientLayer>();
    glow->bounds = {0, 0, 40, 20};
    glow->position = {20, 20};
    glow->colors = {Color::white(), Color::white().withAlpha(0)};
    glow->locations = {0, 1};
    glow->startPoint = {0.5, 0.5};
    // Points are fractions of the bounds. From the centre to the corner is half of each side,
    // which gives radii of 20 and 10.
    glow->endPoint = {1, 1};
    Bitmap bitmap = draw(*glow);
    EXPECT_GT(bitmap.pixel(20, 20).alpha, 0.9);
    // Half way out along either axis of the ellipse the strength is the same.
    EXPECT_NEAR(bitmap.pixel(30, 20).alpha, bitmap.pixel(20, 25).alpha, 0.08);
    EXPECT_LT(bitmap.pixel(39, 20).alpha, 0.1);
}

TEST(LayerTree, ARadialEndPointLevelWithTheCentreTakesTheBoundsProportions) {
    auto glow = std::make_shared<RadialGradientLayer>();
    glow->bounds = {0, 0, 40, 20};
    glow->position = {20, 20};
    glow->colors = {Color::white(), Color::white().withAlpha(0)};
    glow->locations = {0, 1};
    glow->startPoint = {0.5, 0.5};
    // Level with the centre, the end point gives no height of its own. The vertical radius then
    // follows the bounds: 20 × 20 / 40 = 10.
    glow->endPoint = {1, 0.5};
    Bitmap bitmap = draw(*glow);
    EXPECT_GT(bitmap.pixel(20, 20).alpha, 0.9);
    EXPECT_NEAR(bitmap.pixel(30, 20).alpha, bitmap.pixel(20, 25).alpha, 0.08);
    // 9.5 points below the centre is nearly the full vertical radius of 10. A circle of radius 20
    // would still be about half strength here.
    EXPECT_LT(bitmap.pixel(20, 29).alpha, 0.1);
}

TEST(LayerTree, ALayerLeavesItsSuperlayerAndOutlivesItWhenHeldElsewhere) {
    // Held by unique_ptr so that the test can destroy it while a sublayer is still held elsewhere.
    auto parent = std::make_unique<Layer>();
    auto a = square({0, 0, 4, 4}, Color::black());
    auto b = square({0, 0, 4, 4}, Color::black());
    parent->addSublayer(a);
    parent->addSublayer(b);
    EXPECT_EQ(a->superlayer(), parent.get());
    a->removeFromSuperlayer();
    EXPECT_EQ(a->superlayer(), nullptr);
    EXPECT_EQ(parent->sublayers().size(), 1u);
    a->removeFromSuperlayer(); // twice is harmless

    // Moving a layer takes it out of its old superlayer.
    Layer other;
    other.addSublayer(b);
    EXPECT_TRUE(parent->sublayers().empty());
    EXPECT_EQ(b->superlayer(), &other);

    // A superlayer that goes first leaves no dangling pointer behind.
    parent->addSublayer(a);
    // The local a still owns its layer, so the layer survives and its link to the parent must be
    // cleared.
    parent.reset();
    EXPECT_EQ(a->superlayer(), nullptr);
    a->removeFromSuperlayer();
}

TEST(LayerTree, AViewsLayerDrawsItsSublayersAboveItsContent) {
    View view(Rect{0, 0, 30, 30});
    view.setWantsLayer(true);
    view.layer()->setBackgroundColor(Color::rgb(1, 0, 0));
    auto dot = square({0, 0, 10, 10}, Color::rgb(0, 0, 1));
    // The dot covers points 10 to 20. At scale 2 that is pixels 20 to 40, so (30, 30) hits it and
    // (4, 4) shows the view's background.
    dot->position = {10, 10};
    view.layer()->addSublayer(dot);
    Bitmap bitmap = renderToBitmap(view, 2);
    EXPECT_EQ(bitmap.pixel(4, 4), Color::rgb(1, 0, 0));
    EXPECT_EQ(bitmap.pixel(30, 30), Color::rgb(0, 0, 1));
}
