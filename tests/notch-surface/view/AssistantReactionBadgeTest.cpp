/*
 * Drives a reaction badge through its burst on a hand-moved clock, then checks its layout, its
 * painting and, in a last test of NotchView, the strength of queued bubbles. The burst tests share
 * a fixture whose window, row and badge are rebuilt by SetUp. A burst adds layers to the row, and
 * the badge keeps a list of them, so the tests compare both sides. Rendering takes an explicit
 * time and leaves the clock alone, while advancing the loop lets the delayed clean-up run.
 */
#include "notch-surface/view/AssistantReactionBadge.h"
#include "notch-surface/view/NotchView.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/Desktop.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/RadialGradientLayer.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRendering.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace notch;
using platform::Json;

namespace {

// The id tells marks apart in the tests; the other fields are the same for each mark unless an
// emoji is passed.
Json markObject(const std::string& id, const std::string& emoji = "🎉") {
    return Json{{"messageId", id}, {"emoji", emoji}, {"revision", "1"}, {"occurredAt", "t"}};
}

// Allows two eight-bit steps per channel, alpha included, so rounding during blending does not
// fail a match.
bool near(const platform::Color& a, const platform::Color& b) {
    const double step = 2.0 / 255;
    return std::fabs(a.red - b.red) <= step && std::fabs(a.green - b.green) <= step && std::fabs(a.blue - b.blue) <= step &&
           std::fabs(a.alpha - b.alpha) <= step;
}

// A shown window holding a row view with one badge at (100, 100)-(136, 128),
// on a manual clock that also drives the main loop's delayed work.
class BadgeBurst : public ::testing::Test {
public:
    // The order of these members matters: the loop is built from the clock, the server and
    // workspace from the machine, and the application and window from those above them.
    platform::ManualClock clock{1.7e9, 50};
    platform::RunLoop loop{clock};
    platform::desktop::Desktop machine;
    platform::WindowServer server{machine};
    platform::Workspace workspace{machine};
    platform::Application app{server, workspace, clock, 4242};
    platform::Window window{app, {0, 0, 300, 200}};
    std::shared_ptr<platform::View> row;
    std::shared_ptr<AssistantReactionBadge> badge;

    // Also called by hand between table cases. It replaces the row and the badge and brings the
    // same window to the front again, but leaves the clock where it is.
    void SetUp() override {
        row = std::make_shared<platform::View>(platform::Rect{0, 0, 300, 200});
        window.setContentView(std::make_shared<platform::View>(platform::Rect{0, 0, 300, 200}));
        window.contentView()->addSubview(row);
        badge = std::make_shared<AssistantReactionBadge>(*AssistantReactionMark::list(Json::array({markObject("a")})).begin(),
                                                         platform::Rect{100, 100, 36, 28}, platform::Color::white(),
                                                         platform::Color::black());
        row->addSubview(badge);
        window.orderFront();
    }

    // A row without a layer counts as zero. The badge's own layer is not in this count, which is
    // why a burst is expected to give exactly 15.
    std::size_t heldLayers() const { return row->layer() ? row->layer()->sublayers().size() : 0; }
};

} // namespace

// The clock stands still until the loop is advanced at the end, so the times in between are
// offsets from one fixed t0.
TEST_F(BadgeBurst, PopsFlashesAndScattersThenCleansUp) {
    badge->burst(false);
    ASSERT_EQ(badge->burstLayers().size(), 15u) << "a halo and fourteen particles";
    EXPECT_EQ(heldLayers(), 15u) << "held by the row, not the badge";
    auto* halo = dynamic_cast<platform::RadialGradientLayer*>(badge->burstLayers()[0].get());
    ASSERT_TRUE(halo);
    // This is the badge's centre: 100 + 36 / 2 = 118 and 100 + 28 / 2 = 114, in the row's
    // coordinates.
    EXPECT_EQ(halo->position, (platform::Point{118, 114}));
    EXPECT_EQ(halo->bounds, (platform::Rect{0, 0, 48, 48}));

    // The pop starts small and overshoots.
    const double t0 = clock.mediaTime();
    // The transform's a component is the horizontal scale, so the badge begins at 68 per cent and
    // is past its full size 0.2 s later.
    EXPECT_NEAR(badge->layer()->presentation(t0).transform.a, 0.68, 1e-9);
    EXPECT_GT(badge->layer()->presentation(t0 + 0.2).transform.a, 1.0);
    EXPECT_GT(halo->presentation(t0 + 0.15).opacity, 0.5);

    // At 0.378 s the third bit (a purple line, no delay) has flown its whole
    // offset (−9, −43) at full size and 0.9 opacity.
    auto shot = platform::renderToBitmap(*row, 2, t0 + 0.378);
    // Points are doubled because the bitmap is rendered at scale 2: (109, 71) becomes pixel (218,
    // 142).
    auto c = shot.pixel(2 * (118 - 9), 2 * (114 - 43));
    EXPECT_TRUE(near(c, platform::Color::rgb(0xAE / 255.0, 0x64 / 255.0, 0xEF / 255.0, 0.9))) << c.red << " " << c.alpha;
    // Before any flight begins every bit is still invisible there.
    EXPECT_EQ(platform::renderToBitmap(*row, 2, t0).pixel(2 * 109, 2 * 71).alpha, 0);

    // Runs the delayed clean-up, which has to empty the badge's list, take the layers out of the
    // row and drop the arrival animation.
    loop.advance(0.9);
    EXPECT_TRUE(badge->burstLayers().empty());
    EXPECT_EQ(heldLayers(), 0u);
    EXPECT_EQ(badge->layer()->animation("reaction-arrival"), nullptr);
}

