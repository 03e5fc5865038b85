#pragma once

#include "notch-surface/view/NotchInput.h"
#include "platform/ui/Window.h"

#include <optional>
#include <string_view>

namespace notch {

// The surface's borderless window. It may become key only while the input code
// allows it, and it answers its key equivalents itself: the application has no
// main menu to decide them.
class NotchWindow : public platform::Window {
public:
    NotchWindow(platform::Application& application, const platform::Rect& contentRect, unsigned styleMask);

    bool canBecomeKeyWindow() const override { return allowKey; }
    bool performKeyEquivalent(const platform::Event& event) override;

    // The modifiers that make one editing combination differ from another.
    static constexpr unsigned editingModifierMask = platform::ModifierFlags::shift | platform::ModifierFlags::control |
                                                    platform::ModifierFlags::option | platform::ModifierFlags::command;
    static std::optional<int> companionModeKey(unsigned modifiers, std::string_view characters);
    static bool isComposeUndo(unsigned modifiers, std::string_view characters);
    static std::optional<std::string_view> undoRedoSelector(unsigned modifiers, std::string_view characters);
    static bool isCommandSubmit(unsigned modifiers, std::string_view characters);
    static std::optional<std::string_view> editingSelector(unsigned modifiers, std::string_view characters);

    bool allowKey = false;
    // The owning surface, which outlives its window; never owned from here.
    NotchInput* surface = nullptr;
};

} // namespace notch
