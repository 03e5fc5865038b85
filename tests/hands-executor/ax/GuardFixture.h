#pragma once

#include "hands-executor/ax/OwnWindowGuard.h"
#include "platform/core/Json.h"
#include "tests/platform/desktop/DesktopFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vesk::test {

// The executor as the guard tests see it: pid 4242, started by the host (pid 77,
// "com.vesk.host"), shipped in /Applications/Vesk.app, with the web app at
// https://app.vesk.example.
inline constexpr std::int32_t executorPid = 4242;
inline constexpr std::int32_t hostPid = 77;

// A desktop on a manual clock: the host's window at the top left, a Chrome window,
// a Firefox window (its tree built only when woken) and a frontmost editor. Tests
// change the description before the guard is made.
inline platform::Json guardDesktop() {
    return platform::Json::parse(R"({
      "screens": [{"id": 1, "frame": {"x": 0, "y": 0, "width": 1512, "height": 982}}],
      "permissions": {"accessibility": true},
      "apps": [
        {"pid": 77, "name": "Vesk", "bundleId": "com.vesk.host", "path": "/Applications/Vesk.app",
         "windows": [{"number": 401, "bounds": {"x": 0, "y": 0, "width": 300, "height": 300},
                      "element": {"id": "host-window", "children": [
                        {"id": "approve", "role": "AXButton", "title": "Approve", "frame": {"x": 10, "y": 10, "width": 80, "height": 24}}]}}]},
        {"pid": 20, "name": "Chrome", "bundleId": "com.google.Chrome", "launchDate": 1765900000,
         "windows": [{"number": 402, "bounds": {"x": 400, "y": 0, "width": 400, "height": 400},
                      "element": {"id": "chrome-window", "children": [
                        {"id": "chrome-page", "role": "AXWebArea", "url": "https://app.vesk.example/chat",
                         "frame": {"x": 400, "y": 40, "width": 400, "height": 360},
                         "children": [{"id": "chrome-send", "role": "AXButton", "title": "Send", "frame": {"x": 410, "y": 50, "width": 60, "height": 24}}]}]}}]},
        {"pid": 30, "name": "Firefox", "bundleId": "org.mozilla.firefox", "launchDate": 1765900000, "treeNeedsWake": true,
         "windows": [{"number": 403, "bounds": {"x": 900, "y": 0, "width": 400, "height": 400},
                      "element": {"id": "firefox-window", "children": [
                        {"id": "firefox-page", "role": "AXWebArea", "url": "https://app.vesk.example/",
                         "frame": {"x": 900, "y": 40, "width": 400, "height": 360}}]}}]},
        {"pid": 40, "name": "Editor", "bundleId": "com.example.editor", "frontmost": true,
         "windows": [{"number": 404, "bounds": {"x": 0, "y": 500, "width": 400, "height": 400},
                      "element": {"id": "editor-window", "children": [
                        {"id": "editor-text", "role": "AXTextArea", "value": "notes", "frame": {"x": 0, "y": 540, "width": 400, "height": 360}}]}}]}
      ],
      "windowOrder": [404, 401, 402, 403]
    })");
}

// One guard over one described desktop, with its own main loop (run on the test's
// thread) and generation; the keyboard guard's lines are collected.
struct GuardFixture {
    explicit GuardFixture(const platform::Json& description, std::vector<std::string> origins = {"https://app.vesk.example"})
        : desktop(desktopFrom(description.dump(), steppedTime())), loop(clock),
          guard(new hands::OwnWindowGuard{*desktop,
                                          loop,
                                          cancellation,
                                          identity(),
                                          parsed(origins),
                                          [this](const std::string& line) { lines.push_back(line); },
                                          {},
                                          {}}) {
        hands::resetVeskTabWait(*guard, cancellation.current());
    }

    static hands::VeskIdentity identity() {
        return {executorPid, hostPid, {"com.vesk.host"}, {"/Applications/Vesk.app/", "/opt/vesk/bin/"}};
    }
    static std::vector<hands::VeskOrigin> parsed(const std::vector<std::string>& origins) {
        std::vector<hands::VeskOrigin> out;
        for (const auto& text : origins) out.push_back(*hands::VeskOrigin::from(text));
        return out;
    }

    // The manual clock, stepped by every wait on the desktop; `onWait` runs after each step.
    platform::desktop::DesktopTime steppedTime() {
        return {&clock,
                [this](double seconds) {
                    clock.advance(seconds);
                    if (onWait) onWait();
                },
                false};
    }

    platform::desktop::Element element(std::int32_t pid, const std::string& name) { return named(*desktop, pid, name); }
    double elapsedMs() const { return clock.uptime() * 1000 - startMs; }

    platform::ManualClock clock{1.7e9, 100};
    double startMs = 100000;
    hands::Cancellation cancellation;
    std::function<void()> onWait;
    std::unique_ptr<platform::desktop::Desktop> desktop;
    platform::RunLoop loop;
    std::unique_ptr<hands::OwnWindowGuard> guard;
    std::vector<std::string> lines;
};

} // namespace vesk::test
