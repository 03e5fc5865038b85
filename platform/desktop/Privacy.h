#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::desktop {

class Desktop;
class Descriptor;

// The answer to a calendar or reminders access request.
struct AccessAnswer {
    bool granted = false;
    std::optional<std::string> error; // the request's error description
};

// The privacy permissions of the simulated desktop, by key: "accessibility",
// "screenRecording", "inputMonitoring" ("granted" or "denied"), "calendars",
// "reminders" ("full", "writeOnly", "denied", "restricted", "notDetermined"),
// "contacts" ("authorized", "denied", "restricted", "notDetermined") and
// "automation:<bundle id>" ("granted", "denied", "notDetermined" or a status number).
class Privacy {
public:
    explicit Privacy(Desktop& desktop) : desktop_(desktop) {}

    std::string status(const std::string& key) const;
    // Asks the person. The description's answer for the key, when it has one, becomes
    // the status and is returned; without one the question stays unanswered (none).
    std::optional<std::string> ask(const std::string& key);

    // Whether the caller may send Apple events to the application `target` addresses
    // (any event): 0, -1743 refused, -1744 not decided, -600 not running, or the
    // status the description gives. It takes the description's delay, and waits while
    // a question about that application is open, as macOS holds it. With
    // `askUserIfNeeded` an undecided application puts the question to the person and
    // the call lasts until the description's answer arrives (for ever without one).
    std::int32_t automationPermission(const Descriptor& target, bool askUserIfNeeded);

    // The authorization status of "calendars" or "reminders" as EventKit numbers it:
    // 0 not determined, 1 restricted, 2 denied, 3 full access, 4 write only. Takes the
    // description's delay.
    int authorizationStatus(const std::string& kind);
    // Asks for full access. A status already decided answers at once (granted when
    // full); otherwise the question lasts until the description's answer arrives (for
    // ever without one), whose word becomes the status. None when the desktop ends
    // first.
    std::optional<AccessAnswer> requestAccess(const std::string& kind);

private:
    Desktop& desktop_;
};

} // namespace platform::desktop
