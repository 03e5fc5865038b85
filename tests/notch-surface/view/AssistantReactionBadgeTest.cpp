#include "notch-surface/view/AssistantReactionBadge.h"
#include "notch-surface/view/NotchView.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace notch;
using platform::Json;

namespace {

Json markObject(const std::string& id, const std::string& emoji = "🎉") {
    return Json{{"messageId", id}, {"emoji", emoji}, {"revision", "1"}, {"occurredAt", "t"}};
}

bool near(const platform::Color& a, const platform::Color& b) {
    const double step = 2.0 / 255;
    return std::fabs(a.red - b.red) <= step && std::fabs(a.green - b.green) <= step && std::fabs(a.blue - b.blue) <= step &&
           std::fabs(a.alpha - b.alpha) <= step;
}

} // namespace

TEST(AssistantReactionBadge, MadeOnePerReadableMarkUnderTheBubble) {
    platform::Rect bubble{20, 10, 100, 40};
    auto badges = AssistantReactionBadge::make(Json::array({markObject("a"), 5, markObject("b"), markObject("c")}), bubble,
                                               platform::Color::white(), platform::Color::black());
    ASSERT_EQ(badges.size(), 3u);
    EXPECT_EQ(badges[0]->frame(), (platform::Rect{bubble.maxX() - 82, bubble.maxY() - 6, 36, 28}));
    EXPECT_EQ(badges[2]->frame(), (platform::Rect{bubble.maxX() - 42, bubble.maxY() + 26, 36, 28}));
    EXPECT_EQ(badges[1]->mark().messageId, "b");
    EXPECT_EQ(AssistantReactionBadge::extraHeight(Json::array({markObject("a")}), 100), 22);
    EXPECT_EQ(AssistantReactionBadge::extraHeight(Json::array({markObject("a"), markObject("b"), markObject("c")}), 100), 54);
    EXPECT_EQ(AssistantReactionBadge::extraHeight(Json::array({"x", 1}), 100), 0);
    EXPECT_TRUE(AssistantReactionBadge::make(Json::object(), bubble, platform::Color::white(), platform::Color::black()).empty());
}

TEST(AssistantReactionBadge, ACapsuleThatNeverTakesAClickAndReadsAsVesk) {
    auto badge = AssistantReactionBadge::make(Json::array({markObject("a", "👍")}), platform::Rect{0, 0, 100, 40},
                                              platform::Color::white(), platform::Color::black())
                     .front();
    ASSERT_TRUE(badge->layer());
    EXPECT_EQ(badge->layer()->cornerRadius(), 14);
    EXPECT_EQ(badge->layer()->borderWidth(), 0.5);
    EXPECT_EQ(badge->hitTest({badge->frame().midX(), badge->frame().midY()}), nullptr);
    ASSERT_EQ(badge->subviews().size(), 1u);
    auto* label = dynamic_cast<platform::TextField*>(badge->subviews()[0].get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->stringValue(), "👍");
    EXPECT_EQ(label->accessibilityLabel(), "Vesk 👍");
    EXPECT_EQ(label->frame(), (platform::Rect{0, 3, 36, 22}));
}

TEST(AssistantReactionBadge, PaintedCapsuleFillsItsFrameAtScaleTwo) {
    platform::Bitmap bitmap(400, 240);
    platform::GraphicsContext context(bitmap, 2);
    platform::Rect bubble{40, 40, 100, 40};
    const auto fill = platform::Color::rgb(1, 0, 0);
    const auto border = platform::Color::rgb(0, 0, 1);
    auto marks = AssistantReactionMark::list(Json::array({markObject("a")}));
    AssistantReactionBadge::draw(context, marks, bubble, fill, border);
    // The capsule spans (98, 74)-(134, 102): its left cap's middle is filled,
    // its corners and the points just outside stay clear.
    auto pixel = [&](double x, double y) { return bitmap.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2)); };
    EXPECT_TRUE(near(pixel(102, 88), fill));
    EXPECT_TRUE(near(pixel(131, 88), fill));
    EXPECT_EQ(pixel(97, 88).alpha, 0);
    EXPECT_EQ(pixel(135, 88).alpha, 0);
    EXPECT_EQ(pixel(116, 73).alpha, 0);
    EXPECT_EQ(pixel(116, 103).alpha, 0);
    EXPECT_EQ(pixel(98.5, 74.5).alpha, 0); // a rounded corner
    EXPECT_GT(pixel(116, 74.1).blue, 0.3); // the border along the top
}

TEST(QueuedBubbles, InkIsTheFadeElseFullInTheTurnAndDimmedWaiting) {
    NotchView view(platform::Rect{0, 0, 200, 100});
    QueuedLine waiting{"w", "later", false, Json::array()};
    QueuedLine taken{"t", "now", true, Json::array()};
    EXPECT_DOUBLE_EQ(view.queuedInkAlpha(waiting), 0.45);
    EXPECT_DOUBLE_EQ(view.queuedInkAlpha(taken), 1);
    view.queuedInk["w"] = 0.7;
    EXPECT_DOUBLE_EQ(view.queuedInkAlpha(waiting), 0.7);
}
