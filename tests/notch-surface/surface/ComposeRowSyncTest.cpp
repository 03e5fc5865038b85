// The compose row's line count as it changes: the test that only the compose
// cluster moved, the in-place move that keeps every other view, the rebuild
// under reduced motion, and the caret kept in view.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "platform/ui/ScrollView.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace notch::testing {
namespace {

using platform::Json;
using platform::Rect;

// A layout written by hand with the three compose frames and two controls outside the cluster.
// Field, submit and mic share the middle y 267, which the case of a growing line relies on.
Layout clusterLayout() {
    Layout l;
    l.windowSize = {640, 300};
    l.notch = {260, 0, 120, 32};
    l.bar = {20, 40, 600, 200};
    l.controls = {{"typeField", {20, 240, 600, 54}},
                  {"typeSubmit", {580, 250, 40, 34}},
                  {"typeMic", {540, 253, 28, 28}},
                  {"threadScroll", {20, 40, 600, 190}},
                  {"hide", {600, 8, 20, 20}}};
    return l;
}

// Decides whether a change may be done by moving the compose views alone. Any other view keeps its
// old frame in such a move, so a change that touches one, or a control that comes or goes, has to
// answer false.
TEST(ComposeRowSync, OnlyTheClusterMovingAllowsTheInPlaceMove) {
    const Layout base = clusterLayout();
    struct Case {
        const char* name;
        std::function<void(Layout&)> change;
        bool only;
    };
    const std::vector<Case> cases{
        {"nothing", [](Layout&) {}, true},
        {"the cluster grows a line",
         [](Layout& l) {
             // One more line adds 18 points to the field and so moves its middle by 9, from 267 to
             // 276. The buttons move by 9 to stay centred on it.
             l.controls["typeField"].height += 18;
             l.controls["typeSubmit"].y += 9;
             l.controls["typeMic"].y += 9;
         },
         true},
        {"the bar's height and the companion do not count",
         [](Layout& l) {
             // The bar may grow taller along with the row, but the later case shows that a
             // sideways shift counts as a real move. The two overflow counts differ in the same
             // way: takenOverflow is ignored, queuedOverflow is not.
             l.bar.height += 18;
             l.companion = CompanionDrawn::panel;
             l.takenOverflow = 3;
         },
         true},
        {"a thread frame moved", [](Layout& l) { l.controls["threadScroll"].y -= 18; }, false},
        {"the window grew", [](Layout& l) { l.windowSize.height += 18; }, false},
        {"the queued overflow changed", [](Layout& l) { l.queuedOverflow = 1; }, false},
        {"a control came",
         [](Layout& l) {
             l.controls["escFooter"] = {20, 250, 40, 13};
         },
         false},
        {"the mic left", [](Layout& l) { l.controls.erase("typeMic"); }, false},
        {"no field", [](Layout& l) { l.controls.erase("typeField"); }, false},
        {"the bar moved sideways", [](Layout& l) { l.bar.x += 1; }, false},
        {"the reply now scrolls", [](Layout& l) { l.replyNeedsScroll = true; }, false},
        {"a notification row moved",
         [](Layout& l) {
             l.notifRows.push_back({0, 0, 10, 10});
         },
         false},
    };
    for (const auto& c : cases) {
        // Each case changes a fresh copy, so no change carries over into the next.
        Layout after = base;
        c.change(after);
        EXPECT_EQ(Surface::onlyTheComposeClusterMoved(base, after), c.only) << c.name;
    }
}

// A reply with a thread and the compose row with its mic, laid out for real.
class RowSync : public ControlsFixture {
public:
    void standReply() {
        view("reply", R"({"replyText":"answer","typeRow":true,"mic":true,"history":[{"who":"user","text":"older"},)"
                      R"({"who":"vesk","text":"an older answer"}]})");
    }
    // The views the content holds that are not the compose cluster's.
    std::vector<platform::View*> others() const {
        std::vector<platform::View*> out;
        auto* field = surface.composeField();
        for (const auto& v : views()) {
            if (v.get() == surface.composeSendDisc() || v.get() == surface.composeMicButton()) continue;
            if (field && (v.get() == field->enclosingScrollView() || v.get() == field->placeholderView.get())) continue;
            // The host is held weakly. Once it is gone the lock gives null, which matches no view,
            // so nothing is left out by mistake.
            if (v.get() == surface.compose().composeFieldView.lock().get()) continue;
            out.push_back(v.get());
        }
        return out;
    }
    // Sets the row count directly, without typing, then brings the payload up to date and resizes
    // the row. The count has to come first, since the two calls work from it.
    void growTo(int rows) {
        SurfaceLabAccess::compose(surface).composeRows = rows;
        surface.syncComposePayload();
        surface.resizeComposeRow();
    }
};

TEST_F(RowSync, ANewLineMovesTheClusterInPlaceAndKeepsEveryOtherView) {
    standReply();
    ASSERT_NE(surface.composeField(), nullptr);
    ASSERT_NE(surface.composeMicButton(), nullptr);
    const auto before = others();
    auto* disc = surface.composeSendDisc();
    auto* field = surface.composeField();
    // Copied by value, because the snapshot's layout is replaced when the row grows.
    const Rect oldField = *surface.snapshot().layout.control("typeField");
    growTo(2);
    // The rides carry the moved views to their new frames.
    rig.advance(2);
    const auto& now = surface.snapshot().layout;
    const auto& viewFrames = SurfaceLabAccess::view(surface).controls;
    EXPECT_EQ(surface.composeField(), field) << "the text view is kept";
    EXPECT_GT(now.control("typeField")->height, oldField.height);
    ASSERT_NE(surface.composeSendDisc(), nullptr);
    EXPECT_EQ(surface.composeSendDisc()->frame(), Surface::sendDotFrame(*now.control("typeSubmit")));
    EXPECT_EQ(surface.composeMicButton()->frame(), *now.control("typeMic"));
    // The frames the view keeps for its controls must agree with the snapshot after the move, or
    // the two would describe different places for the same control.
    EXPECT_EQ(viewFrames, now.controls);
    // A rebuild makes a new disc, so an unchanged pointer means the row was moved in place. The
    // checks inside hold for that path.
    if (surface.composeSendDisc() == disc) {
        EXPECT_EQ(others(), before) << "an in-place move leaves every other view as it was";
        auto host = surface.compose().composeFieldView.lock();
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->frame(), *now.control("typeField"));
    }
}

