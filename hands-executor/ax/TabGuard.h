#pragma once

#include "hands-executor/ax/OwnWindowGuard.h"
#include "platform/desktop/AXValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The browser tab guard: refuses a browser window that shows the assistant's web
// app, reading its page addresses within tight limits and waiting a bounded time
// for a tab that has not exposed its address yet.
namespace hands {

using platform::desktop::Element;

// One read of one window.
struct BrowserRead {
    std::vector<std::string> addresses; // page addresses in walk order
    int webAreas = 0;
    bool whole = false; // everything queued was seen and every read answered
};

using WindowSupplier = std::function<std::optional<Element>()>;

bool veskTabBrowser(const std::optional<std::string>& bundleId);
bool veskTabFirefox(const std::optional<std::string>& bundleId);

// A URL value's absolute text, or a non-empty string; otherwise none.
std::optional<std::string> pageAddress(const std::optional<platform::desktop::AXValue>& value);
// Whether the address names one of the web app's origins.
bool namesVeskOrigin(const OwnWindowGuard& guard, const std::string& address);

BrowserRead browserRead(OwnWindowGuard& guard, Element window, bool firefox);

// Gives `waited`: true when it woke Firefox or read the window again. Throws
// veskTabFailure() for a web-app tab and "cancelled" when the request is cancelled
// while it waits. `window` is asked afresh before every read.
bool refuseVeskTab(OwnWindowGuard& guard, std::int32_t pid, const std::optional<std::string>& bundleId, bool rereadIfEmpty,
                   const WindowSupplier& window);

void startVeskTabWait(OwnWindowGuard& guard);
bool veskTabOtherSettled(const OwnWindowGuard& guard, std::int32_t pid, const std::optional<Element>& window);

// "<pid>@<launch time>", so a reused pid gives a new key.
std::string firefoxProcessKey(const OwnWindowGuard& guard, std::int32_t pid);
// True when it tried a wake now; false when the process was woken already.
bool wakeFirefoxAccessibility(OwnWindowGuard& guard, std::int32_t pid);
void forgetFirefoxWake(OwnWindowGuard& guard, std::int32_t pid);

} // namespace hands
