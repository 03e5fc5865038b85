// The window's four key tables, the order its key-equivalent handler applies
// them in, and the wire names of the surface states.
#include "notch-surface/view/NotchWindow.h"
#include "notch-surface/wire/SurfaceState.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notch {
namespace {

namespace mod = platform::ModifierFlags;

constexpr unsigned cmd = mod::command;
// Flags that never tell one combination from another.
constexpr unsigned ignored = mod::capsLock | mod::numericPad | mod::function | (1u << 22);

using Selector = std::optional<std::string_view>;

// One key press in the form the tables take it: a label printed when a check fails, the modifier
// mask, and the characters. The characters are a C string, so a case here cannot carry an embedded
// NUL; the state-name test builds a string_view with an explicit length for that.
struct KeyCase {
    const char* name;
    unsigned modifiers;
    const char* characters;
};

// A surface stand-in that records which of its key handlers the window asked, and takes what it is told to.
class RecordingInput final : public NotchInput {
public:
    // Overrides that return a constant or do nothing only satisfy the interface. Those whose order
    // matters to the tests go through take().
    bool beginNotchPress(platform::Point, int) override { return false; }
    void viewClicked(platform::Point, int) override {}
    bool companionContextMenu(platform::Point) override { return false; }
    void syncCursor() override {}
    void handleScroll(const platform::Event&) override {}
    void beginKey(platform::View&) override {}
    // The number becomes part of the recorded name, so "mode 2" in a case also proves which digit
    // the window passed on.
    bool companionModeKey(int n) override { return take("mode " + std::to_string(n)); }
    // The optional argument is dropped, here and in armComposeForPaste, so these tests say nothing
    // about the value the window hands over.
    bool restoreComposeFromRecovery(std::optional<bool>) override { return take("restore"); }
    bool commandReturnSubmit() override { return take("submit"); }
    bool armComposeForPaste(platform::Pasteboard&, std::optional<bool>) override { return take("paste"); }
    bool selectWholeThread() override { return take("selectAll"); }
    bool copyThreadSelection() override { return take("copy"); }
    bool hasSelectionAnchor() const override { return false; }
    bool threadSelectionEmpty() const override { return true; }
    bool trackThreadDrag(FirstMouseTextView&, const platform::Event&, bool) override { return false; }
    void labelClicked(const platform::Event&) override {}
    int historyRowCount() const override { return 0; }
    const platform::View* notifContextScrollView() const override { return nullptr; }
    platform::Color selectableTextInk() const override { return platform::Color::white(); }

    // Records the call before answering, so a handler that declines still shows up in asked. Only
    // the call whose name equals takes is accepted; the other handlers decline, and the window has
    // to go on to its next step.
    bool take(const std::string& call) {
        asked.push_back(call);
        return call == takes;
    }
    std::vector<std::string> asked;
    std::string takes;
};

// A focused view that records the actions offered to it and takes those it is told to.
class ResponderView final : public platform::View {
public:
    using platform::View::View;
    // The view offers itself for focus, which the fixture's constructor then gives it through
    // makeFirstResponder.
    bool acceptsFirstResponder() const override { return true; }
    // Notes the selector first and answers afterwards, so a refused offer is on record too. The
    // undo case that nobody takes depends on this to show two offers.
    bool tryToPerform(std::string_view selector) override {
        performed.emplace_back(selector);
        return takes;
    }
    std::vector<std::string> performed;
    bool takes = true;
};

// Joins a borderless window to a recording surface and a focused recording view, so that one key()
// call shows the whole route of a key: whether it was handled, which surface handlers were asked,
// and which selectors reached the responder. The single-table tests call static functions of
// NotchWindow and need none of this wiring; the last test is the one that sends events.
class KeyTables : public ::testing::Test {
public:
    KeyTables() {
        window.surface = &input;
        window.setContentView(root);
        root->addSubview(responder);
        // allowKey is set before the window is asked to become key, and the focus is given last,
        // once the responder is part of the window's view tree.
        window.allowKey = true;
        window.makeKeyAndOrderFront();
        window.makeFirstResponder(responder.get());
    }

