// The window system's notices: losing activation or key status ends focus and
// a draft edit, occlusion changes are reported once each and repair a fade
// that stalled while the window was hidden.
#include "tests/notch-surface/surface/EditorsTestSupport.h"

namespace notch {
namespace {

using platform::Json;
using testing::RunAs;

class WindowEvents : public testing::EditorsFixture {
public:
    // Visibility notices reach the surface through the loop, so a test has to settle after
    // ordering the window before it reads what was reported.
    void settle() { rig.loop.runUntilIdle(); }

    std::vector<bool> occlusions() const {
        std::vector<bool> out;
        for (const auto& notice : sentOf("occlusion")) out.push_back(notice["visible"]);
        return out;
    }

    // A draft edit open with the keyboard in the editor, the application active.
    void editWithFocus(const Json& payload) {
        // The edit is opened on an editable draft and the payload swapped afterwards, straight in
        // the snapshot. The surface therefore meets the new payload only when the edit ends.
        // Clearing `sent` last makes the later counts start from zero.
        standEditing(draftPayload("Hi Ann"));
        ASSERT_NE(editor(), nullptr);
        surface.beginKey(*editor());
        ASSERT_TRUE(window().isKeyWindow());
        SurfaceLabAccess::snapshot(surface).payload = payload;
        sent.clear();
    }
};

TEST_F(WindowEvents, TheFirstNoticeAndThenOnlyChangesAreReported) {
    EXPECT_TRUE(occlusions().empty()) << "the start's notice waits for the loop";
    settle();
    EXPECT_EQ(occlusions(), std::vector<bool>{true}) << "the start puts the window up";
    window().orderFrontRegardless();
    window().orderFront();
    settle();
    EXPECT_EQ(occlusions(), std::vector<bool>{true}) << "two visible notices in a row";
    window().orderOut();
    settle();
    window().orderFrontRegardless();
    settle();
    EXPECT_EQ(occlusions(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(surface.presence().lastOcclusionVisible, std::optional<bool>(true));
}

TEST_F(WindowEvents, OfflineRunsKeepTheVisibilityButReportNothing) {
    RunAs lab(RunMode::selftest);
    settle();
    // Drops whatever was sent so far, so the empty list below speaks for the hide alone.
    sent.clear();
    window().orderOut();
    settle();
    EXPECT_EQ(surface.presence().lastOcclusionVisible, std::optional<bool>(false));
    EXPECT_TRUE(occlusions().empty());
}

TEST_F(WindowEvents, BecomingVisibleFinishesAFadeWhoseSpringStalledForMoreThanPoint34Seconds) {
    struct Case {
        const char* name;
        std::optional<double> springSteppedAgo;
        bool snaps;
    };
    // The limit is strict: a spring that stepped exactly 0.34 s ago still counts as running and is
    // left to finish. A spring that is not running counts as stalled.
    const std::vector<Case> cases{
        {"no spring", std::nullopt, true},
        {"stepped 0.2 s ago", 0.2, false},
        {"stepped 0.34 s ago", 0.34, false},
        {"stepped 0.35 s ago", 0.35, true},
    };
    auto& spring = SurfaceLabAccess::spring(surface);
    for (const auto& c : cases) {
        // Each case starts hidden, so that the showing further down is a change.
        window().orderOut();
        settle();
        spring.cur = {100, 200, 40, 6, 10};
        spring.target = {110, 300, 80, 6, 10};
        if (c.springSteppedAgo) {
            surface.startSpring();
            ASSERT_TRUE(surface.springRunning()) << c.name;
            // Backdated after the start and without moving the clock, so the spring's age is the
            // case's figure.
            spring.lastTick = rig.clock.uptime() - *c.springSteppedAgo;
        } else {
            surface.stopSpringDriver();
        }
        // Stands for a fade stopped halfway, in the view's own value and in the content's. A snap
        // must finish both and put the spring on its target; otherwise none of the three may
        // arrive.
        SurfaceLabAccess::view(surface).inlineAlpha = 0.5;
        SurfaceLabAccess::content(surface).setAlphaValue(0.5);
        window().orderFrontRegardless();
        settle();
        EXPECT_EQ(surface.view().inlineAlpha == 1, c.snaps) << c.name;
        EXPECT_EQ(surface.content().alphaValue() == 1, c.snaps) << c.name;
        EXPECT_EQ(surface.spring().cur == surface.spring().target, c.snaps) << c.name;
        surface.stopSpringDriver();
    }
}

// The spring is short of its target here too, but the content was never faded. The repair hangs on
// the opacity, not on the spring's gap.
TEST_F(WindowEvents, AnOpaqueContentIsNotTouchedOnBecomingVisible) {
    auto& spring = SurfaceLabAccess::spring(surface);
    window().orderOut();
    settle();
    spring.cur = {100, 200, 40, 6, 10};
    spring.target = {110, 300, 80, 6, 10};
    window().orderFrontRegardless();
    settle();
    EXPECT_NE(surface.spring().cur, surface.spring().target);
}

// Deactivating costs the window its key status as well, yet only one end is reported. The payload
// decides the rest: a plain reply closes the draft, an editable one keeps it open, and both lose
// the permission for the keyboard.
TEST_F(WindowEvents, LeavingTheApplicationEndsTheEditOnceAndClosesADraftNoLongerEditable) {
    editWithFocus(Json{{"replyText", "Sent."}});
    rig.app.deactivate();
    EXPECT_EQ(sentOf("editEnded").size(), 1u);
    EXPECT_FALSE(surface.snapshot().editingDraft) << "the draft no longer opens as editable";
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(window().allowKey);
    EXPECT_FALSE(window().isKeyWindow());

    editWithFocus(draftPayload("Hi Ann"));
    rig.app.deactivate();
    EXPECT_EQ(sentOf("editEnded").size(), 1u);
    EXPECT_TRUE(surface.snapshot().editingDraft) << "an editable draft stays open";
    EXPECT_FALSE(window().allowKey);
}

TEST_F(WindowEvents, LosingKeyStatusAloneDoesTheSame) {
    editWithFocus(Json{{"replyText", "Sent."}});
    window().resignKeyWindow();
    EXPECT_EQ(sentOf("editEnded").size(), 1u);
    EXPECT_FALSE(surface.snapshot().editingDraft);
    EXPECT_FALSE(window().allowKey);
}

// No `beginKey` here, so `allowKey` is still false and both handlers return without effect, even
// with a payload that would otherwise close the draft. An ended edit leaves the flag false too,
// which keeps a second notice silent.
TEST_F(WindowEvents, AWindowNeverAllowedTheKeyboardIgnoresBothNotices) {
    standEditing(Json{{"replyText", "Sent."}});
    sent.clear();
    ASSERT_FALSE(window().allowKey);
    surface.appResignedActive();
    surface.windowDidResignKey(window());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(surface.snapshot().editingDraft) << "nothing at all changes";
}

TEST_F(WindowEvents, OfflineRunsCloseTheDraftWithoutReporting) {
    editWithFocus(Json{{"replyText", "Sent."}});
    // Switched only after the edit stands, so the setup runs in the ordinary mode and just the
    // ending is offline.
    RunAs lab(RunMode::selftest);
    surface.appResignedActive();
    EXPECT_TRUE(sentOf("editEnded").empty());
    EXPECT_FALSE(surface.snapshot().editingDraft);
}

// The handler cannot yet tell where the keyboard went, so it leaves the decision to the loop. If
// the window is still key by then, the edit goes on.
TEST_F(WindowEvents, TheLiveFieldsEndOfEditingIsDecidedOnTheNextTurnAndEndsTheEditOnce) {
    editWithFocus(Json{{"replyText", "Sent."}});
    platform::TextField field;
    surface.controlTextDidEndEditing(field);
    rig.loop.runUntilIdle();
    EXPECT_TRUE(sentOf("editEnded").empty()) << "the keyboard moved within the window";
    EXPECT_TRUE(surface.snapshot().editingDraft);

    surface.controlTextDidEndEditing(field);
    // Key status is lost between the field's notice and the deferred check. That loss ends the
    // edit itself, and the check then finds nothing left to report.
    window().resignKeyWindow();
    rig.loop.runUntilIdle();
    EXPECT_EQ(sentOf("editEnded").size(), 1u) << "the window left: one report, not two";
    EXPECT_FALSE(surface.snapshot().editingDraft);
}

} // namespace
} // namespace notch
