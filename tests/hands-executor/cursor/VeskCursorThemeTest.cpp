#include "hands-executor/cursor/VeskCursorTheme.h"
#include "platform/ui/ShapeLayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hands::VeskCursorTheme {
namespace {

TEST(VeskCursorTheme, LookAndEffectColour) {
    auto look = VeskCursorLook::vesk();
    EXPECT_EQ(look.label, "Vesk");
    EXPECT_EQ(look.fade, 0.18);
    EXPECT_EQ(look.effect(), (CursorRgb{120, 120, 120}));
    VeskCursorLook odd{{0, 100, 255}, {0, 0, 0}, "", 0};
    EXPECT_EQ(odd.effect(), (CursorRgb{115, 170, 255}));
}

TEST(VeskCursorTheme, TracksEaseBetweenKeys) {
    struct Case {
        const VeskCursorTrack& track;
        double frame;
        double value;
    };
    Case exact[] = {
        {clickPointerScale(), 7, 93},  {clickPointerScale(), -1, 100}, {clickPointerScale(), 25, 100},
        {clickPointerScale(), 0, 100}, {clickScale(), 8, 130},         {clickOpacity(), 4, 100},
        {clickOpacity(), 7.5, 100},    {clickOpacity(), 11, 100},      {clickOpacity(), 20, 0},
    };
    for (const Case& c : exact) EXPECT_NEAR(c.track.at(c.frame)[0], c.value, 1e-9) << c.frame;
    double mid = clickPointerScale().at(10)[0];
    EXPECT_GT(mid, 93);
    EXPECT_LT(mid, 103);
    // The last segment eases with a slow start: at its middle it has not yet fallen half way.
    double late = clickOpacity().at(15.5)[0];
    EXPECT_GT(late, 0);
    EXPECT_LT(late, 100);
    EXPECT_TRUE(VeskCursorTrack{}.at(3).empty());
    // Values are mixed over the shorter of two lists.
    VeskCursorTrack uneven{{{0, {0, 10}}, {10, {100}}}};
    EXPECT_EQ(uneven.at(5).size(), 1u);
}

TEST(VeskCursorTheme, EasedCurveIsClampedAndMonotone) {
    EXPECT_EQ(VeskCursorTrack::eased(-1, 0.2, 0.75, 0.25, 1), VeskCursorTrack::eased(0, 0.2, 0.75, 0.25, 1));
    EXPECT_NEAR(VeskCursorTrack::eased(1, 0.2, 0.75, 0.25, 1), 1, 1e-3);
    EXPECT_NEAR(VeskCursorTrack::eased(0, 0.2, 0.75, 0.25, 1), 0, 1e-3);
    double previous = 0;
    for (int i = 1; i <= 20; ++i) {
        double y = VeskCursorTrack::eased(i / 20.0, 0.2, 0.75, 0.25, 1);
        EXPECT_GE(y, previous);
        previous = y;
    }
    // A linear curve maps progress to itself.
    EXPECT_NEAR(VeskCursorTrack::eased(0.3, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3), 0.3, 1e-3);
}

TEST(VeskCursorTheme, ActionFrames) {
    EXPECT_EQ(frame(Action::click, 0.75, false), 2);
    EXPECT_EQ(frame(Action::click, 0.75, true), 8);
    EXPECT_EQ(frame(Action::click, 0.1, true), 8);
    EXPECT_EQ(frame(Action::click, -3, false), 0);
    EXPECT_EQ(frame(Action::idle, 2.5, false), 0);
    EXPECT_EQ(frame(Action::idle, 2.5, true), 0);
    EXPECT_EQ(duration(Action::click), 0.67);
    EXPECT_EQ(duration(Action::idle), 4.0);
}

TEST(VeskCursorTheme, BadgeAlphaAndFadeOut) {
    struct Case {
        double t, badge, fade;
    };
    Case cases[] = {{0, 1, 1}, {2.0, 1, 0}, {2.2, 0.5, 0}, {2.4, 0, 0}, {5, 0, 0}, {0.2, 1, 0.5}, {-1, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_NEAR(badgeAlpha(c.t), c.badge, 1e-12) << c.t;
        EXPECT_NEAR(fadeOut(c.t), c.fade, 1e-12) << c.t;
    }
    EXPECT_EQ(pill({71, 44}), (platform::Size{55, 28}));
}

TEST(VeskCursorTheme, FloatLoopsEveryFourSeconds) {
    Float start = floatOffset(0);
    EXPECT_NEAR(start.offset.x, 0, 1e-12);
    EXPECT_NEAR(start.offset.y, 1, 1e-12);
    EXPECT_NEAR(start.angle, 2.5 * M_PI / 180, 1e-15);
    Float quarter = floatOffset(1);
    EXPECT_NEAR(quarter.offset.x, 5, 1e-12);
    EXPECT_NEAR(quarter.offset.y, -5, 1e-12);
    Float later = floatOffset(9), earlier = floatOffset(-3);
    EXPECT_NEAR(later.offset.x, quarter.offset.x, 1e-9);
    EXPECT_NEAR(earlier.offset.x, quarter.offset.x, 1e-9);
}

TEST(VeskCursorTheme, TransformsScaleAboutTheirCanvasPoints) {
    Point anchor = local(layerAnchor);
    EXPECT_DOUBLE_EQ(anchor.x, 2.953125);
    EXPECT_DOUBLE_EQ(anchor.y, 11.15625);
    Point cue = local(clickPosition);
    EXPECT_DOUBLE_EQ(cue.x, 6.234375);
    EXPECT_DOUBLE_EQ(cue.y, 12.140625);

    EXPECT_TRUE(pointerTransform(Action::idle, 7).isIdentity());
    auto pressed = pointerTransform(Action::click, 7);
    Point kept = pressed.apply(anchor);
    EXPECT_NEAR(kept.x, anchor.x, 1e-12);
    EXPECT_NEAR(kept.y, anchor.y, 1e-12);
    Point tip = pressed.apply({0, 0});
    EXPECT_NEAR(tip.x, anchor.x * 0.07, 1e-12);

    EXPECT_FALSE(cueState(Action::idle, 5));
    auto state = cueState(Action::click, 8);
    ASSERT_TRUE(state);
    EXPECT_NEAR(state->opacity, 1, 1e-12);
    // The cue's anchor lands on the click position, scaled by 1.3 about it.
    Point placed = state->transform.apply(anchor);
    EXPECT_NEAR(placed.x, cue.x, 1e-12);
    EXPECT_NEAR(placed.y, cue.y, 1e-12);
    EXPECT_NEAR(state->transform.a, 1.3, 1e-9);
    EXPECT_NEAR(cueState(Action::click, 0)->opacity, 0, 1e-12);
}

TEST(VeskCursorTheme, PathCurvesOnlyWhereAHandleIsSet) {
    platform::Path arrow = path(pointerPath(), true);
    using Kind = platform::Path::Kind;
    std::vector<Kind> kinds;
    for (const auto& e : arrow.elements()) kinds.push_back(e.kind);
    std::vector<Kind> expected{Kind::move,  Kind::cubic, Kind::line,  Kind::cubic, Kind::line,
                               Kind::cubic, Kind::line,  Kind::cubic, Kind::line,  Kind::close};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(arrow.elements().front().points[0], (Point{0, 0})); // the tip is the origin
    // The first curve leaves the tip along its out handle.
    Point c1 = arrow.elements()[1].points[0];
    EXPECT_DOUBLE_EQ(c1.x, -7 * unit);
    EXPECT_DOUBLE_EQ(c1.y, -2 * unit);
    platform::Path open = path({{{55, 30}, {0, 0}, {0, 0}}, {{65, 30}, {0, 0}, {0, 0}}}, false);
    ASSERT_EQ(open.elements().size(), 2u);
    EXPECT_EQ(open.elements()[1].points[0], (Point{10 * unit, 0}));
}

TEST(VeskCursorTheme, ArtworkLayersInOrder) {
    std::shared_ptr<platform::Layer> pointer, click;
    auto root = artwork(VeskCursorLook::vesk(), 2, pointer, click);
    ASSERT_EQ(root->sublayers().size(), 2u);
    EXPECT_EQ(root->sublayers()[0], pointer);
    EXPECT_EQ(root->sublayers()[1], click);
    EXPECT_FALSE(pointer->hidden);
    EXPECT_TRUE(click->hidden);
    ASSERT_EQ(pointer->sublayers().size(), 10u);
    ASSERT_EQ(click->sublayers().size(), 6u);
    auto shape = [](const std::shared_ptr<platform::Layer>& layer) {
        return std::dynamic_pointer_cast<platform::ShapeLayer>(layer);
    };
    auto widest = shape(pointer->sublayers()[0]);
    ASSERT_TRUE(widest);
    EXPECT_DOUBLE_EQ(widest->lineWidth, 44 * unit);
    EXPECT_NEAR(widest->strokeColor->alpha, 0.02, 1e-12);
    EXPECT_FALSE(widest->fillColor);
    EXPECT_EQ(widest->lineCap, platform::LineCap::round);
    EXPECT_EQ(widest->lineJoin, platform::LineJoin::round);
    EXPECT_EQ(widest->contentsScale, 2);
    auto body = shape(pointer->sublayers()[8]);
    EXPECT_FALSE(body->strokeColor);
    EXPECT_EQ(*body->fillColor, color({10, 10, 10}, 1));
    auto outline = shape(pointer->sublayers()[9]);
    EXPECT_DOUBLE_EQ(outline->lineWidth, 1.640625);
    EXPECT_EQ(*outline->strokeColor, platform::Color::white());
    EXPECT_DOUBLE_EQ(shape(click->sublayers()[0])->lineWidth, 17 * unit);
    EXPECT_DOUBLE_EQ(shape(click->sublayers()[4])->lineWidth, 1.8046875);
    EXPECT_DOUBLE_EQ(shape(click->sublayers()[5])->lineWidth, 0.984375);
    // Three separate strokes, never joined into one line.
    int moves = 0;
    for (const auto& e : shape(click->sublayers()[5])->path.elements()) moves += e.kind == platform::Path::Kind::move;
    EXPECT_EQ(moves, 3);
}

TEST(VeskCursorTheme, BadgePillWidthRule) {
    struct Case {
        std::string label;
        double width;
    };
    Case cases[] = {{"", 71}, {"V", 71}, {std::string(80, 'W'), 204}};
    for (const Case& c : cases) {
        auto look = VeskCursorLook::vesk();
        look.label = c.label;
        auto layer = badge(look, 1.5);
        EXPECT_EQ(layer->bounds, (platform::Rect{0, 0, c.width, 44})) << c.label;
        ASSERT_TRUE(layer->contents);
        EXPECT_EQ(layer->contents->width(), int(std::trunc(c.width * 1.5)));
        EXPECT_EQ(layer->contents->height(), 66);
        EXPECT_EQ(layer->contentsScale, 1.5);
    }
    auto look = VeskCursorLook::vesk();
    look.label = "Vesk assistant";
    auto wide = badge(look, 1);
    EXPECT_GT(wide->bounds.width, 71);
    EXPECT_LT(wide->bounds.width, 204);
}

} // namespace
} // namespace hands::VeskCursorTheme