TEST_F(BadgeBurst, NothingBurstsUnlessItWouldBeSeen) {
    struct Case {
        // The arrange step gets the fixture as an argument, so the table's lambdas need no
        // captures.
        const char* name;
        std::function<void(BadgeBurst&)> arrange;
        bool reducedMotion;
    } cases[] = {
        {"reduced motion", [](BadgeBurst&) {}, true},
        {"window ordered out", [](BadgeBurst& f) { f.window.orderOut(); }, false},
        {"row hidden", [](BadgeBurst& f) { f.row->setHidden(true); }, false},
        {"scrolled out of its row",
         [](BadgeBurst& f) {
             // The row is 200 points high, so a badge at y = 400 lies wholly outside it although
             // the row and window stay visible.
             f.badge->setFrameOrigin({100, 400});
         },
         false},
        {"no window", [](BadgeBurst& f) { f.row->removeFromSuperview(); }, false},
    };
    for (const auto& c : cases) {
        // Without a fresh start, a window ordered out or a row hidden by one case would suppress
        // the burst in the next and hide a failure there.
        SetUp();
        c.arrange(*this);
        badge->burst(c.reducedMotion);
        EXPECT_TRUE(badge->burstLayers().empty()) << c.name;
        EXPECT_EQ(heldLayers(), 0u) << c.name;
        // The badge needs a layer even when nothing bursts, since it is dereferenced here.
        EXPECT_EQ(badge->layer()->animation("reaction-arrival"), nullptr) << c.name;
    }
}

TEST_F(BadgeBurst, ASecondBurstLeavesOnlyItsOwnLayers) {
    badge->burst(false);
    // Held by value, so the first burst's layers can still be compared after the badge's own list
    // has changed.
    auto first = badge->burstLayers();
    // At 0.2 s the first burst is still in flight, so the second has to replace it rather than
    // follow it.
    clock.advance(0.2);
    badge->burst(false);
    // Fifteen and not thirty: the first set must be gone as soon as the second begins, not when
    // its clean-up falls due.
    ASSERT_EQ(heldLayers(), 15u);
    for (const auto& held : row->layer()->sublayers()) {
        EXPECT_EQ(std::count(first.begin(), first.end(), held), 0);
        EXPECT_EQ(std::count(badge->burstLayers().begin(), badge->burstLayers().end(), held), 1);
    }
    // Long enough to pass the clean-up of both bursts, as the first began 0.2 s earlier.
    loop.advance(1.1);
    EXPECT_EQ(heldLayers(), 0u);
    EXPECT_TRUE(badge->burstLayers().empty());
}

TEST_F(BadgeBurst, LeavingItsRowTakesTheBurstAwayAtOnce) {
    badge->burst(false);
    // The row stays in the window here, so its layers vanish because the badge left, not because
    // the row did.
    badge->removeFromSuperview();
    EXPECT_TRUE(badge->burstLayers().empty());
    EXPECT_EQ(heldLayers(), 0u);
    // The clean-up still due finds nothing, and a destroyed badge is not touched.
    badge.reset();
    loop.advance(1);
}

