// The control rebuild, its builders and key table, the copy chip and keycap,
// and the clicks the controls send.
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/view/WhisperChipView.h"
#include "notch-surface/wire/PixelSnap.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowServer.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <cmath>

namespace notch {
namespace {

using platform::Color;
using platform::Json;
using platform::Rect;

// The suites add nothing to the shared fixture; each class only gives its tests a suite name.
// GoogleTest builds a new fixture for every test, so the surface, the recorded events and the
// sequence counter start afresh.
class ControlRebuild : public testing::ControlsFixture {};
class ControlBuilders : public testing::ControlsFixture {};
class ControlKeyTable : public testing::ControlsFixture {};
class CopyChipAndKeycap : public testing::ControlsFixture {};
class OutgoingEvents : public testing::ControlsFixture {};
class FirstMouseButtonOnTheSurface : public testing::ControlsFixture {};

// The chip labels of the current build.
template <typename Fixture>
std::vector<platform::TextField*> chipLabels(const Fixture& fixture) {
    std::vector<platform::TextField*> out;
    for (auto* label : fixture.template viewsOf<platform::TextField>()) {
        // Middle truncation is the mark that tells a chip's text from the other labels. A label of
        // another kind given this mode would be counted as a chip by every test that uses this
        // helper. The "+2" label carries it too.
        if (label->lineBreakMode == platform::LineBreakMode::truncatingMiddle) out.push_back(label);
    }
    return out;
}

// Whether the chip labels of the current build carry the arrival animation.
std::vector<bool> arrivals(const std::vector<platform::TextField*>& labels) {
    std::vector<bool> out;
    // A label without a layer reads as not animated rather than being dereferenced.
    for (auto* label : labels) out.push_back(label->layer() && label->layer()->animation(Surface::chipArrivalKey));
    return out;
}

TEST_F(ControlRebuild, OnlyPlacedKeysGetViewsInBuildOrder) {
    view("error", R"({"message":"It broke","retryable":true,"needsAuth":true,"chips":["a.txt"]})");
    // The keys come back in stacking order, so this list pins the order in which the builders add
    // their views as well as which keys were placed.
    EXPECT_EQ(keyedViews(), (std::vector<std::string>{"message", "escLabel", "escKey", "chip.0", "retry", "openSettings"}));
    // Without "retry" placed the same payload makes no retry button and no error.
    stand(SurfaceState::error, surface.snapshot().payload, {{"message", {10, 10, 200, 18}}, {"openSettings", {10, 40, 110, 24}}});
    EXPECT_EQ(keyedViews(), (std::vector<std::string>{"message", "openSettings"}));
    // keyedViews() leaves out a view whose frame matches no control, so the plain count is what
    // would reveal a stray one.
    EXPECT_EQ(views().size(), 2u);
    EXPECT_TRUE(logs().empty());
}

TEST_F(ControlRebuild, DormantAndCompanionShapesHideTheContentWhileTheViewGetsItsFields) {
    view("dormant", R"({"hotkeyGlyph":"⌥","workingLine":"Reading","count":3,"draftSliver":true})");
    EXPECT_TRUE(surface.content().isHidden());
    EXPECT_TRUE(views().empty());
    const auto& painted = surface.view();
    EXPECT_EQ(painted.drawState, SurfaceState::dormant);
    // The painted view still receives the control rectangles and the payload fields although no
    // control view is built from them.
    EXPECT_EQ(painted.controls, surface.snapshot().layout.controls);
    EXPECT_EQ(painted.hotkeyGlyphText, "⌥");
    EXPECT_EQ(painted.workingLine, "Reading");
    EXPECT_EQ(painted.sliverCount, 3);
    EXPECT_TRUE(painted.isDraftSliver);

    const Json receipt = {{"actionReceipt", "Sent"}};
    const Surface::Controls controls{{"receipt", {10, 10, 300, 20}}};
    for (auto shape : {CompanionDrawn::rest, CompanionDrawn::hover, CompanionDrawn::status, CompanionDrawn::hidden,
                       CompanionDrawn::ptt, CompanionDrawn::live}) {
        // The same payload and rectangles go through every shape, so the shape alone decides that
        // the content is hidden. The painted view must still be handed the controls and the shape
        // itself.
        stand(SurfaceState::reply, receipt, controls, shape);
        EXPECT_TRUE(surface.content().isHidden());
        EXPECT_TRUE(views().empty());
        EXPECT_EQ(surface.view().controls, controls);
        EXPECT_EQ(surface.view().companionDrawn, shape);
    }
    // With the panel shape the same receipt becomes a real view, which shows that the empty
    // results above did not come from the payload or the rectangle.
    stand(SurfaceState::reply, receipt, controls, CompanionDrawn::panel);
    EXPECT_FALSE(surface.content().isHidden());
    ASSERT_EQ(viewsOf<FirstMouseTextView>().size(), 1u);
    EXPECT_EQ(viewsOf<FirstMouseTextView>()[0]->controlKey, "receipt");
}

TEST_F(ControlRebuild, MistypedPayloadValuesReadAsTheirDefaults) {
    // Each value has the wrong JSON type for its key. Nothing is converted: the string "3" gives a
    // count of 0, not 3, and the number 1 does not read as true.
    view("error", R"({"message":5,"hotkeyGlyph":[1],"workingLine":{"x":1},"count":"3","draftSliver":1,"chips":"a"})");
    EXPECT_FALSE(surface.content().isHidden());
    EXPECT_EQ(surface.view().hotkeyGlyphText, "");
    EXPECT_EQ(surface.view().sliverCount, 0);
    EXPECT_FALSE(surface.view().isDraftSliver);
    EXPECT_EQ(at<platform::TextField>("message"), nullptr); // an empty message makes no label
    EXPECT_TRUE(logs().empty());
}

TEST_F(ControlRebuild, WhisperChipsOutliveARebuildAndAreNotDimmed) {
    // The chip is put into the content directly, without a builder. The test's own pointer keeps
    // it alive even if a rebuild drops it, so the subview check below is the one that proves it
    // stayed.
    auto whisper = std::make_shared<WhisperChipView>(Rect{5, 5, 40, 16});
    SurfaceLabAccess::content(surface).addSubview(whisper);
    const auto before = surface.rides().rebuildCount;
    view("notif", R"({"items":[{"message":"hello"}],"count":1})");
    surface.answerPress(PressAnswer::Kind::notifCard, -1, "", Surface::PressPaint::rebuild(), std::nullopt, false);
    EXPECT_TRUE(surface.pressSpentCard());
    // One rebuild comes from the view line and one from the press answer. The bound is a minimum,
    // so a further rebuild does not fail the test.
    EXPECT_GE(surface.rides().rebuildCount, before + 2);
    ASSERT_EQ(viewsOf<WhisperChipView>().size(), 1u);
    EXPECT_EQ(whisper->alphaValue(), 1);
}

TEST_F(ControlRebuild, EdgeLevelsCarryOverByEdgeFromTheRulesOfOneScrollView) {
    platform::ScrollView watched({0, 0, 100, 100}), other({0, 0, 100, 100});
    watched.setDocumentView(std::make_shared<platform::View>(Rect{0, 0, 100, 400}));
    other.setDocumentView(std::make_shared<platform::View>(Rect{0, 0, 100, 400}));
    auto rule = [](EdgeRuleView::Edge edge, platform::ScrollView& scroll, double level, bool hidden) {
        auto r = std::make_unique<EdgeRuleView>();
        r->edge = edge;
        // The level and the hidden flag are written after watch(), so the values given here are
        // the ones levelsOf() reads, whatever watch() leaves behind.
        r->watch(scroll);
        r->level = level;
        r->setHidden(hidden);
        return r;
    };
    auto a = rule(EdgeRuleView::Edge::bottom, watched, 0.6, false);
    auto b = rule(EdgeRuleView::Edge::bottom, watched, 0.9, false); // a second rule of the edge
    auto c = rule(EdgeRuleView::Edge::top, watched, 0.7, true);     // hidden: 0
    auto d = rule(EdgeRuleView::Edge::top, other, 1, false);
    // The first rule in the list watches the other scroll view, so its level of 1 is passed over.
    // For the bottom edge the first match wins, 0.6 before 0.9. The hidden top rule counts as 0.0
    // and not as its stored 0.7.
    auto levels = Surface::levelsOf({d.get(), a.get(), b.get(), c.get()}, &watched);
    EXPECT_EQ(levels, (Surface::EdgeLevels{{EdgeRuleView::Edge::bottom, 0.6}, {EdgeRuleView::Edge::top, 0.0}}));
    // Without a scroll view to match there is nothing to carry over, even when the rule has a
    // level.
    EXPECT_TRUE(Surface::levelsOf({a.get()}, nullptr).empty());
}

TEST_F(ControlRebuild, ViewsBelowTheReplyOrTheErrorRowArePinned) {
    // The frames are read at the moment of the call, so it has to be called after the stand() it
    // is meant to check.
    auto pinnedFrames = [this] {
        std::vector<Rect> frames;
        for (const auto& view : surface.reader().pinnedBelowReply) frames.push_back(view.get()->frame());
        return frames;
    };
    const Rect receipt{10, 60, 300, 20}, chip{10, 90, 40, 24}, above{10, 20, 40, 24};
    // The body ends at 30 + 30.2 = 60.2 before snapping, and that edge is the anchor. The chip at
    // y 90 lies below it and is pinned as two views, its plate and the text inset by 10 and 4. The
    // chip at y 20 is left out.
    stand(SurfaceState::reply, {{"actionReceipt", "Sent"}, {"chips", {"a", "b"}}},
          {{"replyBody", {10, 30, 300, 30.2}}, {"receipt", receipt}, {"chip.0", chip}, {"chip.1", above}});
    EXPECT_EQ(surface.reader().pinnedAnchorMaxY, snapPx(Rect{10, 30, 300, 30.2}).maxY());
    // The receipt's view overhangs its text by 6 points and so starts above the anchor.
    EXPECT_EQ(pinnedFrames(), (std::vector<Rect>{chip, chip.insetBy(10, 4)}));

    const Rect retry{10, 80, 76, 24};
    // An error has no reply body, so the anchor stays 0 and the top of the compose row, 79.6,
    // decides instead. The retry button at 80 starts just below it; the message at 10 is far
    // above.
    stand(SurfaceState::error, {{"message", "x"}},
          {{"message", {10, 10, 300, 18}}, {"typeField", {10, 79.6, 300, 40}}, {"retry", retry}});
    EXPECT_EQ(surface.reader().pinnedAnchorMaxY, 0);
    // The retry button and the compose row below the row's top ride; the message above does not.
    const auto pinned = pinnedFrames();
    EXPECT_NE(std::find(pinned.begin(), pinned.end(), retry), pinned.end());
    EXPECT_NE(std::find(pinned.begin(), pinned.end(), Rect{10, 79.6, 300, 40}), pinned.end()) << "the field host";
    // The half point of slack lets a frame that was moved to a device pixel pass, so the limit is
    // 79.1.
    for (const auto& frame : pinned) EXPECT_GE(frame.minY(), 79.6 - 0.5);
}

TEST_F(ControlBuilders, ButtonsTakeTheirLookFromTheTokens) {
    view("notice", R"({"message":"Dropped","chips":["a.txt"],"dropActions":true})");
    auto* type = at<FirstMouseButton>("dropType");
    auto* record = at<FirstMouseButton>("dropRecord");
    ASSERT_TRUE(type && record);
    const auto& tokens = surface.tokens();
    // The two buttons are opposites: the typing button has a hairline border and no fill, the
    // recording button a fill and no border.
    EXPECT_EQ(type->layer()->borderColor(), tokens.chrome(0.261));
    EXPECT_EQ(type->layer()->borderWidth(), 0.5);
    EXPECT_EQ(type->layer()->cornerRadius(), 8);
    EXPECT_FALSE(type->layer()->backgroundColor().has_value());
    EXPECT_EQ(record->layer()->backgroundColor(), tokens.affirmFill());
    EXPECT_EQ(record->layer()->borderWidth(), 0);
    EXPECT_EQ(record->pressFillColor, Color::grey(1, 0.14)); // dark material
    EXPECT_EQ(type->target(), &surface);
    // The action is held as a name, so this string has to match the one the surface answers to
    // when the button is pressed.
    EXPECT_EQ(type->action(), "dropTypeTapped");
    EXPECT_EQ(type->accessibilityLabel(), "Type a message with the attached files");
}

TEST_F(ControlBuilders, AttachmentChipsShowSixAndCountTheRest) {
    view("reply", R"({"chips":["1","2","3","4","5","6","7","8"]})");
    std::vector<std::string> texts;
    auto labels = chipLabels(*this);
    for (auto* label : labels) texts.push_back(label->stringValue());
    // Eight files give six names and one count, 8 - 6 = 2, so there are seven labels. The count
    // label has its own accessibility text because it names no file.
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "+2"}));
    EXPECT_EQ(labels.front()->accessibilityLabel(), "Attached file: 1");
    EXPECT_EQ(labels.back()->accessibilityLabel(), "More attached files");
    EXPECT_EQ(labels.front()->lineBreakMode, platform::LineBreakMode::truncatingMiddle);
}

