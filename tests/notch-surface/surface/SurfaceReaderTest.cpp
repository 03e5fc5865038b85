// The reply reader: its place, its clip rules, and a streamed reply laid out in place.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/PixelSnap.h"
#include "platform/core/Text.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <string>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;
using Place = Surface::ReaderPlace;

TEST(ReaderPlace, FollowingAndOrigins) {
    // The bottom origin is 600 - 200 = 400. Half a point short of it still counts as following;
    // two points short does not.
    EXPECT_TRUE(Surface::readerAtBottom(399.5, 600, 200));
    EXPECT_FALSE(Surface::readerAtBottom(398, 600, 200));
    EXPECT_TRUE(Surface::readerAtBottom(0, 100, 200)); // shorter than the view
    struct Case {
        Place place;
        double docH;
        double viewH;
        double origin;
    };
    // The origin is kept between 0 and docH - viewH: here 500 - 200 = 300 caps the 500, and -5
    // becomes 0. With atBottom set, y is ignored and the 300 is taken. A document shorter than the
    // view leaves no room, so the origin is 0.
    const Case cases[] = {
        {{500, false}, 500, 200, 300}, {{-5, false}, 500, 200, 0}, {{120, false}, 500, 200, 120},
        {{0, true}, 500, 200, 300},    {{50, false}, 100, 200, 0}, {{0, true}, 100, 200, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::readerOrigin(c.place, c.docH, c.viewH), c.origin) << c.place.y << " " << c.place.atBottom;
    }
}

class ReaderFixture : public ::testing::Test {
protected:
    // Two pixels to the point: rules are half a point thick and snapped places fall on halves. The
    // scale is global, so it is set anew for each test.
    ReaderFixture() { surfaceBackingScale = 2; }

    Surface::Reader& reader() { return SurfaceLabAccess::reader(surface); }
    FlippedView& content() { return SurfaceLabAccess::content(surface); }

    // A reply reader in the content view: a scroll view showing a text view.
    void mountReader(const Rect& frame) {
        auto scroll = std::make_shared<platform::ScrollView>(frame);
        // Starts no taller than the scroll view, so there is nothing to scroll until a test
        // resizes it or gives it text.
        auto text = std::make_shared<platform::TextView>(Rect{0, 0, frame.width, frame.height});
        scroll->setDocumentView(text);
        content().addSubview(scroll);
        reader().replyScroll = scroll;
        reader().replyTV = text;
    }

    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
};

TEST_F(ReaderFixture, TheReaderIsJudgedAtItsRestHeightWhileARideShrinksIt) {
    EXPECT_FALSE(surface.replyReaderViewH().has_value());
    mountReader({0, 0, 300, 150});
    EXPECT_EQ(surface.replyReaderViewH(), 150);
    // Once a rest frame is known, its 200 replaces the live 150. A smaller view height puts the
    // bottom origin further down, so a reader that was following would seem to have been scrolled
    // back.
    reader().replyRestFrame = Rect{0, 0, 300, 200};
    EXPECT_EQ(surface.replyReaderViewH(), 200);
}

TEST_F(ReaderFixture, TheScrollOriginSnapsToDevicePixels) {
    mountReader({0, 0, 300, 100});
    // Tall enough that the origins below lie well within the scroll range, so the snap alone
    // decides the result.
    reader().replyTV->setFrameSize({300, 500});
    auto& clip = reader().replyScroll->contentView();
    // In pixels, 10.3 is 20.6 and goes to 21, or 10.5 points; 10.2 is 20.4 and goes to 20; the
    // exact half, 20.5, goes up.
    for (auto [from, to] : {std::pair{10.3, 10.5}, {10.2, 10.0}, {10.25, 10.5}}) {
        clip.setBoundsOrigin({0, from});
        surface.snapReplyClipOrigin();
        EXPECT_EQ(clip.bounds().minY(), to) << from;
    }
}

TEST_F(ReaderFixture, PlacingTheReaderFollowsKeepsOrTops) {
    mountReader({0, 0, 300, 100});
    // Long enough to wrap far past the 100 points of the view. The height depends on the font, so
    // the bottom is read back and not calculated.
    reader().replyTV->setString(std::string(3000, 'x'));
    surface.placeReplyReader(Place::following());
    auto place = surface.replyReaderPlace();
    ASSERT_TRUE(place.has_value());
    EXPECT_TRUE(place->atBottom);
    const double bottom = reader().replyScroll->contentView().bounds().minY();
    EXPECT_GT(bottom, 0);
    surface.placeReplyReader({-4, false});
    EXPECT_EQ(reader().replyScroll->contentView().bounds().minY(), 0);
    surface.placeReplyReader({bottom + 500, false});
    EXPECT_EQ(reader().replyScroll->contentView().bounds().minY(), bottom);
}