    // The window's answer to a key; `asked` and `performed` show the order the tables were tried in.
    bool key(unsigned modifiers, const std::string& characters) {
        // Both records start empty for each key, so the lists compared after key() belong to this
        // event alone. The answers set in takes are left as they are.
        input.asked.clear();
        responder->performed.clear();
        // The key code is 0 for every case, so differing answers can come only from the characters
        // and the modifiers.
        return window.performKeyEquivalent(
            platform::Event::key(platform::EventType::keyDown, 0, characters, characters, modifiers, &window));
    }

    // The declaration order matters. The window is built from rig.app and is given the address of
    // input, so both stand before it and are destroyed after it.
    testing::SurfaceRig rig;
    RecordingInput input;
    NotchWindow window{rig.app, platform::Rect{0, 0, 400, 300}, platform::WindowStyle::borderless};
    std::shared_ptr<platform::View> root = std::make_shared<platform::View>(platform::Rect{0, 0, 400, 300});
    // The fixture keeps its own reference, so performed can still be read and takes still be set
    // after the view has joined the window's tree.
    std::shared_ptr<ResponderView> responder = std::make_shared<ResponderView>(platform::Rect{0, 0, 100, 20});
};

// The table wants one known letter with Command. Caps Lock and the other ignored flags are dropped
// before comparing, and letter case is folded, so "C" under Caps Lock still gives copy:. Shift,
// Option or Control beside Command yields no selector at all.
TEST_F(KeyTables, EditingCommandsNeedCommandAloneAndIgnoreCase) {
    struct Case {
        KeyCase key;
        Selector action;
    };
    // The refusals cover an added modifier, a missing Command, and text that is not one known
    // letter. "cc" shows that a matching first character is not enough, and the accented letter is
    // two bytes in UTF-8.
    const std::vector<Case> cases{
        {{"Command-C", cmd, "c"}, "copy:"},
        {{"Caps-Lock Command-C", cmd | mod::capsLock, "C"}, "copy:"},
        {{"Command-C with the ignored flags", cmd | ignored, "c"}, "copy:"},
        {{"Command-X", cmd, "x"}, "cut:"},
        {{"Command-V", cmd, "v"}, "paste:"},
        {{"Command-A", cmd, "A"}, "selectAll:"},
        {{"Shift-Command-C", cmd | mod::shift, "C"}, std::nullopt},
        {{"Option-Command-C", cmd | mod::option, "c"}, std::nullopt},
        {{"Control-Command-C", cmd | mod::control, "c"}, std::nullopt},
        {{"a bare c", 0, "c"}, std::nullopt},
        {{"Caps Lock c", mod::capsLock, "C"}, std::nullopt},
        {{"Command with a dead key", cmd, ""}, std::nullopt},
        {{"Command-Z", cmd, "z"}, std::nullopt},
        {{"Command with two characters", cmd, "cc"}, std::nullopt},
        {{"Command with an accented letter", cmd, "\xc3\xa7"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotchWindow::editingSelector(c.key.modifiers, c.key.characters), c.action) << c.key.name;
}

// Shift chooses between the two actions, while the case of the letter does not: "z" with Shift and
// Caps Lock is still redo:, and "Z" with Caps Lock alone is still undo:. Adding Option or Control
// gives no selector, and Command-Y is not a second way to redo.
TEST_F(KeyTables, UndoIsCommandZAndRedoShiftCommandZ) {
    struct Case {
        KeyCase key;
        Selector action;
    };
    const std::vector<Case> cases{
        {{"Command-Z", cmd, "z"}, "undo:"},
        {{"Caps-Lock Command-Z", cmd | mod::capsLock, "Z"}, "undo:"},
        {{"Shift-Command-Z", cmd | mod::shift, "Z"}, "redo:"},
        {{"Shift-Command-Z with Caps Lock", cmd | mod::shift | mod::capsLock, "z"}, "redo:"},
        {{"Option-Command-Z", cmd | mod::option, "z"}, std::nullopt},
        {{"Control-Shift-Command-Z", cmd | mod::shift | mod::control, "z"}, std::nullopt},
        {{"Shift-Z", mod::shift, "Z"}, std::nullopt},
        {{"Command-Y", cmd, "y"}, std::nullopt},
        {{"Command with a dead key", cmd, ""}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotchWindow::undoRedoSelector(c.key.modifiers, c.key.characters), c.action) << c.key.name;
}

// Carriage return, \x03 and line feed each count, but only as the whole string, so two returns are
// refused. The keypad flag passes because it is one of the ignored flags; Shift or Option is not,
// and blocks the submit.
TEST_F(KeyTables, CommandReturnEnterAndLineFeedSubmit) {
    struct Case {
        KeyCase key;
        bool submits;
    };
    const std::vector<Case> cases{
        {{"Command-Return", cmd, "\r"}, true},
        {{"Command-Enter", cmd, "\x03"}, true},
        {{"Command with a line feed", cmd, "\n"}, true},
        {{"Command-Return on the keypad flag", cmd | mod::numericPad, "\x03"}, true},
        {{"Shift-Command-Return", cmd | mod::shift, "\r"}, false},
        {{"Option-Command-Return", cmd | mod::option, "\r"}, false},
        {{"Return", 0, "\r"}, false},
        {{"Command with two returns", cmd, "\r\r"}, false},
        {{"Command with a dead key", cmd, ""}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotchWindow::isCommandSubmit(c.key.modifiers, c.key.characters), c.submits) << c.key.name;
}

// A single ASCII digit from 1 to 3 is returned as that number. "12" is not cut down to 1, the
// neighbours 0 and 4 fall outside the range, and a digit from another script is not converted.
TEST_F(KeyTables, CommandOneToThreePickACompanionMode) {
    struct Case {
        KeyCase key;
        std::optional<int> n;
    };
    const std::vector<Case> cases{
        {{"Command-1", cmd, "1"}, 1},
        {{"Command-2", cmd, "2"}, 2},
        {{"Command-3", cmd, "3"}, 3},
        {{"Command-3 with Caps Lock", cmd | mod::capsLock, "3"}, 3},
        {{"Command-0", cmd, "0"}, std::nullopt},
        {{"Command-4", cmd, "4"}, std::nullopt},
        {{"Command-plus", cmd, "+"}, std::nullopt},
        {{"Command-minus", cmd, "-"}, std::nullopt},
        {{"Command-12", cmd, "12"}, std::nullopt},
        {{"Shift-Command-1", cmd | mod::shift, "1"}, std::nullopt},
        {{"a bare 1", 0, "1"}, std::nullopt},
        {{"Command with an Arabic-Indic one", cmd, "\xd9\xa1"}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NotchWindow::companionModeKey(c.key.modifiers, c.key.characters), c.n) << c.key.name;
}

TEST_F(KeyTables, OnlyTheEightExactStateNamesAreStates) {
    const std::vector<std::pair<std::string, SurfaceState>> names{
        {"dormant", SurfaceState::dormant},   {"hint", SurfaceState::hint},   {"listening", SurfaceState::listening},
        {"thinking", SurfaceState::thinking}, {"reply", SurfaceState::reply}, {"error", SurfaceState::error},
        {"notice", SurfaceState::notice},     {"notif", SurfaceState::notif},
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(surfaceStateFromRaw(names[i].first), names[i].second) << names[i].first;
        EXPECT_EQ(rawValue(names[i].second), names[i].first);
        // The enum value has to equal the position in this list, from dormant at 0 to notif at 7.
        // Inserting or moving a state therefore fails here even when the names still convert both
        // ways.
        EXPECT_EQ(static_cast<std::size_t>(names[i].second), i) << "declared in wire order";
    }
    // Parsing folds no case, trims no blanks and takes no prefix: "Reply", "reply " and "replyx"
    // are all refused.
    for (const char* other : {"Reply", "REPLY", "reply ", " reply", "", "notification", "idle", "Dormant", "replyx"})
        EXPECT_EQ(surfaceStateFromRaw(other), std::nullopt) << '"' << other << '"';
    // The length 6 is given by hand because a string_view made from the literal alone would stop
    // at the NUL and see the valid name "reply".
    EXPECT_EQ(surfaceStateFromRaw(std::string_view("reply\0", 6)), std::nullopt) << "a trailing NUL";
}

// The surface handler that fits the key is asked first, and a selector goes to the responders only
// after it declines. Mode keys and submit have no responder to fall back on, so a refusal leaves
// them unhandled. Redo and cut have no surface handler and go to the responders at once.
TEST_F(KeyTables, EachKeyReachesTheSurfaceFirstAndTheRespondersOnlyWhenTheSurfaceDeclines) {
    struct Case {
        KeyCase key;
        // surfaceTakes names the one handler the surface accepts. asked and performed are compared
        // as whole lists, so an extra call or a changed order fails as surely as a missing one.
        std::string surfaceTakes;
        bool responderTakes;
        bool handled;
        std::vector<std::string> asked;
        std::vector<std::string> performed;
    };
    // In the case with nobody to undo, restore is asked once and declines, undo: is offered and
    // refused twice, and the key ends unhandled. In the redo case the surface would accept
    // restore, yet asked stays empty, which proves that Shift bypasses that handler.
    const std::vector<Case> cases{
        {{"Command-2 on a panel", cmd, "2"}, "mode 2", true, true, {"mode 2"}, {}},
        {{"Command-2 elsewhere", cmd, "2"}, "", true, false, {"mode 2"}, {}},
        {{"Command-Z restores the compose text", cmd, "z"}, "restore", true, true, {"restore"}, {}},
        {{"Command-Z falls to undo", cmd, "z"}, "", true, true, {"restore"}, {"undo:"}},
        {{"Command-Z with nobody to undo", cmd, "z"}, "", false, false, {"restore"}, {"undo:", "undo:"}},
        {{"Shift-Command-Z skips the restore", cmd | mod::shift, "z"}, "restore", true, true, {}, {"redo:"}},
        {{"Command-Return submits", cmd, "\r"}, "submit", true, true, {"submit"}, {}},
        {{"Command-Return with nothing to submit", cmd, "\r"}, "", true, false, {"submit"}, {}},
        {{"Command-V arms the compose field", cmd, "v"}, "paste", true, true, {"paste"}, {}},
        {{"Command-V falls to the responders", cmd, "v"}, "", true, true, {"paste"}, {"paste:"}},
        {{"Caps-Lock Command-C copies the thread", cmd | mod::capsLock, "C"}, "copy", true, true, {"copy"}, {}},
        {{"Command-C falls to the responders", cmd, "c"}, "", true, true, {"copy"}, {"copy:"}},
        {{"Command-A selects the thread", cmd, "a"}, "selectAll", true, true, {"selectAll"}, {}},
        {{"Command-X goes straight to the responders", cmd, "x"}, "copy", true, true, {}, {"cut:"}},
        {{"Shift-Command-C is no command", cmd | mod::shift, "c"}, "copy", true, false, {}, {}},
    };
    for (const auto& c : cases) {
        // Both answers must be in place before key(), which delivers the event and returns the
        // result in the same call.
        input.takes = c.surfaceTakes;
        responder->takes = c.responderTakes;
        EXPECT_EQ(key(c.key.modifiers, c.key.characters), c.handled) << c.key.name;
        EXPECT_EQ(input.asked, c.asked) << c.key.name;
        EXPECT_EQ(responder->performed, c.performed) << c.key.name;
    }
}

} // namespace
} // namespace notch
