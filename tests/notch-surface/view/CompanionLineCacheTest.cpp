/*
 * Compares pictures pixel by pixel to show that text drawn through kept lines looks the same as
 * text drawn afresh. One test draws a live view, changes one input, draws again and holds the
 * second picture against that of a new view given the same change. The other two go below the
 * view: to the kit's line drawing with and without a CompanionLineCache, and to a text layout that
 * gets its ink only when drawn. The comparisons have no tolerance, so both sides need the same
 * canvas size, position and ink.
 */
#include "CompanionTestSupport.h"

#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/view/DrawnText.h"
#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

#include <functional>

namespace notch {
namespace {

using platform::Rect;
using test::Canvas;

constexpr int canvasW = 404, canvasH = 240;

// The first pixel where two pictures differ, or none.
std::optional<std::pair<int, int>> firstDifference(const platform::Bitmap& a, const platform::Bitmap& b) {
    // Walks the size of the first picture only, so the second must be at least as large. The
    // callers here pass two bitmaps from canvases of equal size.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) return std::pair{x, y};
    return std::nullopt;
}

platform::Bitmap paint(NotchView& view, const std::function<void(NotchView&, platform::GraphicsContext&)>& draw) {
    // The canvas is new on each call, so whatever carries over from one frame to the next is held
    // by the view.
    Canvas canvas(canvasW, canvasH);
    draw(view, canvas.context);
    return canvas.bitmap;
}

// A live call with its caption, a card and the shimmering ear words, all
// drawn through the kept lines.
std::shared_ptr<NotchView> liveView() {
    auto view = test::companionView(canvasW, canvasH);
    CompanionView model;
    model.statusKind = CompanionView::StatusKind::working;
    model.liveLabel = "Calling Trattoria Lucca";
    // 95 seconds before the fixed time that companionView gives the view, so the call's age does
    // not depend on when the test runs.
    model.liveStartedAt = 1.0e12 - 95'000;
    model.liveCaption = "They have a table at eight on Friday, by the window, and they can hold it until noon";
    CompanionView::LiveCard card;
    card.title = "Table for two at eight";
    card.sub = "Friday, by the window";
    card.icon = "cal";
    card.action = "Open";
    model.liveCards.push_back(card);
    view->companionView = model;
    auto& c = view->controls;
    c["cmp.earText"] = {20, 6, 200, 20};
    c["cmp.live.cap"] = {12, 36, 380, 48};
    c["cmp.live.label"] = {26, 42, 170, 36};
    c["cmp.live.caption"] = {18, 100, 368, 36};
    c["cmp.card.0"] = {12, 150, 380, 34};
    c["cmp.card.0.title"] = {52, 152, 220, 16};
    c["cmp.card.0.sub"] = {52, 168, 220, 14};
    c["cmp.card.0.act"] = {316, 155, 68, 24};
    view->cmpEarText = "Booking a table";
    view->cmpEarIsLine = true;
    return view;
}

void drawAll(NotchView& view, platform::GraphicsContext& context) {
    view.drawCompanionEar(context);
    view.drawCompanionLive(context);
}

// A frame drawn after another from a changed view must show the change, exactly
// as a view that never drew the first frame shows it: a kept line that outlived
// its text, colour or width would draw the old one.
TEST(CompanionLineCache, ALineRedrawsExactlyAfterItsTextColourOrWidthChanges) {
    struct Case {
        const char* what;
        std::function<void(NotchView&)> change;
    } cases[] = {
        {"card title", [](NotchView& v) { v.companionView->liveCards[0].title = "Table for four at nine"; }},
        {"card title colour", [](NotchView& v) { v.companionView->liveCards[0].working = true; }},
        {"action", [](NotchView& v) { v.companionView->liveCards[0].action = "Call"; }},
        {"title width", [](NotchView& v) { v.controls["cmp.card.0.title"].width = 90; }},
        {"call clock", [](NotchView& v) { v.companionView->liveStartedAt -= 61'000; }},
        {"label", [](NotchView& v) { v.companionView->liveLabel = "Calling Ann"; }},
        {"caption", [](NotchView& v) { v.companionView->liveCaption += " if you want me to confirm it now"; }},
        {"caption width", [](NotchView& v) { v.controls["cmp.live.caption"].width = 200; }},
        {"shimmering words", [](NotchView& v) { v.cmpEarText = "Booking a room"; }},
        {"shimmer sweep", [](NotchView& v) { v.cmpTime = 0.8; }},
        {"words that stop shimmering", [](NotchView& v) { v.companionView->statusKind = CompanionView::StatusKind::done; }},
    };
    for (const Case& c : cases) {
        auto warm = liveView();
        // This frame gives the warm view its chance to keep lines. Without it the warm view would
        // be as new as the fresh one, and the comparison below would say nothing about reuse.
        platform::Bitmap before = paint(*warm, drawAll);
        c.change(*warm);
        platform::Bitmap after = paint(*warm, drawAll);
        auto fresh = liveView();
        // The change comes before the fresh view's first frame, so nothing of the old state can be
        // in its picture.
        c.change(*fresh);
        platform::Bitmap expected = paint(*fresh, drawAll);
        // Guards the case itself: if the change left the picture as it was, a stale line would go
        // unnoticed in the next check.
        EXPECT_TRUE(firstDifference(before, expected)) << c.what << ": the change shows in the picture";
        auto differs = firstDifference(after, expected);
        // The message is evaluated only when the expectation fails, which is just when differs
        // holds a pixel to read.
        EXPECT_FALSE(differs) << c.what << ": first different pixel at " << differs->first << ", " << differs->second;
    }
}

TEST(CompanionLineCache, KeptLinesDrawWhatTheKitDrawsWithoutThem) {
    platform::Font font = platform::Font::system(13, platform::FontWeight::semibold);
    struct Case {
        const char* text;
        double width;
        CompanionKit::Align align;
        bool tabular;
    } cases[] = {
        {"Open", 68, CompanionKit::Align::center, false},
        {"1:35", 60, CompanionKit::Align::left, true},
        {"A long line that cannot fit its frame", 80, CompanionKit::Align::right, false},
        {"\u05E9\u05DC\u05D5\u05DD \U0001F600", 120, CompanionKit::Align::left, false},
    };
    // One cache serves all the cases, so the later texts are drawn while lines of the earlier ones
    // may still be kept.
    CompanionLineCache lines;
    for (const Case& c : cases) {
        // The canvas has scale 2, so x = 10.25 falls on pixel 20.5, between two pixels, while y =
        // 10.5 falls on pixel 21.
        Rect rect{10.25, 10.5, c.width, 20};
        platform::Color ink = platform::Color::grey(1, 0.55);
        Canvas plain(200, 40), kept(200, 40), again(200, 40);
        CompanionKit::cmpDrawLine(plain.context, c.text, font, ink, rect, c.align, c.tabular);
        CompanionKit::cmpDrawLine(kept.context, c.text, font, ink, rect, c.align, c.tabular, &lines);
        // Same arguments as the call before, so this one can draw from the line kept there.
        CompanionKit::cmpDrawLine(again.context, c.text, font, ink, rect, c.align, c.tabular, &lines);
        EXPECT_FALSE(firstDifference(plain.bitmap, kept.bitmap)) << c.text;
        EXPECT_FALSE(firstDifference(plain.bitmap, again.bitmap)) << c.text << " drawn from the kept line";
    }
}

// The shimmer draws kept characters without a colour in each frame's ink; that
// must match characters that carry the colour, whatever the alpha.
TEST(CompanionLineCache, TextInAnInkMatchesTextCarryingTheColour) {
    platform::Font font = platform::Font::system(13, platform::FontWeight::medium);
    platform::TextLayout inkless = DrawnText::layout("Bg", font, std::nullopt);
    inkless.keepShapes();
    // 0.001 is about 0.26 on a scale of 255, which covers an ink that is almost nothing.
    for (double alpha : {1.0, 0.62, 0.62 * 0.37, 0.001}) {
        platform::Color ink = CompanionKit::cmpInk().withAlpha(alpha);
        Canvas coloured(40, 30), inked(40, 30);
        DrawnText::draw(coloured.context, "Bg", font, ink, {3.3, 4.7});
        inkless.draw(inked.context, {3.3, 4.7}, ink);
        EXPECT_FALSE(firstDifference(coloured.bitmap, inked.bitmap)) << alpha;
    }
}

} // namespace
} // namespace notch