TEST_F(ReaderFixture, ClipRulesAreMadeOnceThenOnlyTheBottomOneMoves) {
    mountReader({0, 0, 300, 100});
    // Neither of these calls makes rules: the first passes false, the second a reader one point
    // high.
    surface.syncReplyClipRules({0, 0, 300, 100}, false);
    surface.syncReplyClipRules({0, 0, 300, 1}, true);
    EXPECT_TRUE(surface.edgeRules().empty());
    surface.syncReplyClipRules({0, 0, 300, 100}, true);
    ASSERT_EQ(surface.edgeRules().size(), 2u);
    EXPECT_EQ(surface.edgeRules()[0]->edge, EdgeRuleView::Edge::top);
    EXPECT_EQ(surface.edgeRules()[1]->frame(), (Rect{0, 99.5, 300, 0.5}));
    // The same two views stay in place. The bottom rule would start at 140.3 - 0.5 = 139.8,
    // between two pixels, and is put on 140 instead.
    surface.syncReplyClipRules({0, 0, 300, 140.3}, true);
    ASSERT_EQ(surface.edgeRules().size(), 2u);
    EXPECT_EQ(surface.edgeRules()[1]->frame(), (Rect{0, 140, 300, 0.5}));
    EXPECT_EQ(surface.edgeRules()[0]->frame(), (Rect{0, 0, 300, 0.5}));
}

TEST(ClipRuleColour, ByDesignAndMaterial) {
    struct Case {
        const char* config;
        double white;
    };
    const Case cases[] = {
        {R"({"t":"config","tokens":{"design":"classic","material":"paper"}})", 0},
        {R"({"t":"config","tokens":{"design":"classic","material":"solid"}})", 1},
        {R"({"t":"config","tokens":{"design":"companion","material":"paper"}})", 1},
    };
    for (const auto& c : cases) {
        // A new rig for each row, because rules that exist are moved, not remade. The config has
        // to come before the sync that creates them.
        testing::SurfaceRig rig;
        rig.surface.handle(Json::parse(c.config));
        auto scroll = std::make_shared<platform::ScrollView>(Rect{0, 0, 300, 100});
        SurfaceLabAccess::content(rig.surface).addSubview(scroll);
        SurfaceLabAccess::reader(rig.surface).replyScroll = scroll;
        rig.surface.syncReplyClipRules({0, 0, 300, 100}, true);
        ASSERT_EQ(rig.surface.edgeRules().size(), 2u) << c.config;
        // One channel is enough to tell the dark rule from the light one. Paper alone does not
        // make it dark: in the companion design the rule stays white.
        EXPECT_EQ(rig.surface.edgeRules()[1]->rule.red, c.white) << c.config;
    }
}

TEST_F(ReaderFixture, EdgeRulesFadeOnTheSpringAndLandAtOnce) {
    mountReader({0, 0, 300, 100});
    surface.syncReplyClipRules({0, 0, 300, 100}, true);
    auto* bottom = surface.edgeRules()[1];
    bottom->speaks = true;
    // A full fade takes 0.12 s, so 0.06 s moves the level by half. The result tells whether a rule
    // still moved in this step, the arriving step included; it turns false once nothing is left to
    // fade.
    EXPECT_TRUE(surface.stepEdgeRules(0.06));
    EXPECT_EQ(bottom->level, 0.5);
    EXPECT_TRUE(surface.stepEdgeRules(0.06));
    EXPECT_EQ(bottom->level, 1);
    EXPECT_FALSE(bottom->isHidden());
    EXPECT_FALSE(surface.stepEdgeRules(0.06));
    bottom->speaks = false;
    // Landing skips the fade: the level jumps to its goal, and a rule at 0 is hidden in the same
    // call.
    surface.landEdgeRules();
    EXPECT_EQ(bottom->level, 0);
    EXPECT_TRUE(bottom->isHidden());
}

TEST_F(ReaderFixture, PinnedViewsFollowTheReplyBottomOnce) {
    auto chip = std::make_shared<platform::View>(Rect{0, 110, 40, 20});
    content().addSubview(chip);
    reader().pinnedBelowReply = {chip};
    surface.shiftPinnedBelowReply(130); // nothing pinned yet: the anchor is 0
    EXPECT_EQ(chip->frame().minY(), 110);
    reader().pinnedAnchorMaxY = 100;
    // The shift is the new bottom less the anchor, 130 - 100 = 30, and the anchor then moves to
    // 130; otherwise the next call would add 30 more. The 0.005 left for that call is too small to
    // move the chip.
    surface.shiftPinnedBelowReply(130);
    surface.shiftPinnedBelowReply(130.005);
    EXPECT_EQ(chip->frame().minY(), 140);
}

