#include "platform/desktop/Privacy.h"

#include "platform/desktop/Desktop.h"

namespace platform::desktop {

namespace {

const std::string automationPrefix = "automation:";

std::string statusLocked(const Permissions& permissions, const std::string& key) {
    auto flag = [](bool granted) { return std::string(granted ? "granted" : "denied"); };
    if (key == "accessibility") return flag(permissions.accessibility);
    if (key == "screenRecording") return flag(permissions.screenRecording);
    if (key == "inputMonitoring") return flag(permissions.inputMonitoring);
    if (key == "calendars") return permissions.calendars;
    if (key == "reminders") return permissions.reminders;
    if (key == "contacts") return permissions.contacts;
    if (key.rfind(automationPrefix, 0) == 0) {
        auto found = permissions.automation.find(key.substr(automationPrefix.size()));
        return found == permissions.automation.end() ? "notDetermined" : found->second;
    }
    return "denied";
}

void apply(Permissions& permissions, const std::string& key, const std::string& status) {
    bool granted = status == "granted";
    if (key == "accessibility")
        permissions.accessibility = granted;
    else if (key == "screenRecording")
        permissions.screenRecording = granted;
    else if (key == "inputMonitoring")
        permissions.inputMonitoring = granted;
    else if (key == "calendars")
        permissions.calendars = status;
    else if (key == "reminders")
        permissions.reminders = status;
    else if (key == "contacts")
        permissions.contacts = status;
    else if (key.rfind(automationPrefix, 0) == 0)
        permissions.automation[key.substr(automationPrefix.size())] = status;
}

} // namespace

std::string Privacy::status(const std::string& key) const {
    return desktop_.read([&](const DesktopModel& model) { return statusLocked(model.permissions, key); });
}

std::optional<std::string> Privacy::ask(const std::string& key) {
    return desktop_.change([&](DesktopModel& model) -> std::optional<std::string> {
        auto answer = model.permissions.answers.find(key);
        if (answer == model.permissions.answers.end()) return std::nullopt;
        apply(model.permissions, key, answer->second);
        return statusLocked(model.permissions, key);
    });
}

} // namespace platform::desktop