TEST_F(ControlBuilders, AChipArrivesOncePerAppearanceOfItsName) {
    view("reply", R"({"chips":["a","b"]})");
    EXPECT_EQ(arrivals(chipLabels(*this)), (std::vector<bool>{true, true}));
    view("reply", R"({"chips":["a","c"]})");
    // The name "a" was in the build before, so it does not animate again; "c" is new and does.
    EXPECT_EQ(arrivals(chipLabels(*this)), (std::vector<bool>{false, true}));
    view("reply", R"({"chips":["a","b"]})");
    EXPECT_EQ(arrivals(chipLabels(*this)), (std::vector<bool>{false, true})); // b came back
    // The set holds the names of the current build, not all names ever seen. "c" has left it, and
    // that forgetting is what let "b" arrive a second time.
    EXPECT_EQ(surface.built().chipsPopped, (std::set<std::string>{"a", "b"}));

    config(R"({"reducedMotion":true})");
    view("reply", R"({"chips":["d"]})");
    EXPECT_EQ(arrivals(chipLabels(*this)), std::vector<bool>{false});
    // With reduced motion the name is still recorded although nothing was animated.
    EXPECT_EQ(surface.built().chipsPopped, std::set<std::string>{"d"});
}

TEST_F(ControlBuilders, ClipRulesSitOnDevicePixelsAndTakeTheirStartLevels) {
    // The builder is used here outside a rebuild and adds straight to the surface's content, so
    // its rules show up in edgeRules() at once.
    ControlBuilder builder(surface, SurfaceLabAccess::content(surface), surface.snapshot().layout.controls);
    // A rectangle one point high gets no rules, and neither does a missing one. A caller has to
    // expect null from this call.
    EXPECT_EQ(builder.addClipRules(Rect{0, 10, 100, 1}, nullptr, std::nullopt), nullptr);
    EXPECT_EQ(builder.addClipRules(std::nullopt, nullptr, std::nullopt), nullptr);
    EXPECT_TRUE(surface.edgeRules().empty());

    // Only the top edge is given a start level, so that the bottom shows what a missing entry
    // does. The pointer returned is the bottom rule, while both rules are added.
    auto* bottom = builder.addClipRules(Rect{4, 10.3, 100, 50}, nullptr, Surface::EdgeLevels{{EdgeRuleView::Edge::top, 0.4}});
    ASSERT_NE(bottom, nullptr);
    auto rules = surface.edgeRules();
    ASSERT_EQ(rules.size(), 2u);
    const double s = std::max(surfaceBackingScale, 1.0);
    // The bottom rule's top edge is 10.3 + 50 - 0.5 = 59.8 before rounding. At a scale of 2 the
    // rules land at 10.5 and 60, at a scale of 1 at 10 and 60. Rounding to whole device pixels
    // keeps a half-point line from being smeared over two rows.
    EXPECT_EQ(rules[0]->frame(), (Rect{4, std::round(10.3 * s) / s, 100, 0.5}));
    EXPECT_EQ(rules[1]->frame(), (Rect{4, std::round(59.8 * s) / s, 100, 0.5}));
    EXPECT_EQ(rules[1], bottom);
    EXPECT_EQ(rules[0]->startLevel, 0.4);
    EXPECT_EQ(rules[1]->startLevel, 0.0); // an edge without a level starts from 0
    EXPECT_EQ(rules[0]->rule, Color::grey(1, 0.3));
    // Without a scroll view the bottom speaks and fades on from 0; the top stays silent.
    EXPECT_TRUE(bottom->speaks);
    EXPECT_FALSE(rules[0]->speaks);
}

