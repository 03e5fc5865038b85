#pragma once

#include "platform/core/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace platform::testing {

// A borderless window that may take key focus, as the surface's window does.
class KeyWindow : public Window {
public:
    using Window::Window;
    bool canBecomeKeyWindow() const override { return true; }
};

// An application with one key window of 400 × 300 whose content view fills it.
class InputFixture : public ::testing::Test {
protected:
    ManualClock clock;
    desktop::Desktop machine;
    WindowServer server{machine};
    Workspace workspace{machine};
    Application app{server, workspace, clock, 4242};
    KeyWindow window{app, {100, 100, 400, 300}};
    std::shared_ptr<View> content = std::make_shared<View>();

    void SetUp() override {
        window.setContentView(content);
        app.activate();
        window.makeKeyAndOrderFront();
    }

    // A key press through the application, as the system would deliver it.
    void press(int keyCode, std::string characters, unsigned modifiers = 0) {
        std::string ignoring = characters;
        app.sendEvent(Event::key(EventType::keyDown, keyCode, std::move(characters), std::move(ignoring), modifiers, &window));
    }
    void type(const std::string& text) {
        for (char c : text) press(0, std::string(1, c));
    }
    // A point given in the content view's coordinates (y down) as a window location.
    Point inWindow(Point p) const { return {p.x, window.frame().height - p.y}; }
    void click(Point p, int clickCount = 1, unsigned modifiers = 0) {
        app.sendEvent(Event::mouse(EventType::leftMouseDown, inWindow(p), &window, clickCount, modifiers));
        app.sendEvent(Event::mouse(EventType::leftMouseUp, inWindow(p), &window, clickCount, modifiers));
    }
};

} // namespace platform::testing