class ReplyDeltaFixture : public ::testing::Test {
protected:
    ReplyDeltaFixture() {
        surfaceBackingScale = 2;
        send(R"({"t":"geometry","displayId":1,"notchHeight":37})");
        send(R"({"t":"view","epoch":3,"turnId":"t1","seq":1,"state":"reply","payload":{}})");
        // Brings the spring to rest, so that movement seen later in a test comes from its deltas.
        surface.settleSpring(2000);
    }

    void send(const std::string& line) { surface.handle(Json::parse(line)); }
    void delta(const std::string& text) {
        // dump() quotes and escapes the text, so quotes and emoji arrive as valid JSON. The
        // opening view used number 1, so the first delta has 2.
        send(R"({"t":"replyDelta","epoch":3,"turnId":"t1","seq":)" + std::to_string(++seq) + R"(,"text":)" + Json(text).dump() +
             "}");
    }
    Surface::Reader& reader() { return SurfaceLabAccess::reader(surface); }

    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
    int seq = 1;
};

TEST_F(ReplyDeltaFixture, ADeltaLaysTheReplyOutAgainWithoutARebuild) {
    const auto rebuilds = surface.rides().rebuildCount;
    const double before = surface.snapshot().layout.bar.height;
    std::string words;
    for (int i = 0; i < 400; ++i) words += "word ";
    delta(words);
    EXPECT_EQ(surface.rides().rebuildCount, rebuilds);
    // Index 2 of the spring is the bar's height. The delta gives it a larger target and takes back
    // the settled mark; the spring then has to be run out before the drawn height matches the
    // layout again.
    EXPECT_GT(surface.spring().target[2], before);
    EXPECT_FALSE(surface.spring().settledEmitted);
    surface.settleSpring(2000);
    EXPECT_EQ(surface.spring().cur[2], surface.snapshot().layout.bar.height);
}

TEST_F(ReplyDeltaFixture, TheReaderTakesTheNewFrameAndKeepsItsSelectionWhole) {
    auto scroll = std::make_shared<platform::ScrollView>(Rect{0, 40, 300, 60});
    auto text = std::make_shared<platform::TextView>(Rect{0, 0, 300, 60});
    scroll->setDocumentView(text);
    SurfaceLabAccess::content(surface).addSubview(scroll);
    reader().replyScroll = scroll;
    reader().replyTV = text;
    reader().replyRestFrame = scroll->frame();
    delta("a 👍🏽 b");
    const std::size_t thumb = platform::utf16Length("a ");
    // A selection that ends inside the emoji's pair is pulled back to whole characters.
    text->setSelectedRange({thumb, 1});
    delta(" more");
    EXPECT_EQ(text->string(), surface.snapshot().replyText);
    EXPECT_EQ(text->selectedRange().location, thumb);
    EXPECT_EQ(text->selectedRange().length, 0u);
    text->setSelectedRange({thumb + 1, 100}); // clamped to the text as it is now
    // Taken before the next delta: the selection has to end where the text ended when it was made
    // and must not stretch over the words that arrive. Its start, inside the pair at 3, goes back
    // to 2.
    const auto end = text->length();
    delta(" again");
    EXPECT_EQ(text->selectedRange().location, thumb);
    EXPECT_EQ(text->selectedRange().location + text->selectedRange().length, end);
    auto body = surface.snapshot().layout.control("replyBody");
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(reader().replyRestFrame, snapPx(*body));
}

