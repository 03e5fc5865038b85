// The compose row: its geometry in the slot, what each rebuild builds or keeps,
// the send disc and mic button, the placeholder label and its timed return.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/view/ComposeFieldView.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace notch::testing {
namespace {

using platform::Json;
using platform::Rect;

class ComposeRowBuild : public ControlsFixture {
protected:
    const Rect slot{10, 200, 300, 54};
    const Rect submit{250, 210, 40, 34};
    const Rect mic{212, 213, 28, 28};

    void standRow(const Json& payload = Json::object(), bool withMic = true) {
        Surface::Controls controls{{"typeField", slot}, {"typeSubmit", submit}};
        if (withMic) controls["typeMic"] = mic;
        stand(SurfaceState::reply, payload, controls);
    }
    ComposeTextView* field() const { return surface.composeField(); }
    double entryLine() const { return std::ceil(surface.tokens().uiFont(16).metrics().boundingHeight) + 2; }
};

struct LabRun {
    bool was = labEnabled;
    explicit LabRun(bool on) { labEnabled = on; }
    ~LabRun() { labEnabled = was; }
};

TEST_F(ComposeRowBuild, TheTextBoxSitsInItsSlotByRowCount) {
    const double line = entryLine();
    struct Case {
        const char* name;
        Rect slot;
        int rows;
        Rect box;
    };
    const std::vector<Case> cases{
        {"one row, centred", {10, 200, 300, 54}, 1, {26, 227 - line / 2, 196, line}},
        {"a narrow slot keeps 20 points", {10, 200, 60, 54}, 1, {26, 227 - line / 2, 20, line}},
        {"three rows, centred", {10, 200, 300, 54 + 2 * line}, 3, {26, 227 + line - 1.5 * line, 196, 3 * line}},
        {"a slot too small never gives less than a line", {10, 200, 300, 4}, 3, {26, 200, 196, line}},
    };
    for (const auto& c : cases) {
        const auto g = surface.composeRowGeometry(c.slot, Json{{"composeRows", c.rows}}, surface.tokens().uiFont(13));
        EXPECT_EQ(g.typeStyle, 21) << c.name;
        EXPECT_DOUBLE_EQ(g.ownLine, line) << c.name;
        EXPECT_DOUBLE_EQ(g.box.x, c.box.x) << c.name;
        EXPECT_DOUBLE_EQ(g.box.width, c.box.width) << c.name;
        EXPECT_NEAR(g.box.y, c.box.y, 1e-9) << c.name;
        EXPECT_NEAR(g.box.height, c.box.height, 1e-9) << c.name;
    }
}

TEST_F(ComposeRowBuild, TheLabStyleKeyCountsOnlyInTheLabModes) {
    const Json payload{{"_type", 5}};
    {
        LabRun lab(false);
        EXPECT_EQ(Surface::entryStyle(payload), 21);
    }
    LabRun lab(true);
    EXPECT_EQ(Surface::entryStyle(payload), 5);
    EXPECT_EQ(Surface::entryStyle(Json{{"_type", "5"}}), 21) << "only a number";
    const auto g = surface.composeRowGeometry(slot, payload, surface.tokens().uiFont(13));
    EXPECT_DOUBLE_EQ(g.box.x, slot.x) << "lab styles take the whole slot";
    EXPECT_DOUBLE_EQ(g.box.width, slot.width);
}

TEST_F(ComposeRowBuild, TheSendDiscIsTwentyEightPointsCentredOnItsFrame) {
    for (const Rect frame : {Rect{250, 210, 40, 34}, Rect{0, 0, 10, 10}, Rect{100, 100, 80, 60}}) {
        Surface::Controls controls{{"typeField", slot}, {"typeSubmit", frame}};
        stand(SurfaceState::reply, Json::object(), controls);
        auto* disc = surface.composeSendDisc();
        ASSERT_TRUE(disc);
        EXPECT_EQ(disc->frame(), (Rect{frame.midX() - 14, frame.midY() - 14, 28, 28}));
        EXPECT_EQ(disc->layer()->model().cornerRadius, 14);
        EXPECT_EQ(disc->accessibilityLabel(), "Send message");
        EXPECT_EQ(surface.composeMicButton(), nullptr) << "no mic without its frame";
    }
}

TEST_F(ComposeRowBuild, TheMicButtonFillsItsFrameAndPressesWithAFill) {
    standRow();
    auto* button = surface.composeMicButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), mic);
    EXPECT_EQ(button->pressStyle, FirstMouseButton::PressStyle::fill);
    EXPECT_EQ(button->layer()->model().cornerRadius, 14);
    EXPECT_EQ(button->accessibilityLabel(), "Dictate");
}