TEST_F(ControlBuilders, LabelsAndIconButtonsSkipWhatTheyCannotShow) {
    ControlBuilder builder(surface, SurfaceLabAccess::content(surface), surface.snapshot().layout.controls);
    // Empty text yields null instead of an empty label, so callers must test the result before
    // they use it.
    EXPECT_EQ(builder.addLabel(Rect{0, 0, 50, 20}, "", builder.ui(12), builder.ink(), 1, std::nullopt,
                               platform::TextAlignment::natural),
              nullptr);
    // A limit of three lines turns on word wrapping, and the last visible line is cut when the
    // text runs longer.
    auto wrapped = builder.addLabel(Rect{0, 0, 50, 60}, "a b c", builder.ui(12), builder.ink(), 3, std::string("x"),
                                    platform::TextAlignment::center);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->lineBreakMode, platform::LineBreakMode::wordWrapping);
    EXPECT_EQ(wrapped->maximumNumberOfLines, 3);
    EXPECT_TRUE(wrapped->truncatesLastVisibleLine);
    // A symbol name that cannot be found still makes a button, only without an image, so the
    // control stays in place and can be pressed.
    auto unknown = builder.addIconButton(Rect{0, 0, 18, 18}, "no.such.symbol", 9, platform::FontWeight::bold, builder.ink(),
                                         builder.chrome(0.2), "x", "cancelTapped");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->image().has_value());
    // The radius is half of the 18-point side, which makes the button's plate a circle.
    EXPECT_EQ(unknown->layer()->cornerRadius(), 9);
}

