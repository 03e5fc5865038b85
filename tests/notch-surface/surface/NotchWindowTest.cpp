// The notch window's key rules, its key equivalents and key focus.
#include "tests/notch-surface/surface/ControlsTestSupport.h"

namespace notch {
namespace {

using platform::Json;
namespace mod = platform::ModifierFlags;

// Checks how the notch window turns key presses into actions. The first tests ask its static rules
// which command a set of modifiers and characters stands for. The later ones send whole key events
// through performKeyEquivalent on a started surface, then look at the messages sent or at the
// selectors a focused view was offered. A return of false means that the window left the key
// alone.
constexpr unsigned cmd = mod::command;

TEST(NotchWindowRules, ModeKeysAreCommandAloneAndOneToThree) {
    struct Case {
        unsigned modifiers;
        const char* characters;
        std::optional<int> n;
    };
    // Caps lock and the numeric pad flag do not spoil a match, but option does. The text must be
    // exactly one character, so "22" and an empty string give no mode.
    const std::vector<Case> cases{
        {cmd, "2", 2},
        {cmd, "1", 1},
        {cmd, "3", 3},
        {cmd, "4", std::nullopt},
        {cmd, "0", std::nullopt},
        {cmd | mod::option, "2", std::nullopt},
        {0, "2", std::nullopt},
        {cmd | mod::capsLock | mod::numericPad, "2", 2},
        {cmd, "22", std::nullopt},
        {cmd, "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NotchWindow::companionModeKey(c.modifiers, c.characters), c.n) << c.characters << " " << c.modifiers;
    }
}

TEST(NotchWindowRules, UndoSubmitAndEditingKeys) {
    // Letters match in either case. Shift is told by its modifier flag and not by the capital:
    // command with "Z" is still undo, while shift makes it redo.
    EXPECT_TRUE(NotchWindow::isComposeUndo(cmd, "Z"));
    EXPECT_FALSE(NotchWindow::isComposeUndo(cmd | mod::shift, "z"));
    EXPECT_EQ(NotchWindow::undoRedoSelector(cmd, "z"), std::optional<std::string_view>("undo:"));
    EXPECT_EQ(NotchWindow::undoRedoSelector(cmd | mod::shift, "Z"), std::optional<std::string_view>("redo:"));
    EXPECT_EQ(NotchWindow::undoRedoSelector(cmd | mod::control, "z"), std::nullopt);
    // Return, line feed and the keypad's Enter character all submit, and the shifted Return below
    // does not.
    for (const char* enter : {"\r", "\n", "\x03"}) EXPECT_TRUE(NotchWindow::isCommandSubmit(cmd, enter));
    EXPECT_FALSE(NotchWindow::isCommandSubmit(cmd | mod::shift, "\r"));
    EXPECT_EQ(NotchWindow::editingSelector(cmd, "c"), std::optional<std::string_view>("copy:"));
    EXPECT_EQ(NotchWindow::editingSelector(cmd, "X"), std::optional<std::string_view>("cut:"));
    EXPECT_EQ(NotchWindow::editingSelector(cmd, "v"), std::optional<std::string_view>("paste:"));
    EXPECT_EQ(NotchWindow::editingSelector(cmd, "a"), std::optional<std::string_view>("selectAll:"));
    EXPECT_EQ(NotchWindow::editingSelector(cmd | mod::control, "c"), std::nullopt);
}

// A focusable view that records the actions the responder chain offers it.
class RecordingView : public platform::View {
public:
    using platform::View::View;
    bool acceptsFirstResponder() const override { return true; }
    // Answering true tells the window that the action was handled, so press returns true for a
    // selector that got this far.
    bool tryToPerform(std::string_view selector) override {
        performed.emplace_back(selector);
        return true;
    }
    std::vector<std::string> performed;
};

class NotchWindowKeys : public testing::ControlsFixture {
public:
    NotchWindowKeys() { surface.start(); }

    NotchWindow& window() { return SurfaceLabAccess::window(surface); }

    bool press(unsigned modifiers, const std::string& characters) {
        // The key code is a constant 0, so these tests rest on the characters and modifiers alone.
        return window().performKeyEquivalent(
            platform::Event::key(platform::EventType::keyDown, 0, characters, characters, modifiers, &window()));
    }

    std::vector<Json> modeKeys() const {
        std::vector<Json> out;
        for (const auto& object : sent) {
            if (object.value("t", "") == "modeKey") out.push_back(object);
        }
        return out;
    }
};

TEST_F(NotchWindowKeys, CommandDigitsPickACompanionModeOnlyOnAPanel) {
    stand(SurfaceState::reply, Json::object(), {}, CompanionDrawn::panel);
    EXPECT_TRUE(press(cmd, "2"));
    EXPECT_FALSE(press(cmd, "4"));
    EXPECT_FALSE(press(cmd, "0"));
    EXPECT_FALSE(press(cmd | mod::option, "2"));
    // Four presses leave one message: the refused keys must not send a mode either.
    ASSERT_EQ(modeKeys().size(), 1u);
    EXPECT_EQ(modeKeys()[0]["n"], 2);

    // Without a drawn companion the digit is not taken, even though command with 1 is a valid mode
    // key, and the count stays at one.
    stand(SurfaceState::reply, Json::object(), {});
    EXPECT_FALSE(press(cmd, "1")) << "the classic design lets it fall through";
    EXPECT_EQ(modeKeys().size(), 1u);
}

TEST_F(NotchWindowKeys, UndoAndRedoGoToTheFocusedView) {
    auto field = std::make_shared<RecordingView>(platform::Rect{0, 0, 50, 20});
    SurfaceLabAccess::content(surface).addSubview(field);
    // Actions go to the first responder, so the field must have the focus before the keys are
    // pressed.
    surface.beginKey(*field);
    EXPECT_TRUE(window().allowKey);
    EXPECT_EQ(window().firstResponder(), field.get());
    EXPECT_TRUE(press(cmd | mod::shift, "z"));
    EXPECT_TRUE(press(cmd, "z"));
    EXPECT_TRUE(press(cmd, "x"));
    EXPECT_FALSE(press(cmd | mod::control, "c")) << "not an editing command here";
    // The log has three entries for four presses, as control with command stops at the window and
    // is not offered to the field.
    EXPECT_EQ(field->performed, (std::vector<std::string>{"redo:", "undo:", "cut:"}));
}

TEST_F(NotchWindowKeys, FocusHidesTheInviteCaret) {
    auto& v = SurfaceLabAccess::view(surface);
    // The caret is shown by hand first, so that the check below proves a change.
    v.inviteCaretVisible = true;
    auto field = std::make_shared<RecordingView>(platform::Rect{0, 0, 50, 20});
    SurfaceLabAccess::content(surface).addSubview(field);
    surface.beginKey(*field);
    EXPECT_FALSE(v.inviteCaretVisible);
    // The focused field is a plain view, so taking the keys must not mark the compose box as
    // focused.
    EXPECT_FALSE(surface.compose().composeFocused);
}

} // namespace
} // namespace notch