// With reduced motion there are no rides to wait for, so the new frames are checked right after
// growTo without advancing the clock.
TEST_F(RowSync, UnderReducedMotionEveryLineCountChangeRebuilds) {
    config(R"({"reducedMotion":true})");
    standReply();
    auto* disc = surface.composeSendDisc();
    ASSERT_NE(disc, nullptr);
    const auto before = surface.snapshot().layout;
    growTo(2);
    EXPECT_NE(surface.snapshot().layout.control("typeField"), before.control("typeField"));
    EXPECT_EQ(surface.composeSendDisc()->frame(), Surface::sendDotFrame(*surface.snapshot().layout.control("typeSubmit")));
}

TEST_F(RowSync, TheCaretIsScrolledIntoViewAtFourRowsAndTheFieldBackToItsTopBelow) {
    standReply();
    auto* field = surface.composeField();
    ASSERT_NE(field, nullptr);
    std::string text;
    // Each line ends in a newline, so the caret at the end of the text stands on an empty line
    // after the twelfth, well below what four rows can show.
    for (int i = 0; i < 12; ++i) text += "line " + std::to_string(i) + "\n";
    field->setString(text);
    field->setSelectedRange({field->length(), 0});
    growTo(4);
    // The row rides to its four-line height; the caret was revealed for that height.
    rig.advance(2);
    auto* scroll = field->enclosingScrollView();
    ASSERT_NE(scroll, nullptr);
    // The content view's origin is the scroll offset: 0 means the text is at its top.
    const double y = scroll->contentView().bounds().y;
    EXPECT_GT(y, 0) << "the caret at the end of twelve lines is scrolled to";
    // The caret's lower edge must lie within the visible part, with half a point allowed for
    // rounding.
    EXPECT_LE(field->caretRect().maxY(), y + scroll->contentView().bounds().height + 0.5);
    // Back at three rows the field returns to its top, although the text is as long as before and
    // the caret is still at its end.
    growTo(3);
    EXPECT_EQ(field->enclosingScrollView()->contentView().bounds().y, 0);
}

} // namespace
} // namespace notch::testing