TEST_F(ControlKeyTable, EscapeModeTwoKeepsTheShortHintAndSevenTheKeycap) {
    // The lab scope has to open before the view is sent, because the rebuild that reads "_esc"
    // runs while the line is handled.
    testing::LabRun lab;
    view("reply", R"({"_esc":2})");
    auto controls = surface.snapshot().layout.controls;
    ASSERT_TRUE(controls.count("escLabel"));
    auto* hint = at<platform::TextField>("escLabel");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->stringValue(), "to close");
    EXPECT_EQ(hint->textColor, surface.tokens().mutedColor());
    // Asking for the base View type matches a view of any class at the key's rectangle, so null
    // means that nothing stands there.
    EXPECT_EQ(at<platform::View>("escKey"), nullptr);

    view("reply", R"({"_esc":7})");
    // The second view rebuilt the controls, so the pointer from the first build must not be used
    // again and the label is looked up anew.
    hint = at<platform::TextField>("escLabel");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->stringValue(), "to close");
    EXPECT_NEAR(hint->textColor.alpha, 0.8, 1e-9);
    auto* cap = at<platform::View>("escKey");
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->layer()->backgroundColor(), surface.tokens().chrome(0.1));
    EXPECT_EQ(cap->layer()->cornerRadius(), 5);
}

