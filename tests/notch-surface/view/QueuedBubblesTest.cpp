/*
 * Paints the queued bubbles, the overflow counts and the departures of a NotchView into blank
 * bitmaps and judges them by their pixels. Each test sets the view's fields directly, above all
 * the frames in controls, which are looked up by slot or label name, and then calls one drawing
 * method through paint. Alpha at a spot free of text shows how strongly a bubble was drawn, and a
 * clear bitmap shows that it was skipped. Labels cannot be read back, so they are compared byte
 * for byte with a rendering of the expected words.
 */
#include "ViewTestSupport.h"

#include "platform/gfx/GraphicsContext.h"

#include <gtest/gtest.h>

#include <functional>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;
using test::pixelAt;

// Only the id varies, as the tests need a badge to be there and not a particular one.
Json mark(const std::string& id) { return Json{{"messageId", id}, {"emoji", "🎉"}, {"revision", "1"}, {"occurredAt", "t"}}; }

// A 200 × 200 pt notch view on the solid material, with the classic bubble
// (chrome at 0.22) and no queued lines yet.
std::shared_ptr<NotchView> queueView() {
    auto view = test::shownView(200, 200);
    view->queuedPresence = 2;
    return view;
}

// 400 pixels at scale 2 cover the 200 pt view, so a point y of 120 is pixel row 240. Every call
// starts from an empty bitmap, and whatever shows up was drawn by the given steps.
platform::Bitmap paint(NotchView& view, const std::function<void(NotchView&, platform::GraphicsContext&)>& steps) {
    platform::Bitmap bitmap(400, 400);
    platform::GraphicsContext context(bitmap, 2);
    steps(view, context);
    return bitmap;
}

platform::Bitmap queued(NotchView& view, bool lifted = false) {
    return paint(view, [lifted](NotchView& v, platform::GraphicsContext& g) { v.drawQueuedBubbles(g, lifted); });
}

// The bubble fill's alpha where no text or badge lies: 5 pt inside its top-left corner.
double fillAlpha(const platform::Bitmap& bitmap, const Rect& bubble) {
    return pixelAt(bitmap, bubble.x + 5, bubble.y + 10).alpha;
}

constexpr double chrome = 0.22;
// Two levels of an 8-bit channel, about 0.008. That still tells a waiting bubble, 0.22 × 0.45 =
// 0.099, from a half-arrived one at 0.11.
constexpr double step = 2.0 / 255;

} // namespace

// The factors multiply, and a lifted pass leaves out the inline alpha. A bubble is drawn only when
// the pass and its slot agree: lifted slots in the lifted pass, the others in place. A nearly
// vanished bubble and frames too narrow or too low give no pixels at all.
TEST(QueuedBubbles, EachBubbleShowsAtArrivalTimesInkTimesInlineAlpha) {
    const Rect frame{20, 20, 120, 40};
    struct Case {
        const char* name;
        bool inTurn;
        std::optional<double> arrival;
        double inlineAlpha;
        bool lifted;
        bool liftedSlot;
        Rect frame;
        double expected;
    } cases[] = {
        {"in the turn", true, {}, 1, false, false, frame, chrome},
        {"waiting", false, {}, 1, false, false, frame, chrome * 0.45},
        {"arriving", true, 0.5, 1, false, false, frame, chrome * 0.5},
        {"all but gone", true, 0.0005, 1, false, false, frame, 0},
        {"fading surface", true, {}, 0.5, false, false, frame, chrome * 0.5},
        {"lifted ignores the inline fade", true, {}, 0.5, true, true, frame, chrome},
        {"a lifted slot is not drawn in place", true, {}, 1, false, true, frame, 0},
        {"in place is not drawn lifted", true, {}, 1, true, false, frame, 0},
        {"8 pt wide", true, {}, 1, false, false, {20, 20, 8, 40}, 0},
        {"6 pt high", true, {}, 1, false, false, {20, 20, 120, 6}, 0},
    };
    for (const auto& c : cases) {
        auto view = queueView();
        view->queuedLines = {QueuedLine{"a", "hello", c.inTurn, Json::array()}};
        // Frame and arrival alpha share the key made of "queued" and the line's index. Without an
        // arrival entry the bubble counts as fully arrived.
        view->controls["queued0"] = c.frame;
        if (c.arrival) view->arrivalAlpha["queued0"] = *c.arrival;
        view->inlineAlpha = c.inlineAlpha;
        if (c.liftedSlot) view->liftedSlots = {0};
        auto bitmap = queued(*view, c.lifted);
        // Nothing drawn is checked over the whole bitmap, since a sample inside the bubble would
        // miss stray text or a badge.
        if (c.expected == 0)
            EXPECT_TRUE(test::isClear(bitmap)) << c.name;
        else
            EXPECT_NEAR(fillAlpha(bitmap, c.frame), c.expected, step) << c.name;
    }
}

