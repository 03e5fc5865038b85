#pragma once

#include "platform/ui/Event.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// The event monitors of an application. A local monitor sees this process's
// events before they are delivered and may change or swallow them; a global
// monitor sees copies of other applications' events and cannot change them.
// Here other applications' events come only from whoever injects them (a test
// or a backend). Monitors run in the order they were added; one may add or
// remove monitors (itself included) while running.
class EventMonitors {
public:
    using Token = std::uint64_t;
    // Returns the event to deliver (changed or not), or none to swallow it.
    using LocalHandler = std::function<std::optional<Event>(const Event&)>;
    using GlobalHandler = std::function<void(const Event&)>;

    Token addLocalMonitor(std::uint64_t mask, LocalHandler handler);
    Token addGlobalMonitor(std::uint64_t mask, GlobalHandler handler);
    void removeMonitor(Token token);
    std::size_t count() const { return monitors_.size(); }

    std::optional<Event> runLocal(const Event& event);
    void runGlobal(const Event& event);

private:
    struct Monitor {
        Token token;
        std::uint64_t mask;
        bool isGlobal;
        LocalHandler onLocal;
        GlobalHandler onGlobal;
    };
    bool present(Token token) const;

    std::vector<Monitor> monitors_;
    Token lastToken_ = 0;
};

} // namespace platform
