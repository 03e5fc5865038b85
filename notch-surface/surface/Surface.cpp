#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/Emit.h"

// The operations that only name their work are filled by the layout engine, the
// transitions, the controls and the input handling as those parts arrive; until
// then they keep the surface's state consistent and draw nothing.

namespace notch {

void Surface::start() {
    companion_.companionMenuReachUnknown = true;
}

void Surface::emitTyped(const std::string& type, const platform::Json& extra) {
    platform::Json event = platform::Json::object();
    event["t"] = type;
    if (gate_.epoch) event["epoch"] = *gate_.epoch;
    if (!gate_.turnId.empty()) event["turnId"] = gate_.turnId;
    if (extra.is_object()) {
        for (const auto& [key, value] : extra.items()) event[key] = value;
    }
    emit(event);
}

} // namespace notch
