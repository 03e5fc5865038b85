/*
 * Paints a three-part switch with drawCompanionSwitch and checks its thumb, words, press wash, key
 * hints and the round buttons beside it. Control names are built from a prefix, so the same
 * drawing runs as "cmp.sw" and as "cmp.lsw", which differ in hints and buttons. Tests either place
 * the thumb through cmpThumbKey, cmpThumbX and cmpThumbW, with x counted from the track's left
 * edge, or leave these alone and find it on the selected segment's frame.
 */
#include "CompanionTestSupport.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;
using test::Canvas;

const Rect track{10, 10, 320, 34};

std::shared_ptr<NotchView> switchView(const std::string& prefix = "cmp.sw") {
    auto view = test::companionView(400, 80);
    view->controls[prefix + ".seg"] = track;
    view->controls[prefix + ".type"] = {13, 13, 100, 28};
    view->controls[prefix + ".dict"] = {113, 13, 100, 28};
    view->controls[prefix + ".talk"] = {213, 13, 100, 28};
    return view;
}

platform::Bitmap paint(NotchView& view, const std::string& prefix, const std::string& selected) {
    Canvas canvas(400, 80);
    view.drawCompanionSwitch(canvas.context, prefix, selected);
    return canvas.bitmap;
}

// Whether some pixel in the rectangle is strong ink of the given lightness.
bool hasInk(const platform::Bitmap& bitmap, const Rect& rect, bool dark) {
    for (int y = int(rect.minY() * 2); y < int(rect.maxY() * 2); ++y)
        for (int x = int(rect.minX() * 2); x < int(rect.maxX() * 2); ++x) {
            platform::Color c = bitmap.pixel(x, y);
            // An alpha above 0.3 passes over the track's fill of 0.1 and a pressed segment's
            // 0.208. Reds from 0.3 to 0.8 count as neither dark nor light, so blended letter edges
            // do not decide the answer.
            if (c.alpha > 0.3 && (dark ? c.red < 0.3 : c.red > 0.8)) return true;
        }
    return false;
}

TEST(CompanionSwitch, NothingWithoutTheTrack) {
    auto view = switchView();
    view->controls.erase("cmp.sw.seg");
    // The round button has a frame too, yet it must not be drawn when the track is missing.
    view->controls["cmp.expand"] = {340, 13, 28, 28};
    EXPECT_TRUE(test::isClear(paint(*view, "cmp.sw", "type")));
}

TEST(CompanionSwitch, ThumbHalfOverTwoSegmentsTurnsEachWordDarkUnderIt) {
    auto view = switchView();
    view->cmpThumbKey = "dict";
    view->cmpThumbX = 53; // from 63, half of "type", to 163, half of "dict"
    view->cmpThumbW = 100;
    platform::Bitmap bitmap = paint(*view, "cmp.sw", "dict");

    // The thumb spans 63 to 163. The pixels read here lie above 18, where the bands searched for
    // letters begin.
    platform::Color onThumb = test::pixelAt(bitmap, 100, 16);
    EXPECT_NEAR(onThumb.alpha, 1, 6 / 255.0);
    EXPECT_NEAR(onThumb.red, 245 / 255.0, 8 / 255.0);
    EXPECT_NEAR(test::pixelAt(bitmap, 40, 15).alpha, 0.1, 6 / 255.0) << "the track beside the thumb";
    EXPECT_NEAR(test::pixelAt(bitmap, 190, 15).alpha, 0.1, 6 / 255.0);

    // "Type" starts at 44 and runs under the thumb's left edge at 63; "Dictate" starts at 144 and leaves it at 163.
    EXPECT_TRUE(hasInk(bitmap, {44, 18, 18, 18}, false));
    // The bands stop a point short of the thumb's edge and start again a point past it, so each
    // one lies wholly on one side.
    EXPECT_TRUE(hasInk(bitmap, {64, 18, 10, 18}, true));
    EXPECT_TRUE(hasInk(bitmap, {144, 18, 18, 18}, true));
    EXPECT_TRUE(hasInk(bitmap, {164, 18, 20, 18}, false));
}

