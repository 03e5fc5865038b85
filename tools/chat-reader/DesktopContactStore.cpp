#include "tools/chat-reader/DesktopContactStore.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/Privacy.h"

#include <cstdio>

namespace tools {

namespace {

constexpr const char* contactsKey = "contacts";

int authorizationValue(const std::string& status) {
    if (status == "notDetermined") return 0;
    if (status == "restricted") return 1;
    if (status == "denied") return 2;
    if (status == "authorized") return 3;
    return -1;
}

} // namespace

int DesktopContactStore::authorizationStatus() { return authorizationValue(desktop_.privacy().status(contactsKey)); }

bool DesktopContactStore::requestAccess(std::chrono::seconds timeout) {
    auto answer = desktop_.privacy().ask(contactsKey);
    if (!answer) {
        desktop_.time().wait(static_cast<double>(timeout.count()));
        return false;
    }
    return *answer == "authorized";
}

bool DesktopContactStore::enumerateContacts(const std::function<void(const StoreContact&)>& visit) {
    const auto contacts = desktop_.read([](const platform::desktop::DesktopModel& model) { return model.contacts; });
    for (const auto& contact : contacts) {
        visit({contact.givenName, contact.familyName, contact.nickname, contact.organization, contact.phones, contact.emails});
    }
    return true;
}

std::optional<std::string> DesktopContactStore::region() const {
    auto region = desktop_.read([](const platform::desktop::DesktopModel& model) { return model.contactsRegion; });
    if (region.empty()) return std::nullopt;
    return region;
}

} // namespace tools
