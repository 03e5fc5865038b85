// Whisper chips on the manual clock: lifetime from the last showing, the
// generation-guarded hide, the frame rules and the small-field hiding.
#include "notch-surface/view/WhisperChipView.h"
#include "notch-surface/wire/PixelSnap.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace notch::testing {
namespace {

using platform::Json;
using platform::Rect;
using Kind = Surface::WhisperKind;

// The clock in these tests is manual, so each figure is exact. A whisper holds full opacity for
// 2.4 s after its latest showing, then fades for 0.12 s before the chip leaves the content.
class WhisperChips : public ControlsFixture {
protected:
    void standRow(const Rect& field = {10, 200, 300, 54}, SurfaceState state = SurfaceState::reply) {
        stand(state, Json::object(), {{"typeField", field}, {"typeSubmit", {250, 210, 40, 34}}});
    }
    // Borrowed from the surface, which owns the chip. The pointer outlives a hide, so a non-null
    // chip does not mean a visible one; `onContent` tests the superview for that.
    WhisperChipView* chip() const { return surface.whispers().composeChip.get(); }
    bool onContent() const { return chip() && chip()->superview() == &surface.content(); }
};

// The second showing at 1 s moves the end from 2.4 s to 3.4 s. At 3.3 s the chip must still be up,
// though the first whisper's hide fell due long before.
TEST_F(WhisperChips, ASecondWhisperReplacesTheFirstAndRestartsTheClock) {
    standRow();
    surface.showWhisper(Kind::compose, "first");
    ASSERT_TRUE(onContent());
    rig.advance(1);
    surface.showWhisper(Kind::compose, "second");
    EXPECT_EQ(chip()->text(), "second");
    EXPECT_EQ(chip()->alphaValue(), 1) << "a chip showing stays at full opacity";
    rig.advance(2.3);
    EXPECT_TRUE(onContent()) << "the first whisper's hide is stale";
    EXPECT_EQ(surface.whisperText(Kind::compose), "second");
    rig.advance(0.1);
    // The opacity reads 0 as soon as the fade begins, so only the superview tells a fading chip
    // from a removed one.
    EXPECT_EQ(chip()->alphaValue(), 0) << "fading out";
    EXPECT_TRUE(onContent());
    rig.advance(0.12);
    EXPECT_FALSE(onContent());
    EXPECT_EQ(surface.whisperText(Kind::compose), "");
    ASSERT_TRUE(chip()) << "the chip is kept for reuse";
}

TEST_F(WhisperChips, AWhisperDuringTheFadeOutComesBackAndOutlivesTheOldHide) {
    standRow();
    surface.showWhisper(Kind::compose, "one");
    // 2.45 s falls inside the fade, which runs from 2.4 to 2.52 s. The next 0.2 s carries the
    // clock past the old completion, which would remove the chip if it ignored the newer showing.
    rig.advance(2.45);
    surface.showWhisper(Kind::compose, "two");
    rig.advance(0.2);
    EXPECT_TRUE(onContent()) << "the old fade's completion does nothing";
    EXPECT_EQ(chip()->alphaValue(), 1);
    EXPECT_EQ(surface.whisperText(Kind::compose), "two");
}

TEST_F(WhisperChips, TheChipSitsOnTheSendDiscInsideTheFieldsRightEnd) {
    standRow();
    surface.showWhisper(Kind::compose, "4,000 character limit");
    // The text box within the field, not the field itself: 16 in from the left and 104 narrower,
    // so 300 gives 196 and the right edge is 222.
    const Rect box{26, 200, 196, 54};
    const Rect frame = chip()->frame();
    EXPECT_NEAR(frame.maxX(), box.maxX(), 0.5);
    EXPECT_NEAR(frame.midY(), 227, 0.5) << "centred on the send disc";
    EXPECT_LE(frame.width, box.width - 16);
}

TEST_F(WhisperChips, TheFrameStaysInsideTheField) {
    struct Case {
        const char* name;
        std::optional<Rect> slot;
        Rect row;
        platform::Size size;
        Rect frame;
    };
    // The right end is the row's: 310 - 80 = 230. With a disc the chip centres on it, 227 - 9 =
    // 218; without one it sits 3 above the bottom, 240 - 3 - 18 = 219. The top edge wins over
    // both: the high disc would give 96 and the 14-high row 193, and each becomes 200.
    const std::vector<Case> cases{
        {"on the disc", Rect{250, 210, 40, 34}, {10, 200, 300, 54}, {80, 18}, {230, 218, 80, 18}},
        {"long text is cut to the field less 16", std::nullopt, {10, 200, 100, 40}, {500, 18}, {26, 219, 84, 18}},
        {"a disc above the field", Rect{0, 100, 10, 10}, {10, 200, 300, 54}, {80, 18}, {230, 200, 80, 18}},
        {"taller than the field", std::nullopt, {10, 200, 300, 14}, {80, 18}, {230, 200, 80, 18}},
    };
    for (const auto& c : cases) EXPECT_EQ(Surface::whisperChipFrame(c.slot, c.row, c.size), snapPx(c.frame)) << c.name;
}

TEST_F(WhisperChips, ASmallFieldOrRestHidesTheChipButKeepsItsText) {
    struct Case {
        const char* name;
        Rect field;
        SurfaceState state;
        bool shown;
    };
    // A field 164 wide leaves a text box of 164 - 104 = 60, which is already too narrow, as a
    // height of 12 is too low.
    const std::vector<Case> cases{
        {"roomy", {10, 200, 300, 54}, SurfaceState::reply, true},
        {"the text box 60 wide", {10, 200, 164, 54}, SurfaceState::reply, false},
        {"12 high", {10, 200, 300, 12}, SurfaceState::reply, false},
        {"at rest", {10, 200, 300, 54}, SurfaceState::dormant, false},
    };
    for (const auto& c : cases) {
        standRow(c.field, c.state);
        surface.showWhisper(Kind::compose, "note");
        EXPECT_EQ(!chip()->isHidden(), c.shown) << c.name;
        EXPECT_EQ(surface.whisperText(Kind::compose), "note") << c.name;
    }
    // The clock has not moved since the last case, so its note is still held. Syncing alone must
    // bring the chip back, with no new whisper.
    standRow();
    surface.syncWhisperChips();
    EXPECT_FALSE(chip()->isHidden()) << "back once the field is large enough";
}

TEST_F(WhisperChips, TheLabModesShowAtOnceAndNeverHide) {
    const bool was = labEnabled;
    // The flag is global, so it must be put back before the test ends or later tests would run in
    // the lab mode. The checks between are EXPECTs, which do not return early and skip that.
    labEnabled = true;
    standRow();
    surface.showWhisper(Kind::compose, "lab");
    EXPECT_EQ(chip()->alphaValue(), 1);
    rig.advance(10);
    EXPECT_TRUE(onContent());
    labEnabled = was;
}

TEST_F(WhisperChips, AWhisperIsAnnouncedOnItsFieldAtHighPriorityOutsideTheLab) {
    std::vector<platform::AccessibilityAnnouncement> said;
    rig.app.accessibilityAnnouncementRequested.add([&said](const platform::AccessibilityAnnouncement& a) { said.push_back(a); });
    // A whisper shown before any field stands is not announced later either: the count after
    // `standRow` is one, from the second call alone.
    surface.showWhisper(Kind::compose, "no field yet");
    EXPECT_TRUE(said.empty()) << "nothing to announce it on";
    standRow();
    surface.showWhisper(Kind::compose, "4,000 character limit");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said.back().text, "4,000 character limit");
    EXPECT_EQ(said.back().priority, 90);
    EXPECT_EQ(said.back().element, surface.composeView());
    const bool was = labEnabled;
    labEnabled = true;
    surface.showWhisper(Kind::compose, "lab");
    labEnabled = was;
    EXPECT_EQ(said.size(), 1u) << "the lab modes announce nothing";
}

TEST_F(WhisperChips, TheTwoKindsAreIndependent) {
    stand(SurfaceState::reply, Json::object(), {{"typeField", {10, 200, 300, 54}}, {"editField", {10, 60, 300, 100}}});
    surface.showWhisper(Kind::draft, "20,000 character limit");
    rig.advance(1.5);
    surface.showWhisper(Kind::compose, "c");
    // The draft whisper is now 2.6 s old, past its 2.52 s end, while the compose one is 1.1 s old.
    // A shared clock or generation would have kept the first or dropped the second.
    rig.advance(1.1);
    EXPECT_EQ(surface.whisperText(Kind::draft), "");
    EXPECT_EQ(surface.whisperText(Kind::compose), "c");
    // The hidden chip keeps its last frame, so it can still be measured: the editor ends at 60 +
    // 100 = 160, and the chip at 157.
    const Rect draft = surface.whispers().draftChip->frame();
    EXPECT_NEAR(draft.maxY(), 157, 0.5) << "3 points above the editor's bottom";
}

} // namespace
} // namespace notch::testing