TEST(CompanionSwitch, StaticThumbAndMissingSelection) {
    auto view = switchView();
    platform::Bitmap onType = paint(*view, "cmp.sw", "type");
    EXPECT_NEAR(test::pixelAt(onType, 105, 27).alpha, 1, 6 / 255.0) << "untracked: the selected frame";
    view->controls.erase("cmp.sw.type");
    platform::Bitmap none = paint(*view, "cmp.sw", "type");
    EXPECT_NEAR(test::pixelAt(none, 105, 27).alpha, 0.1, 6 / 255.0) << "no frame, no thumb";
    EXPECT_FALSE(hasInk(none, track, true)) << "all words light";

    view = switchView();
    view->cmpThumbKey = "type";
    // 3 from the track's edge at 10 is 13, where "type" begins, so a thumb of ordinary width would
    // cover the pixel read at 20.
    view->cmpThumbX = 3;
    view->cmpThumbW = -40;
    platform::Bitmap collapsed = paint(*view, "cmp.sw", "type");
    EXPECT_NEAR(test::pixelAt(collapsed, 20, 27).alpha, 0.1, 6 / 255.0) << "a negative width draws no thumb";
}

TEST(CompanionSwitch, PressWashFollowsTheCover) {
    struct Case {
        double thumbW;
        bool darkWash;
    } cases[] = {{60, true}, {40, false}, {0, false}};
    for (const Case& c : cases) {
        auto view = switchView();
        view->cmpThumbKey = "dict";
        // Puts the thumb's left edge at 113, where "dict" begins, so its width is also the share
        // of the 100-point segment it covers: the wash is dark at 60 and light at 40.
        view->cmpThumbX = 103;
        view->cmpThumbW = c.thumbW;
        view->cmpPressed = "cmp.sw.dict";
        // 207 is inside "dict" but right of the widest thumb, which ends at 173, so the wash is
        // read over the bare track.
        platform::Color wash = test::pixelAt(paint(*view, "cmp.sw", "dict"), 207, 27);
        double expectedAlpha = 0.12 + 0.1 * 0.88;
        EXPECT_NEAR(wash.alpha, expectedAlpha, 6 / 255.0) << c.thumbW;
        if (c.darkWash)
            EXPECT_NEAR(wash.red, 0.1 * 0.88 / expectedAlpha, 8 / 255.0) << c.thumbW;
        else
            EXPECT_NEAR(wash.red, 1, 8 / 255.0) << c.thumbW;
    }
}

TEST(CompanionSwitch, HintsOnlyInTheMainSwitchWithAKeyPrefix) {
    CompanionView model;
    model.keyMod = "Ctrl ";
    auto inkRight = [&](const std::string& prefix, const std::optional<CompanionView>& m) {
        auto view = switchView(prefix);
        view->companionView = m;
        // The limit of 0.2 leaves out the track's fill, so the right edge found is that of the
        // letters. "talk" is selected to keep the thumb off the "type" segment measured here.
        return test::inkIn(paint(*view, prefix, "talk"), {13, 13, 100, 28}, 0.2).maxX();
    };
    double plain = inkRight("cmp.sw", std::nullopt);
    EXPECT_GT(inkRight("cmp.sw", model), plain + 10);
    EXPECT_NEAR(inkRight("cmp.lsw", model), plain, 1);
    CompanionView noKeys;
    EXPECT_NEAR(inkRight("cmp.sw", noKeys), plain, 1);
}

TEST(CompanionSwitch, RoundButtonsOnlyInTheRow) {
    struct Case {
        const char* prefix;
        const char* key;
        double y;
        bool drawn;
    } cases[] = {
        {"cmp.sw", "cmp.expand", 13, true},
        {"cmp.sw", "cmp.collapse", 13, true},
        {"cmp.lsw", "cmp.expand", 13, true},
        {"cmp.lsw", "cmp.collapse", 13, false},
        {"cmp.sw", "cmp.expand", 10 + 34 + 10 - 28, true},
        {"cmp.sw", "cmp.expand", 10 + 34 + 11 - 28, false},
        {"cmp.sw", "cmp.expand", 0, true},
        {"cmp.sw", "cmp.expand", -1.5, false},
    };
    // The track ends at 44, and a button may reach 10 points below it: y = 26 ends at 54 and is
    // drawn, y = 27 ends at 55 and is not. Above, y = 0 is 10 points over the track's top and
    // still drawn, while -1.5 is not.
    for (const Case& c : cases) {
        auto view = switchView(c.prefix);
        view->controls[c.key] = {350, c.y, 28, 28};
        platform::Bitmap bitmap = paint(*view, c.prefix, "talk");
        // The area starts at 340, right of the track's end at 330, so only the round button can
        // leave ink in it.
        EXPECT_EQ(test::maxAlpha(bitmap, {340, 0, 60, 80}) > 0, c.drawn) << c.prefix << " " << c.key << " at " << c.y;
        if (c.drawn) {
            EXPECT_NEAR(test::pixelAt(bitmap, 353, c.y + 14).alpha, 0.1, 6 / 255.0) << "the oval's fill";
        }
    }
}

} // namespace
} // namespace notch