TEST_F(ControlKeyTable, TheEscapeFooterAndChipAreBuiltBeforeTheMode) {
    testing::LabRun lab;
    stand(SurfaceState::reply, {{"_esc", 2}},
          {{"escFooter", {10, 100, 200, 14}}, {"escChip", {220, 100, 30, 16}}, {"escLabel", {260, 100, 60, 14}}});
    // By name "escChip" would come before "escFooter", so this order is the builder's and not that
    // of the keys.
    EXPECT_EQ(keyedViews(), (std::vector<std::string>{"escFooter", "escChip", "escLabel"}));
    auto labels = viewsOf<platform::TextField>();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->stringValue(), "esc to close");
    EXPECT_EQ(labels[1]->stringValue(), "esc");
    // The chip's text is not at the chip's own rectangle: a 14-point label centred in 16 points
    // starts (16 - 14) / 2 = 1 point lower. The "escChip" found above is therefore the plate
    // behind it.
    EXPECT_EQ(labels[1]->frame(), (Rect{220, 101, 30, 14}));
}

TEST_F(ControlKeyTable, SettingsReadOpeningAtHalfAlphaWhileAnswered) {
    view("error", R"({"message":"No access","needsAuth":true})");
    auto* settings = at<FirstMouseButton>("openSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title(), "\u2699");
    EXPECT_TRUE(settings->isEnabled());
    // The answer is painted by a rebuild, which replaces the button; that is why the pointer is
    // fetched again before the checks.
    surface.answerPress(PressAnswer::Kind::openSettings, -1, "", Surface::PressPaint::rebuild(), std::nullopt, false);
    settings = at<FirstMouseButton>("openSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title(), "Opening\u2026");
    EXPECT_EQ(settings->accessibilityLabel(), "Opening Settings");
    EXPECT_EQ(settings->alphaValue(), 0.5);
    EXPECT_FALSE(settings->isEnabled());
    // A disabled button refuses the click, so a second press while the answer stands does not go
    // through.
    EXPECT_FALSE(settings->performClick());
    // The answer expires and the button comes back.
    rig.advance(Surface::pressAnswerTimeout + 0.01);
    settings = at<FirstMouseButton>("openSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title(), "\u2699");
    EXPECT_EQ(settings->alphaValue(), 1);
}

TEST_F(ControlKeyTable, ANoticeWithoutDropControlsCentresItsMessage) {
    const Surface::Controls message{{"message", {10, 40, 400, 36}}};
    // The message is centred when it stands alone. Chips in the payload, or a placed dismiss
    // button, each turn it back to natural alignment, so the two later cases change one of these
    // at a time.
    stand(SurfaceState::notice, {{"message", "Saved"}}, message);
    ASSERT_NE(at<platform::TextField>("message"), nullptr);
    EXPECT_EQ(at<platform::TextField>("message")->alignment, platform::TextAlignment::center);
    EXPECT_EQ(at<platform::TextField>("message")->maximumNumberOfLines, 2);
    stand(SurfaceState::notice, {{"message", "Saved"}, {"chips", {"a"}}}, message);
    EXPECT_EQ(at<platform::TextField>("message")->alignment, platform::TextAlignment::natural);
    auto withDismiss = message;
    withDismiss["dropDismiss"] = {500, 41, 16, 12};
    stand(SurfaceState::notice, {{"message", "Saved"}}, withDismiss);
    EXPECT_EQ(at<platform::TextField>("message")->alignment, platform::TextAlignment::natural);
    // The dismiss button is a 28-point square about the placed rectangle's centre.
    auto buttons = viewsOf<FirstMouseButton>();
    ASSERT_EQ(buttons.size(), 1u);
    // The placed rectangle's centre is (500 + 8, 41 + 6) = (508, 47), and 14 points to each side
    // give (494, 33). The press area is thus larger than the rectangle in the layout.
    EXPECT_EQ(buttons[0]->frame(), (Rect{494, 33, 28, 28}));
    EXPECT_EQ(buttons[0]->action(), "dropDismissTapped");
    EXPECT_EQ(buttons[0]->layer()->cornerRadius(), 6);
}

TEST_F(ControlKeyTable, ReceiptsShowTheActionAndTheTime) {
    testing::LabRun lab;
    const Surface::Controls receipt{{"receipt", {10, 40, 400, 20}}};
    struct Case {
        Json payload;
        std::string text;
    };
    // The time is added when "_sentAt" is not empty, even if the action is missing, which leaves
    // two spaces after the tick. A "_sent" of 0 suppresses the time although one is given.
    const std::vector<Case> cases{
        {{{"actionReceipt", "Sent"}, {"_sentAt", "9:41"}}, "\u2713 Sent \u2014 9:41"},
        {{{"_sentAt", "9:41"}}, "\u2713  \u2014 9:41"},
        {{{"actionReceipt", "Sent"}, {"_sentAt", ""}}, "\u2713 Sent"},
        {{{"actionReceipt", "Sent"}, {"_sentAt", "9:41"}, {"_sent", 0}}, "\u2713 Sent"},
    };
    for (const auto& c : cases) {
        stand(SurfaceState::reply, c.payload, receipt);
        auto labels = viewsOf<FirstMouseTextView>();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->string(), c.text);
        EXPECT_EQ(labels[0]->controlKey, "receipt");
        // The text view reaches 6 points above and below the placed rectangle: 40 - 6 = 34 and 20
        // + 12 = 32.
        EXPECT_EQ(labels[0]->frame(), (Rect{10, 34, 400, 32}));
    }
    // The short receipt is one semibold run.
    auto short_ = viewsOf<FirstMouseTextView>()[0];
    EXPECT_EQ(short_->textStorage().runs().size(), 1u);
    EXPECT_EQ(short_->textStorage().runs()[0].attributes.font, surface.tokens().uiFont(12.5, platform::FontWeight::semibold));
}

TEST_F(ControlKeyTable, TheConfirmButtonFollowsTheDesign) {
    view("listening");
    auto* confirm = at<FirstMouseButton>("confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->image()->name, "checkmark");
    EXPECT_EQ(confirm->accessibilityLabel(), "Confirm");
    EXPECT_EQ(at<FirstMouseButton>("cancel")->image()->name, "xmark");
    // The new design shows in the next build, so another view follows the config line and the
    // button is looked up again. The control key stays the same; only the symbol and the spoken
    // label change.
    config(R"({"design":"neo"})");
    view("listening");
    confirm = at<FirstMouseButton>("confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->image()->name, "arrow.up");
    EXPECT_EQ(confirm->accessibilityLabel(), "Send");
}

// The keycap's parts at "escKey": the body plate, the underline, the glyph.
struct KeycapParts {
    platform::View* body = nullptr;
    platform::View* underline = nullptr;
    platform::TextField* glyph = nullptr;
    platform::TextField* hint = nullptr;
};

TEST_F(CopyChipAndKeycap, KeycapModesDrawTheirBodies) {
    testing::LabRun lab;
    const Rect cap{100, 10, 27, 13};
    const Surface::Controls controls{{"escLabel", {130, 9, 46, 14}}, {"escKey", cap}};
    const Color ink = surface.tokens().inkColor();
    for (int mode : {5, 6, 7, 8, 9, 11}) {
        // The message is empty on purpose: it makes no label, so every view left in the content
        // belongs to the escape hint or its cap.
        stand(SurfaceState::error, {{"message", ""}, {"_esc", mode}}, controls);
        KeycapParts parts;
        for (const auto& v : views()) {
            // The parts are told apart by type first and frame second. A text field at the hint's
            // rectangle is the hint and another is the glyph; a plain view at the cap's rectangle
            // is the body and another is the underline.
            if (auto* field = dynamic_cast<platform::TextField*>(v.get())) {
                (v->frame() == controls.at("escLabel") ? parts.hint : parts.glyph) = field;
            } else if (v->frame() == cap) {
                parts.body = v.get();
            } else {
                parts.underline = v.get();
            }
        }
        // The first mode in the list draws nothing at all, not even the hint, although both
        // rectangles are placed.
        if (mode < 6) {
            EXPECT_TRUE(views().empty()) << mode;
            continue;
        }
        ASSERT_TRUE(parts.hint && parts.glyph) << mode;
        // Mode 9 is the faint one: hint and glyph both drop to 0.3 and there is no body. In the
        // other modes the glyph keeps the full ink while the hint has 0.8.
        const double faint = mode == 9 ? 0.3 : 0.8;
        EXPECT_NEAR(parts.hint->textColor.alpha, faint, 1e-9) << mode;
        EXPECT_EQ(parts.hint->stringValue(), "to close");
        auto glyphInk = parts.glyph->attributedStringValue()->runs()[0].attributes.foreground;
        EXPECT_NEAR(glyphInk->alpha, mode == 9 ? 0.3 : ink.alpha, 1e-9) << mode;
        EXPECT_EQ(parts.body == nullptr, mode == 9) << mode;
        EXPECT_EQ(parts.underline != nullptr, mode == 8) << mode;
        if (mode == 6) {
            EXPECT_EQ(parts.body->layer()->cornerRadius(), 4);
            EXPECT_EQ(parts.body->layer()->borderWidth(), 0.5);
            EXPECT_NEAR(parts.body->layer()->borderColor().alpha, 0.5075, 1e-9);
        }
        if (mode == 11) {
            EXPECT_EQ(parts.body->layer()->cornerRadius(), 5);
            EXPECT_FALSE(parts.body->layer()->backgroundColor().has_value());
            EXPECT_EQ(parts.body->layer()->borderWidth(), 0);
        }
        if (mode == 8) {
            // The line is inset 2.5 points on each side, 27 - 5 = 22, and it ends at 22, one point
            // above the cap's lower edge at 23.
            EXPECT_EQ(parts.underline->frame(), (Rect{102.5, 21, 22, 1}));
        }
        // The glyph's x-height band sits on the middle of the cap.
        const auto m = surface.tokens().uiFont(10.5, platform::FontWeight::medium).metrics();
        const auto& g = parts.glyph->frame();
        // The baseline lies one ascender below the label's top, and half an x-height above it is
        // the middle of the small letters. That point must meet the cap's middle, 10 + 6.5 = 16.5;
        // centring the label's box instead would shift the word.
        EXPECT_NEAR(g.minY() + m.ascender - m.xHeight / 2, cap.midY(), 1e-9);
        EXPECT_NEAR(g.midX(), cap.midX(), 1e-9);
        // The label is 4 points wider than the cap on each side, so its text has more room than
        // the narrow cap would give.
        EXPECT_EQ(g.width, cap.width + 8);
    }
}

TEST_F(CopyChipAndKeycap, TheCopyChipIsSizedForTheWiderTextAndStartsHidden) {
    config("{}", R"({"copied":"Copied to the clipboard"})");
    view("reply", R"({"replyText":"Hello there, a reply."})");
    auto* chip = surface.reader().copyChip.get();
    ASSERT_NE(chip, nullptr);
    // The chip exists from the first build but is fully transparent, and the flag for its being
    // shown agrees.
    EXPECT_EQ(chip->alphaValue(), 0);
    EXPECT_FALSE(surface.built().copyChipShown);
    EXPECT_EQ(chip->title(), "Copy");
    EXPECT_EQ(chip->action(), "copyTapped");
    EXPECT_EQ(chip->accessibilityLabel(), "Copy Vesk's reply");
    // The width is copied out here because the chip is replaced by the next view.
    const double wide = chip->frame().width;
    // "Ok" is shorter than "Copy", so this chip is sized by its own title. The title is the same
    // in both builds, so the difference in width can come only from the text shown after copying.
    config("{}", R"({"copied":"Ok"})");
    view("reply", R"({"replyText":"Hello there, a reply."})");
    ASSERT_NE(surface.reader().copyChip.get(), nullptr);
    EXPECT_GT(wide, surface.reader().copyChip.get()->frame().width);

    view("reply", R"({"replyText":""})");
    EXPECT_EQ(surface.reader().copyChip.get(), nullptr);
    stand(SurfaceState::reply, {{"replyText", "x"}}, {});
    EXPECT_EQ(surface.reader().copyChip.get(), nullptr); // no reply body, no chip
}

TEST_F(CopyChipAndKeycap, ChipArrivalAndTheInviteCaret) {
    auto arrival = Surface::chipArrival();
    EXPECT_EQ(arrival.keyPath, "opacity");
    EXPECT_EQ(arrival.from, platform::LayerValue(0.0));
    EXPECT_EQ(arrival.to, platform::LayerValue(1.0));
    EXPECT_EQ(arrival.duration, 0.12);
    EXPECT_EQ(arrival.timing, platform::TimingFunction::easeOut());
    // The strip runs from 13 points left of the field's edge to 14 points right of it, 87 to 114,
    // and 2 points beyond it above and below, 48 to 92.
    EXPECT_EQ(Surface::inviteCaretDirtyRect({100, 50, 300, 40}), (Rect{87, 48, 27, 44}));

    auto& painted = SurfaceLabAccess::view(surface);
    // Drawing first clears any repaint still pending from setup; otherwise the next check could
    // not tell whether the caret caused one.
    painted.displayIfNeeded();
    surface.syncInviteCaret();
    EXPECT_FALSE(painted.needsDisplay()); // a hidden caret repaints nothing
    painted.inviteCaretVisible = true;
    surface.syncInviteCaret();
    EXPECT_FALSE(painted.inviteCaretVisible);
    EXPECT_TRUE(painted.needsDisplay());
    // Every rebuild clears it.
    painted.inviteCaretVisible = true;
    view("reply");
    EXPECT_FALSE(painted.inviteCaretVisible);
}

TEST_F(OutgoingEvents, ARetryPressSendsExactlyItsStampedClick) {
    // This press comes before any view, so there is no epoch or turn to stamp and the click goes
    // out without either key.
    surface.retryTapped();
    view("error", R"({"message":"x","retryable":true})", 7, "t1");
    auto* retry = at<FirstMouseButton>("retry");
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->performClick());
    auto sentClicks = clicks();
    ASSERT_EQ(sentClicks.size(), 2u);
    // Comparing the dumped text also fixes the order of the keys and rules out extra ones, which a
    // check by key would miss.
    EXPECT_EQ(sentClicks[0].dump(), R"({"t":"click","target":"retry"})");
    EXPECT_EQ(sentClicks[1].dump(), R"({"t":"click","target":"retry","epoch":7,"turnId":"t1"})");
}

TEST_F(OutgoingEvents, StampsAreReadAsTheEventGoesOut) {
    // An epoch of 0 and an empty turn are treated differently: the 0 is stamped like any other
    // number, while the empty turn id is left out.
    view("hint", "{}", 0, "");
    surface.restHideTapped();
    // A stamp the caller gives is kept: the 9 is not replaced by the view's 0. In the typed event
    // below, the caller's turn id is kept and only the epoch is filled in.
    surface.emitEvent("notch", {{"epoch", 9}, {"x", 1}});
    surface.emitTyped("typing", {{"turnId", "mine"}});
    auto c = clicks();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].dump(), R"({"t":"click","target":"hide","epoch":0})");
    EXPECT_EQ(c[1].dump(), R"({"t":"click","target":"notch","epoch":9,"x":1})");
    // The typed event has its own "t", so clicks() does not return it and the raw record is read
    // instead.
    EXPECT_EQ(sent.back().dump(), R"({"t":"typing","epoch":0,"turnId":"mine"})");
}

TEST_F(OutgoingEvents, TapsCarryTheirCardAndRowIndex) {
    // A card given as the string "3" is not taken for a number, so the click carries no card at
    // all. The second view gives the number 2 and it is sent.
    view("notif", R"({"items":[{"message":"hello"}],"count":1,"card":"3"})");
    surface.notifTapped();
    view("notif", R"({"items":[{"message":"hello"}],"count":1,"card":2})");
    surface.notifCloseTapped();
    // The row is a loose button that is in no view. Its tag is the one thing that carries the
    // row's index into the event.
    FirstMouseButton row;
    row.setTag(4);
    EXPECT_TRUE(surface.performAction("notifItemTapped:", row));
    EXPECT_TRUE(surface.performAction("threadJoinTapped:", row));
    // An unknown action name is reported by the return value and sends nothing, which the count of
    // four clicks below confirms.
    EXPECT_FALSE(surface.performAction("noSuchTapped", row));
    auto c = clicks();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_FALSE(c[0].contains("card"));
    EXPECT_EQ(c[1]["card"], 2);
    EXPECT_EQ(c[2]["target"], "notifItem");
    EXPECT_EQ(c[2]["index"], 4);
    EXPECT_EQ(c[3]["target"], "threadJoin");
    // The row keeps its pressed look, disabled.
    EXPECT_TRUE(row.pressLatched);
    EXPECT_TRUE(row.pressHeld);
    EXPECT_FALSE(row.isEnabled());
}

TEST_F(FirstMouseButtonOnTheSurface, ARebuiltButtonUnderARestingPointerTakesTheHover) {
    view("hint");
    auto* close = at<FirstMouseButton>("hintClose");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->hovered);
    const auto& frame = surface.window().frame();
    // The button's centre is converted to window coordinates and then offset by the window's
    // origin, because the pointer's location is set in screen coordinates.
    auto inWindow = close->convertTo(platform::Point{close->bounds().midX(), close->bounds().midY()}, nullptr);
    rig.server.setMouseLocation({frame.x + inWindow.x, frame.y + inWindow.y});
    // No mouse event is delivered. The rebuilt button can learn of the pointer only from its
    // resting place, which is the case under test.
    view("hint");
    close = at<FirstMouseButton>("hintClose");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->hovered);
    EXPECT_TRUE(close->hoverPainted);
    // A hover paints half the strength of the press fill, so the colour is derived from the
    // button's own fill and not fixed here.
    EXPECT_EQ(close->layer()->backgroundColor(), FirstMouseButton::halfWash(close->pressFillColor));
}