TEST(QueuedBubbles, ALiveRowTopCutsTheBubbleAndItsBadgesBelowIt) {
    auto view = queueView();
    const Rect frame{20, 100, 100, 40};
    view->queuedLines = {QueuedLine{"a", "hi", true, Json::array({mark("m")})}};
    view->controls["queued0"] = frame;
    auto whole = queued(*view);
    // The same view is painted twice, so the live top is the only difference between the two
    // bitmaps.
    view->liveRowTop = 120;
    auto cut = queued(*view);
    // The badge hangs at (78, 134)-(114, 162); only the bubble's upper 20 pt remain.
    EXPECT_GT(pixelAt(whole, 96, 150).alpha, 0);
    EXPECT_NEAR(pixelAt(cut, 25, 110).alpha, chrome, step);
    // y 119.6 falls in pixel row 239, the last one above the cut. The fill has to keep its full
    // strength there, so the edge is hard and not a fade.
    EXPECT_NEAR(pixelAt(cut, 25, 119.6).alpha, chrome, step);
    for (int y = 240; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x) ASSERT_EQ(cut.pixel(x, y).alpha, 0) << x << "," << y;
}

// A pushed string replaces the built-in wording, and each {n} in it becomes the count, as
// "{n}/{n}" shows with 3/3. An empty pushed string is not a missing one: it silences the label,
// where a missing one brings the fallback.
TEST(QueuedBubbles, OverflowCountsReadPlusNMoreUnlessAStringIsPushed) {
    auto counted = [](int waiting, int taken, std::map<std::string, std::string> strings) {
        auto view = queueView();
        view->queuedOverflow = waiting;
        view->takenOverflow = taken;
        view->controls["queuedOverflow"] = {10, 10, 180, 20};
        view->controls["takenOverflow"] = {10, 40, 180, 20};
        view->tokens.strings = std::move(strings);
        return queued(*view);
    };
    auto fallback = counted(3, 2, {});
    // Without this check, two blank bitmaps would pass the comparisons below.
    EXPECT_FALSE(test::isClear(fallback));
    EXPECT_TRUE(test::sameBytes(fallback, counted(3, 2, {{"queuedMore", "+3 more waiting"}, {"takenMore", "+2 more"}})));
    EXPECT_TRUE(test::sameBytes(fallback, counted(3, 2, {{"queuedMore", "+{n} more waiting"}, {"takenMore", "+{n} more"}})));
    EXPECT_FALSE(test::sameBytes(fallback, counted(3, 2, {{"queuedMore", "+3 more"}, {"takenMore", "+2 more"}})));
    EXPECT_TRUE(test::sameBytes(counted(3, 0, {{"queuedMore", "{n}/{n}"}}), counted(3, 0, {{"queuedMore", "3/3"}})));
    EXPECT_TRUE(test::isClear(counted(3, 2, {{"queuedMore", ""}, {"takenMore", ""}}))) << "an empty string shows nothing";
    EXPECT_TRUE(test::isClear(counted(0, 0, {}))) << "no count, no label";
    // Lifted drawing never paints the counts.
    auto view = queueView();
    view->queuedOverflow = 3;
    view->controls["queuedOverflow"] = {10, 10, 180, 20};
    EXPECT_TRUE(test::isClear(queued(*view, true)));
}

TEST(QueuedBubbles, DeparturesFadeAboveTheLowerLiveTop) {
    auto departed = [](std::optional<double> liveRowTop, std::optional<double> answerLiveTop, NotchView::Departure departure) {
        auto view = queueView();
        view->liveRowTop = liveRowTop;
        view->answerLiveTop = answerLiveTop;
        view->inlineAlpha = 0.5;
        view->departures = {departure};
        return paint(*view, [](NotchView& v, platform::GraphicsContext& g) { v.drawDepartures(g); });
    };
    const Rect frame{20, 100, 100, 40};
    EXPECT_NEAR(fillAlpha(departed({}, {}, {frame, "bye", 0.8}), frame), chrome * 0.8 * 0.5, step);
    EXPECT_TRUE(test::isClear(departed(150, 90, {frame, "bye", 1}))) << "below the answer's live top";
    EXPECT_TRUE(test::isClear(departed(95, {}, {frame, "bye", 1}))) << "below the row's live top";
    EXPECT_FALSE(test::isClear(departed(150, 200, {frame, "bye", 1})));
    EXPECT_TRUE(test::isClear(departed({}, {}, {frame, "bye", 0.001})));
    EXPECT_TRUE(test::isClear(departed({}, {}, {{20, 100, 100, 6}, "bye", 1})));
}

// Bubbles smaller than the padding would give a negative width or height once the padding is taken
// off, so both are held at 0.
TEST(QueuedBubbles, TheTextBoxNeverHasANegativeSize) {
    const auto font = platform::Font::system(13.5);
    for (Rect bubble : {Rect{0, 0, 5, 3}, Rect{10, 10, 0, 0}, Rect{0, 0, 100, 40}}) {
        Rect box = NotchView::queuedTextFrame(bubble, font, 2);
        EXPECT_GE(box.width, 0);
        EXPECT_GE(box.height, 0);
        // A box squeezed to height 0 may start below its tiny bubble; its own y is then the limit.
        EXPECT_LE(box.maxY(), std::max(bubble.maxY(), box.y));
    }
    // A negative line spacing is raised to 0 instead of being passed on to the paragraph style.
    auto attributes = NotchView::queuedTextAttributes(font, -3, platform::Color::white());
    ASSERT_TRUE(attributes.paragraphStyle);
    EXPECT_EQ(attributes.paragraphStyle->lineSpacing, 0);
    EXPECT_EQ(attributes.paragraphStyle->alignment, platform::TextAlignment::right);
}

} // namespace notch
