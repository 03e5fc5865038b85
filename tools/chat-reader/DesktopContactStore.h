#pragma once

#include "tools/chat-reader/ContactStore.h"

#include <optional>
#include <string>

namespace platform::desktop {
class Desktop;
}

namespace tools {

// The contacts of the simulated desktop, behind the person's contacts permission.
class DesktopContactStore final : public ContactStore {
public:
    explicit DesktopContactStore(platform::desktop::Desktop& desktop) : desktop_(desktop) {}

    int authorizationStatus() override;
    // The desktop answers at once when the person's answer is described; otherwise
    // the question stays open and the wait runs its full time.
    bool requestAccess(std::chrono::seconds timeout) override;
    bool enumerateContacts(const std::function<void(const StoreContact&)>& visit) override;

    // The region the desktop's locale gives, when it names one.
    std::optional<std::string> region() const;

private:
    platform::desktop::Desktop& desktop_;
};

} // namespace tools
