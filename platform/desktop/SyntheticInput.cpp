#include "platform/desktop/SyntheticInput.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/Geometry.h"

#include <algorithm>
#include <cmath>

namespace platform::desktop {

namespace {

bool movesPointer(int type) {
    return (type >= EventType::leftMouseDown && type <= EventType::rightMouseDragged) || (type >= 25 && type <= 27);
}

// A coordinate within the bounds the desktop keeps (none becomes 0), so that an event
// posted far off every display still leaves a state file that loads.
double kept(double coordinate) {
    if (std::isnan(coordinate)) return 0;
    return std::clamp(coordinate, -maxCoordinate, maxCoordinate);
}

} // namespace

void SyntheticInput::post(const InputEvent& event) {
    InputEvent posted = event;
    posted.location = {kept(event.location.x), kept(event.location.y)};
    desktop_.change([&](DesktopModel& model) {
        if (movesPointer(posted.type)) model.pointer = posted.location;
        appendRecent(model.events, std::move(posted));
    });
}

std::vector<InputEvent> SyntheticInput::events() const {
    return desktop_.read([](const DesktopModel& model) { return model.events; });
}

void SyntheticInput::clear() {
    desktop_.change([](DesktopModel& model) { model.events.clear(); });
}

} // namespace platform::desktop
