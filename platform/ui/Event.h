#pragma once

#include "platform/gfx/Rect.h"

#include <cstdint>
#include <string>

namespace platform {

class View;
class Window;

// Event types with the window system's raw values.
enum class EventType {
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    mouseEntered = 8,
    mouseExited = 9,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    periodic = 16,
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
};

// Masks of event types for monitors: bit n stands for the type of raw value n.
namespace EventMask {
constexpr std::uint64_t of(EventType type) { return std::uint64_t{1} << static_cast<int>(type); }
constexpr std::uint64_t leftMouseDown = of(EventType::leftMouseDown);
constexpr std::uint64_t leftMouseUp = of(EventType::leftMouseUp);
constexpr std::uint64_t rightMouseDown = of(EventType::rightMouseDown);
constexpr std::uint64_t rightMouseUp = of(EventType::rightMouseUp);
constexpr std::uint64_t mouseMoved = of(EventType::mouseMoved);
constexpr std::uint64_t leftMouseDragged = of(EventType::leftMouseDragged);
constexpr std::uint64_t rightMouseDragged = of(EventType::rightMouseDragged);
constexpr std::uint64_t mouseEntered = of(EventType::mouseEntered);
constexpr std::uint64_t mouseExited = of(EventType::mouseExited);
constexpr std::uint64_t keyDown = of(EventType::keyDown);
constexpr std::uint64_t keyUp = of(EventType::keyUp);
constexpr std::uint64_t flagsChanged = of(EventType::flagsChanged);
constexpr std::uint64_t periodic = of(EventType::periodic);
constexpr std::uint64_t scrollWheel = of(EventType::scrollWheel);
constexpr std::uint64_t any = ~std::uint64_t{0};
} // namespace EventMask

namespace ModifierFlags {
constexpr unsigned capsLock = 1u << 16;
constexpr unsigned shift = 1u << 17;
constexpr unsigned control = 1u << 18;
constexpr unsigned option = 1u << 19;
constexpr unsigned command = 1u << 20;
constexpr unsigned numericPad = 1u << 21;
constexpr unsigned function = 1u << 23;
// The bits that tell one key combination from another.
constexpr unsigned deviceIndependent = 0xFFFF0000u;
} // namespace ModifierFlags

// Hardware key codes of a US keyboard.
namespace KeyCode {
constexpr int a = 0;
constexpr int z = 6;
constexpr int x = 7;
constexpr int c = 8;
constexpr int v = 9;
constexpr int returnKey = 36;
constexpr int tab = 48;
constexpr int space = 49;
constexpr int deleteBackward = 51;
constexpr int escape = 53;
constexpr int keypadEnter = 76;
constexpr int home = 115;
constexpr int end = 119;
constexpr int deleteForward = 117;
constexpr int leftArrow = 123;
constexpr int rightArrow = 124;
constexpr int downArrow = 125;
constexpr int upArrow = 126;
} // namespace KeyCode

// The phase bits of a scroll gesture.
namespace ScrollPhase {
constexpr unsigned none = 0;
constexpr unsigned began = 1;
constexpr unsigned stationary = 2;
constexpr unsigned changed = 4;
constexpr unsigned ended = 8;
constexpr unsigned cancelled = 16;
constexpr unsigned mayBegin = 32;
} // namespace ScrollPhase

// One input event. The location is in the window's coordinates (origin at the
// bottom left, y up), or in global screen coordinates when there is no window.
struct Event {
    EventType type = EventType::mouseMoved;
    Point locationInWindow{};
    Window* window = nullptr;
    unsigned modifierFlags = 0;
    // Seconds since an arbitrary start, as the clock that made the event counts.
    double timestamp = 0;

    // Mouse.
    int clickCount = 0;
    int buttonNumber = 0;

    // Keys. `characters` is the text the key makes with its modifiers;
    // `charactersIgnoringModifiers` the text without them (Shift aside).
    int keyCode = 0;
    std::string characters;
    std::string charactersIgnoringModifiers;
    bool isARepeat = false;

    // Scroll wheel and trackpad.
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
    bool hasPreciseScrollingDeltas = false;
    unsigned phase = ScrollPhase::none;
    unsigned momentumPhase = ScrollPhase::none;

    bool has(unsigned modifier) const { return (modifierFlags & modifier) != 0; }
    bool isMouse() const;
    bool isKey() const { return type == EventType::keyDown || type == EventType::keyUp; }
    // The location in a view's coordinates (the window's when `view` is null).
    Point locationIn(const View* view) const;

    static Event mouse(EventType type, Point location, Window* window, int clickCount = 1, unsigned modifiers = 0,
                       double timestamp = 0);
    static Event key(EventType type, int keyCode, std::string characters, std::string charactersIgnoringModifiers,
                     unsigned modifiers = 0, Window* window = nullptr, double timestamp = 0);
    static Event scroll(Point location, Window* window, double deltaX, double deltaY, unsigned phase = ScrollPhase::none,
                        unsigned momentumPhase = ScrollPhase::none, double timestamp = 0);
};

} // namespace platform
