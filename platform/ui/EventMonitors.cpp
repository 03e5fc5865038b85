#include "platform/ui/EventMonitors.h"

#include <algorithm>

namespace platform {

EventMonitors::Token EventMonitors::addLocalMonitor(std::uint64_t mask, LocalHandler handler) {
    monitors_.push_back({++lastToken_, mask, false, std::move(handler), {}});
    return lastToken_;
}

EventMonitors::Token EventMonitors::addGlobalMonitor(std::uint64_t mask, GlobalHandler handler) {
    monitors_.push_back({++lastToken_, mask, true, {}, std::move(handler)});
    return lastToken_;
}

void EventMonitors::removeMonitor(Token token) {
    std::erase_if(monitors_, [token](const Monitor& m) { return m.token == token; });
}

bool EventMonitors::present(Token token) const {
    return std::any_of(monitors_.begin(), monitors_.end(), [token](const Monitor& m) { return m.token == token; });
}

std::optional<Event> EventMonitors::runLocal(const Event& event) {
    std::optional<Event> current = event;
    auto snapshot = monitors_;
    for (const auto& m : snapshot) {
        if (m.isGlobal || !(m.mask & EventMask::of(current->type)) || !present(m.token) || !m.onLocal) continue;
        current = m.onLocal(*current);
        if (!current) return std::nullopt;
    }
    return current;
}

void EventMonitors::runGlobal(const Event& event) {
    auto snapshot = monitors_;
    for (const auto& m : snapshot) {
        if (!m.isGlobal || !(m.mask & EventMask::of(event.type)) || !present(m.token) || !m.onGlobal) continue;
        m.onGlobal(event);
    }
}

} // namespace platform
