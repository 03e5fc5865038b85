// The compose field's cap, its placeholder's key grab and its clip view's anchoring.
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include "notch-surface/view/ComposeClipView.h"
#include "notch-surface/view/KeyGrabField.h"
#include "platform/core/Text.h"

namespace notch {
namespace {

TEST(ComposeTextView, TheCapLeavesRoomForWhatFits) {
    struct Case {
        const char* name;
        std::size_t current, replacing, inserting, room;
    };
    const std::vector<Case> cases{
        {"ten into 3,995", 3'995, 0, 10, 5},         {"one more at the cap", 4'000, 0, 1, 0},
        {"a selection is freed", 4'000, 10, 10, 10}, {"a selection larger than the text", 5, 9, 3, 3},
        {"over the cap already", 4'100, 0, 4, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Surface::composeCapRoom(c.current, c.replacing, c.inserting), c.room) << c.name;
    EXPECT_EQ(Surface::capRoom(19'990, 0, 30'000, Surface::draftEditCharCap), 10u);
}

TEST(ComposeTextView, TheCutNeverSplitsAComposedCharacter) {
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // 8 units
    const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";                                          // 4 units
    struct Case {
        const char* name;
        std::string replacement;
        std::size_t room;
        std::string kept;
    };
    const std::vector<Case> cases{
        {"plain text", "abcdefghij", 5, "abcde"},
        {"an emoji at the cut", "abc" + family + "d", 6, "abc"},
        {"the emoji fits", "abc" + family + "d", 11, "abc" + family},
        {"a surrogate pair in one unit of room", "\xF0\x9F\x98\x80x", 1, ""},
        {"a skin-toned thumb", "a" + thumb, 3, "a"},
        {"combining marks stay with their letter", "ae\xCC\x81", 2, "a"},
    };
    for (const auto& c : cases) {
        auto kept = Surface::capCut(c.replacement, c.room);
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_LE(platform::utf16Length(kept), c.room) << c.name;
    }
}

TEST(ComposeTextView, TheClipKeepsItsScrollWithinTheRestHeightWhileRiding) {
    ComposeClipView clip(platform::Rect{0, 0, 200, 30});
    clip.setDocumentView(std::make_shared<platform::View>(platform::Rect{0, 0, 200, 100}));
    auto free = clip.constrainBoundsRect({0, 75, 200, 30});
    clip.restHeight = 40;
    EXPECT_EQ(clip.constrainBoundsRect({0, 75, 200, 30}).y, 60);
    EXPECT_EQ(clip.constrainBoundsRect({0, -5, 200, 30}).y, 0);
    EXPECT_EQ(clip.constrainBoundsRect({0, 75, 200, 30}).height, free.height);
    clip.restHeight.reset();
    EXPECT_EQ(clip.constrainBoundsRect({0, 75, 200, 30}), free);
}

class KeyGrab : public testing::ControlsFixture {};

TEST_F(KeyGrab, AClickOnTheFieldTakesKeyFocusAtOnce) {
    surface.start();
    auto field = std::make_shared<KeyGrabField>(platform::Rect{0, 0, 80, 20});
    field->surface = &surface;
    SurfaceLabAccess::content(surface).addSubview(field);
    EXPECT_TRUE(field->acceptsFirstMouse(nullptr));
    EXPECT_FALSE(surface.window().allowKey);
    field->mouseDown(platform::Event::mouse(platform::EventType::leftMouseDown, {5, 5}, nullptr));
    EXPECT_TRUE(surface.window().allowKey);
}

} // namespace
} // namespace notch