TEST_F(ReplyDeltaFixture, TheReplyIsCappedAtItsLimit) {
    delta(std::string(19'990, 'a'));
    // Ten of these thirty letters fill the reply to 20,000, so the cut falls inside a delta; the
    // one after it adds nothing.
    delta(std::string(30, 'b'));
    EXPECT_EQ(surface.snapshot().replyText.size(), 20'000u);
    EXPECT_EQ(surface.snapshot().replyText.substr(19'990), std::string(10, 'b'));
    delta("c");
    EXPECT_EQ(surface.snapshot().replyText.size(), 20'000u);
}

} // namespace
} // namespace notch

namespace notch {
namespace {

TEST_F(ReaderFixture, TheNotificationContextFollowsItsNewFrame) {
    auto scroll = std::make_shared<platform::ScrollView>(Rect{0, 40, 300, 100});
    scroll->setDocumentView(std::make_shared<platform::View>(Rect{0, 0, 300, 400}));
    content().addSubview(scroll);
    reader().notifContextScroll = scroll;
    auto below = std::make_shared<platform::View>(Rect{0, 150, 300, 30});
    auto above = std::make_shared<platform::View>(Rect{0, 0, 300, 30});
    content().addSubview(below);
    content().addSubview(above);
    // The list holds a view above the scroll view and the scroll view itself, to show that what
    // does not lie below the old bottom is left where the layout puts it.
    reader().pinnedBelowReply = {below, above, scroll};
    auto rule = std::make_shared<EdgeRuleView>(Rect{0, 139.5, 300, 0.5});
    rule->edge = EdgeRuleView::Edge::bottom;
    rule->watch(*scroll);
    content().addSubview(rule);
    scroll->scrollTo({0, 250});
    auto& layout = SurfaceLabAccess::snapshot(surface).layout;
    // The height grows from 100 to 180, so the bottom goes from 140 to 220 and the view below
    // moves by 80, from 150 to 230. The document shrinks to 300, which leaves 300 - 180 = 120 to
    // scroll, so the old origin of 250 is cut to 120.
    layout.controls = {{"notifContextScroll", {0, 40, 300, 180}}};
    layout.notifContextDocH = 300;
    surface.syncNotifContextAfterReplyDelta();
    EXPECT_EQ(scroll->frame(), (Rect{0, 40, 300, 180}));
    EXPECT_EQ(below->frame().minY(), 230);
    EXPECT_EQ(above->frame().minY(), 0);
    EXPECT_EQ(scroll->documentView()->frame().height, 300);
    EXPECT_EQ(scroll->contentView().bounds().minY(), 120); // kept, within the new room
    EXPECT_EQ(rule->frame(), (Rect{0, 219.5, 300, 0.5}));
    // At origin 120 the view ends at 120 + 180 = 300, the end of the document, so nothing is
    // hidden below and the bottom rule has nothing to tell.
    EXPECT_FALSE(rule->speaks);
}

TEST_F(ReplyDeltaFixture, AReplyInTheThreadMovesTheDocumentInPlace) {
    send(R"({"t":"view","epoch":3,"turnId":"t1","seq":)" + std::to_string(++seq) +
         R"(,"state":"reply","payload":{"history":[{"who":"user","text":"line 0?"},{"who":"vesk","text":"line 1 answered."}]}})");
    // Scrolled back, the reply lives in the thread.
    SurfaceLabAccess::snapshot(surface).payload["scrolled"] = true;
    surface.relayout(false, false, std::nullopt, false, false);
    // A reference into the snapshot, so after the delta the same name reads the new layout and the
    // checks compare the views with that.
    auto& layout = SurfaceLabAccess::snapshot(surface).layout;
    ASSERT_TRUE(layout.has("threadScroll"));
    auto& content = SurfaceLabAccess::content(surface);
    auto thread = std::make_shared<platform::ScrollView>(*layout.control("threadScroll"));
    auto document = std::make_shared<platform::View>(Rect{0, 0, 300, layout.threadDocH});
    thread->setDocumentView(document);
    auto row = std::make_shared<platform::View>(Rect{0, 10, 300, 30});
    auto text = std::make_shared<platform::TextView>(Rect{0, 0, 300, 20});
    document->addSubview(row);
    document->addSubview(text);
    content.addSubview(thread);
    reader().threadScroll = thread;
    // A thread-mode build has no reply reader of its own.
    reader().replyScroll.reset();
    reader().replyTV = text;
    reader().threadBuiltLift = layout.threadLift;
    // The row's rest is noted as 10 while the next line draws it at 25, so the check after the
    // delta can tell a return to rest from a row that was left alone.
    SurfaceLabAccess::rides(surface).docRest = {{row, 10, "h0"}};
    row->setFrameOrigin({0, 25}); // drawn away from its rest by a ride

    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    delta(words);
    ASSERT_TRUE(layout.has("threadScroll"));
    EXPECT_EQ(thread->frame(), *layout.control("threadScroll"));
    EXPECT_EQ(row->frame().minY(), 10); // put back at rest, which is refreshed
    EXPECT_EQ(SurfaceLabAccess::rides(surface).docRest[0].restY, 10);
    EXPECT_GE(document->frame().height, layout.threadDocH);
    auto vesk = layout.threadRow("live.vesk");
    ASSERT_TRUE(vesk.has_value());
    // The text view is taller than its row by 6 points above and 6 below, at the same x and width.
    EXPECT_EQ(text->frame(), (Rect{vesk->x, vesk->y - 6, vesk->width, vesk->height + 12}));
    // A result of 0 means the text starts with these words: the delta reached the text view that
    // was already there.
    EXPECT_EQ(text->string().rfind("word word", 0), 0u); // restyled in place
}

} // namespace
} // namespace notch
