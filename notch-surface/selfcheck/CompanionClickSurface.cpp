/*
 * Drives a real surface with the messages a host would send and records what it emits. The
 * constructor hooks the emitter, makes the surface and gives it geometry and companion tokens;
 * after that, show changes the view, and the lookups read the resulting layout or the recorded
 * events. Callers clear the record between a view and the action they test.
 */
#include "notch-surface/selfcheck/CompanionClickSurface.h"

#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/Emit.h"

namespace notch::selfcheck {

CompanionClickSurface::CompanionClickSurface(FixtureMachine& machine, const CompanionFixtures& fixtures) {
    // The hook holds its own share of the list instead of a pointer to this object.
    auto list = captured_;
    // Set before the surface is made, so that events from its creation are recorded too.
    emitTap = [list](const platform::Json& event) { list->push_back(event); };
    surface_ = machine.makeSurface();
    const Geometry& g = fixtures.geometry;
    surface_->handle({{"t", "geometry"},
                      {"displayId", g.displayId},
                      {"notchX", g.notchX},
                      {"notchWidth", g.notchWidth},
                      {"notchHeight", g.notchHeight},
                      {"screen", {{"x", g.screen.x}, {"y", g.screen.y}, {"w", g.screen.width}, {"h", g.screen.height}}}});
    surface_->handle({{"t", "config"}, {"tokens", {{"design", "companion"}, {"reducedMotion", true}}}});
}

// emitTap is a single hook, so two of these objects must not be alive together: the later one
// takes the events, and whichever goes first ends the capture for both.
CompanionClickSurface::~CompanionClickSurface() { emitTap = nullptr; }

void CompanionClickSurface::show(const std::string& state, const platform::Json& payload, const std::string& turn) {
    surface_->handle({{"t", "view"}, {"epoch", 1}, {"turnId", turn}, {"seq", nextSeq()}, {"state", state}, {"payload", payload}});
    surface_->jumpToTarget();
}

std::optional<platform::Point> CompanionClickSurface::center(const std::string& key) const {
    auto rect = surface_->snapshot().layout.control(key);
    if (!rect) return std::nullopt;
    return rect->center();
}

bool CompanionClickSurface::targets(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    for (const auto& [key, target] : pairs) {
        auto at = center(key);
        // A control missing from the layout counts as a failure, not as a pair to skip.
        if (!at || surface_->companionTarget(*at) != std::optional<std::string>(target)) return false;
    }
    return true;
}

bool CompanionClickSurface::capturedWith(const platform::Json& entries) const {
    for (const auto& event : *captured_) {
        // Extra entries in an event are ignored, and the entries may not be spread over several
        // events. Empty `entries` match any object event.
        bool all = event.is_object();
        for (auto it = entries.begin(); all && it != entries.end(); ++it)
            all = event.contains(it.key()) && event.at(it.key()) == it.value();
        if (all) return true;
    }
    return false;
}

} // namespace notch::selfcheck
