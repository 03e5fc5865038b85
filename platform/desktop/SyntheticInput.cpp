#include "platform/desktop/SyntheticInput.h"

#include "platform/desktop/Desktop.h"

namespace platform::desktop {

namespace {

bool movesPointer(int type) {
    return (type >= EventType::leftMouseDown && type <= EventType::rightMouseDragged) || (type >= 25 && type <= 27);
}

} // namespace

void SyntheticInput::post(const InputEvent& event) {
    desktop_.change([&](DesktopModel& model) {
        appendRecent(model.events, event);
        if (movesPointer(event.type)) model.pointer = event.location;
    });
}

std::vector<InputEvent> SyntheticInput::events() const {
    return desktop_.read([](const DesktopModel& model) { return model.events; });
}

void SyntheticInput::clear() {
    desktop_.change([](DesktopModel& model) { model.events.clear(); });
}

} // namespace platform::desktop