TEST(AssistantReactionBadge, MadeOnePerReadableMarkUnderTheBubble) {
    platform::Rect bubble{20, 10, 100, 40};
    // The bare 5 is not a readable mark. It is skipped without leaving a gap, so "b" is the second
    // badge.
    auto badges = AssistantReactionBadge::make(Json::array({markObject("a"), 5, markObject("b"), markObject("c")}), bubble,
                                               platform::Color::white(), platform::Color::black());
    ASSERT_EQ(badges.size(), 3u);
    // With the bubble's right edge at 120 and bottom at 50, this is (38, 44). Two badges share the
    // first line, 40 apart (36 wide plus 4), and the last one ends 6 points inside the bubble's
    // edge.
    EXPECT_EQ(badges[0]->frame(), (platform::Rect{bubble.maxX() - 82, bubble.maxY() - 6, 36, 28}));
    EXPECT_EQ(badges[2]->frame(), (platform::Rect{bubble.maxX() - 42, bubble.maxY() + 26, 36, 28}));
    EXPECT_EQ(badges[1]->mark().messageId, "b");
    // One line adds 28 - 6 = 22, since badges overlap the bubble by 6 points. Two lines add 28 + 4
    // + 28 - 6 = 54.
    EXPECT_EQ(AssistantReactionBadge::extraHeight(Json::array({markObject("a")}), 100), 22);
    EXPECT_EQ(AssistantReactionBadge::extraHeight(Json::array({markObject("a"), markObject("b"), markObject("c")}), 100), 54);
    EXPECT_EQ(AssistantReactionBadge::extraHeight(Json::array({"x", 1}), 100), 0);
    EXPECT_TRUE(AssistantReactionBadge::make(Json::object(), bubble, platform::Color::white(), platform::Color::black()).empty());
}

TEST(AssistantReactionBadge, ACapsuleThatNeverTakesAClickAndReadsAsVesk) {
    // The list of badges is a temporary; copying its first shared pointer keeps the badge alive
    // beyond this statement.
    auto badge = AssistantReactionBadge::make(Json::array({markObject("a", "👍")}), platform::Rect{0, 0, 100, 40},
                                              platform::Color::white(), platform::Color::black())
                     .front();
    ASSERT_TRUE(badge->layer());
    // Half the height of 28, which makes the ends full half circles.
    EXPECT_EQ(badge->layer()->cornerRadius(), 14);
    EXPECT_EQ(badge->layer()->borderWidth(), 0.5);
    EXPECT_EQ(badge->hitTest({badge->frame().midX(), badge->frame().midY()}), nullptr);
    ASSERT_EQ(badge->subviews().size(), 1u);
    auto* label = dynamic_cast<platform::TextField*>(badge->subviews()[0].get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->stringValue(), "👍");
    EXPECT_EQ(label->accessibilityLabel(), "Vesk 👍");
    // The 22-point label is centred in the 28-point height: (28 - 22) / 2 = 3.
    EXPECT_EQ(label->frame(), (platform::Rect{0, 3, 36, 22}));
}

TEST(AssistantReactionBadge, PaintedCapsuleFillsItsFrameAtScaleTwo) {
    // At scale 2 this covers 200 by 120 points, leaving room around the capsule for the outside
    // samples.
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
    // Both fill samples are at mid-height and close to the ends, away from the emoji in the
    // middle.
    EXPECT_TRUE(near(pixel(102, 88), fill));
    EXPECT_TRUE(near(pixel(131, 88), fill));
    EXPECT_EQ(pixel(97, 88).alpha, 0);
    EXPECT_EQ(pixel(135, 88).alpha, 0);
    EXPECT_EQ(pixel(116, 73).alpha, 0);
    EXPECT_EQ(pixel(116, 103).alpha, 0);
    EXPECT_EQ(pixel(98.5, 74.5).alpha, 0); // a rounded corner
    // Point 74.1 falls in pixel row 148, the capsule's first row, where the blue border has to
    // show over the red fill.
    EXPECT_GT(pixel(116, 74.1).blue, 0.3); // the border along the top
}

TEST(QueuedBubbles, InkIsTheFadeElseFullInTheTurnAndDimmedWaiting) {
    NotchView view(platform::Rect{0, 0, 200, 100});
    QueuedLine waiting{"w", "later", false, Json::array()};
    QueuedLine taken{"t", "now", true, Json::array()};
    EXPECT_DOUBLE_EQ(view.queuedInkAlpha(waiting), 0.45);
    EXPECT_DOUBLE_EQ(view.queuedInkAlpha(taken), 1);
    // An entry under the line's id wins over the 0.45 that a waiting line gets otherwise.
    view.queuedInk["w"] = 0.7;
    EXPECT_DOUBLE_EQ(view.queuedInkAlpha(waiting), 0.7);
}
