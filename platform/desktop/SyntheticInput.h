#pragma once

#include "platform/desktop/DesktopModel.h"

#include <vector>

namespace platform::desktop {

class Desktop;

// Event type numbers of synthetic input, as the platform numbers them.
namespace EventType {
inline constexpr int leftMouseDown = 1;
inline constexpr int leftMouseUp = 2;
inline constexpr int rightMouseDown = 3;
inline constexpr int rightMouseUp = 4;
inline constexpr int mouseMoved = 5;
inline constexpr int leftMouseDragged = 6;
inline constexpr int rightMouseDragged = 7;
inline constexpr int keyDown = 10;
inline constexpr int keyUp = 11;
inline constexpr int flagsChanged = 12;
inline constexpr int scrollWheel = 22;
} // namespace EventType

// Synthetic mouse, key and scroll events. Every posted event is kept, in order, in
// the desktop's event log; mouse events move the pointer to their location.
class SyntheticInput {
public:
    explicit SyntheticInput(Desktop& desktop) : desktop_(desktop) {}

    void post(const InputEvent& event);
    std::vector<InputEvent> events() const;
    void clear();

private:
    Desktop& desktop_;
};

} // namespace platform::desktop