TEST_F(FirstMouseButtonOnTheSurface, ReleasingALatchFollowsThePointer) {
    // Both runs press and latch in the same way; only the hover differs, so it alone decides which
    // background is left after the release.
    for (bool inside : {false, true}) {
        auto content = std::make_shared<platform::View>(Rect{0, 0, 100, 100});
        auto button = std::make_shared<FirstMouseButton>(Rect{0, 0, 80, 24});
        button->setWantsLayer(true);
        button->pressStyle = FirstMouseButton::PressStyle::fill;
        content->addSubview(button);
        if (inside) button->setHovered(true);
        // The press has to be set before the latch, since a latched button ignores changes to it,
        // as the call with false shows.
        button->setPressHeld(true);
        button->pressLatched = true;
        button->setEnabled(false);
        button->setPressHeld(false); // ignored while latched
        EXPECT_EQ(button->layer()->backgroundColor(), button->pressFillColor);
        // The call is given the content, not the button, and finds the latched button among its
        // subviews. It undoes the latch, the disabling and the fill together.
        Surface::releaseLatchedPresses(*content);
        EXPECT_FALSE(button->pressLatched);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->layer()->backgroundColor(),
                  inside ? FirstMouseButton::halfWash(button->pressFillColor) : Color::clear());
    }
}

} // namespace
} // namespace notch