TEST_F(ComposeRowBuild, TheFieldHostTakesTheFocusFillAtOnce) {
    for (bool focused : {false, true}) {
        SurfaceLabAccess::compose(surface).composeFocused = focused;
        standRow();
        auto* host = at<ComposeFieldView>("typeField");
        ASSERT_TRUE(host);
        EXPECT_EQ(host->layer()->backgroundColor(), surface.tokens().chrome(focused ? 0.11 : 0.07));
        EXPECT_EQ(host->layer()->animation("backgroundColor"), nullptr) << "no fill animation on a rebuild";
        EXPECT_EQ(host->editor.get(), field());
    }
}

TEST_F(ComposeRowBuild, ARebuildInTheSameTurnKeepsTheFieldAndItsText) {
    standRow();
    auto* first = field();
    ASSERT_TRUE(first);
    first->insertText("hello");
    standRow();
    EXPECT_EQ(field(), first);
    EXPECT_EQ(field()->string(), "hello");
    EXPECT_EQ(surface.editors().composeBuiltTurn, surface.gate().turnId);
    ASSERT_TRUE(field()->placeholderView.get());
    EXPECT_TRUE(field()->placeholderView.get()->isHidden()) << "no placeholder over text";
    EXPECT_EQ(viewsOf<ComposeFieldView>().size(), 1u) << "the host is built anew, not added twice";
    EXPECT_EQ(viewsOf<KeyGrabField>().size(), 1u);
}

TEST_F(ComposeRowBuild, AnEmptyPushedPlaceholderFallsBackToTheDefault) {
    config("{}", R"({"typePlaceholder":""})");
    standRow(Json::object(), false);
    auto* label = field()->placeholderView.get();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->placeholderString(), "Tell Vesk\u2026");
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->frame().height, entryLine());
}

TEST_F(ComposeRowBuild, APlaceholderReturnIsReplayedAcrossARebuildWithinItsWindow) {
    struct Case {
        double since;
        bool animates;
    };
    for (const Case c : {Case{0.05, true}, Case{0.3, false}}) {
        standRow();
        const double now = rig.clock.mediaTime();
        SurfaceLabAccess::composeEditing(surface).placeholderReturnAt = now - c.since;
        standRow();
        auto* label = field()->placeholderView.get();
        ASSERT_TRUE(label && label->layer());
        const auto* fade = label->layer()->animation("placeholderReturn");
        EXPECT_EQ(fade != nullptr, c.animates) << c.since;
        EXPECT_EQ(surface.composeEditing().placeholderReturnAt.has_value(), c.animates) << c.since;
        if (fade) {
            EXPECT_NEAR(*fade->beginTime, now + 0.07, 1e-9);
            EXPECT_DOUBLE_EQ(fade->duration, 0.12);
            EXPECT_EQ(fade->fillMode, platform::FillMode::backwards);
        }
    }
}

TEST_F(ComposeRowBuild, ThePlaceholderReturnHoldsThenFades) {
    struct Case {
        std::optional<double> since;
        double alpha;
    };
    const std::vector<Case> cases{{std::nullopt, 1}, {0, 0}, {0.12, 0}, {0.18, 0.5}, {0.24, 1}, {1, 1}};
    for (const auto& c : cases) EXPECT_NEAR(Surface::placeholderReturnAlpha(c.since), c.alpha, 1e-9);
}

TEST_F(ComposeRowBuild, ListeningSaysSoInThePlaceholder) {
    standRow();
    auto* label = field()->placeholderView.get();
    ASSERT_TRUE(label);
    SurfaceLabAccess::composeEditing(surface).rowDictation = "listening";
    surface.syncDictationPlaceholder();
    EXPECT_EQ(label->placeholderString(), "Listening\u2026");
    const auto* fade = label->layer()->transition("micPlaceholder");
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration, 0.12);
    EXPECT_NE(fade->before, nullptr) << "the fade starts from the earlier text";
    rig.advance(0.2);
    ASSERT_EQ(label->layer()->transition("micPlaceholder"), nullptr) << "an ended fade is gone";
    surface.syncDictationPlaceholder();
    EXPECT_EQ(label->layer()->transition("micPlaceholder"), nullptr) << "the same text again adds no transition";
    SurfaceLabAccess::composeEditing(surface).rowDictation = "idle";
    surface.syncDictationPlaceholder();
    EXPECT_EQ(label->placeholderString(), "Tell Vesk\u2026");
}

TEST(ComposeRowSync, TheLineCountFollowsTheUsedHeight) {
    struct Case {
        double used, line;
        int rows;
    };
    const std::vector<Case> cases{{0, 20, 1},  {40, 0.5, 1}, {20.5, 20, 1}, {40, 20, 2},
                                  {60, 20, 3}, {92, 20, 4},  {500, 20, 4},  {NAN, 20, 1}};
    for (const auto& c : cases) EXPECT_EQ(Surface::composeRowsFor(c.used, c.line), c.rows) << c.used << "/" << c.line;
}

} // namespace
} // namespace notch::testing
