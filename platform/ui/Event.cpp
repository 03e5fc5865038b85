#include "platform/ui/Event.h"

#include "platform/ui/View.h"

namespace platform {

bool Event::isMouse() const {
    switch (type) {
    case EventType::keyDown:
    case EventType::keyUp:
    case EventType::flagsChanged:
    case EventType::periodic: return false;
    default: return true;
    }
}

Point Event::locationIn(const View* view) const { return view ? view->convertFrom(locationInWindow, nullptr) : locationInWindow; }

Event Event::mouse(EventType type, Point location, Window* window, int clickCount, unsigned modifiers, double timestamp) {
    Event e;
    e.type = type;
    e.locationInWindow = location;
    e.window = window;
    e.clickCount = clickCount;
    e.modifierFlags = modifiers;
    e.timestamp = timestamp;
    return e;
}

Event Event::key(EventType type, int keyCode, std::string characters, std::string charactersIgnoringModifiers, unsigned modifiers,
                 Window* window, double timestamp) {
    Event e;
    e.type = type;
    e.keyCode = keyCode;
    e.characters = std::move(characters);
    e.charactersIgnoringModifiers = std::move(charactersIgnoringModifiers);
    e.modifierFlags = modifiers;
    e.window = window;
    e.timestamp = timestamp;
    return e;
}

Event Event::scroll(Point location, Window* window, double deltaX, double deltaY, unsigned phase, unsigned momentumPhase,
                    double timestamp) {
    Event e;
    e.type = EventType::scrollWheel;
    e.locationInWindow = location;
    e.window = window;
    e.scrollingDeltaX = deltaX;
    e.scrollingDeltaY = deltaY;
    e.phase = phase;
    e.momentumPhase = momentumPhase;
    e.timestamp = timestamp;
    return e;
}

} // namespace platform
