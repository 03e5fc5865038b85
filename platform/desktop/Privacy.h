#pragma once

#include <optional>
#include <string>

namespace platform::desktop {

class Desktop;

// The privacy permissions of the simulated desktop, by key: "accessibility",
// "screenRecording", "inputMonitoring" ("granted" or "denied"), "calendars",
// "reminders" ("full", "writeOnly", "denied", "restricted", "notDetermined"),
// "contacts" ("authorized", "denied", "restricted", "notDetermined") and
// "automation:<bundle id>" ("granted", "denied", "notDetermined").
class Privacy {
public:
    explicit Privacy(Desktop& desktop) : desktop_(desktop) {}

    std::string status(const std::string& key) const;
    // Asks the person. The description's answer for the key, when it has one, becomes
    // the status and is returned; without one the question stays unanswered (none).
    std::optional<std::string> ask(const std::string& key);

private:
    Desktop& desktop_;
};

} // namespace platform::desktop
