#pragma once

#include "hands-executor/scripts/ScriptEngine.h"
#include "platform/core/Clock.h"
#include "platform/desktop/Desktop.h"

#include <memory>
#include <string>
#include <vector>

// A desktop whose four scriptable apps run and allow control, on a manual clock, with
// an engine on it; and a compact text of a handler's answer for exact comparisons.
struct ScriptedDesk {
    explicit ScriptedDesk(platform::desktop::DesktopModel model = base());

    static platform::desktop::DesktopModel base();

    // Runs an app's handler inside an open gate run with a minute left.
    platform::desktop::HandlerCall call(hands::HandsScripts::App app, const std::string& handler,
                                        const std::vector<platform::desktop::Descriptor>& arguments);
    // The answer as text, or "error <number>".
    std::string answer(hands::HandsScripts::App app, const std::string& handler,
                       const std::vector<platform::desktop::Descriptor>& arguments);
    std::vector<std::string> eventCodes() const; // "core/getd", ... of every delivered event

    platform::ManualClock clock{1714555800, 100};
    std::unique_ptr<platform::desktop::Desktop> desktop;
    std::unique_ptr<hands::HandsScripts::Engine> engine;
    hands::HandsScripts::Record record;
};

// {"a", missing, true, 2024-05-01T09:30:00Z, {…}}: texts quoted, dates in UTC.
std::string shown(const platform::desktop::Descriptor& value);
