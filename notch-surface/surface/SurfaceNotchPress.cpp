// A press on the notch, tracked until its release: a click where it started,
// or a drag that peels the notch away and reports the pointer to the host.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/ui/WindowServer.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace notch {
namespace {

double oneDecimal(double value) { return std::round(value * 10) / 10; }

// Every mouse event a press monitor sees, while the trace is asked for; read
// again for each event so it can be turned on in a running surface's
// environment by a debugger.
void tracePressEvent(const char* source, const platform::Event& event) {
    if (std::getenv("VESK_NOTCH_TRACE") == nullptr) return;
    emitLog(std::string("press ") + source + " " + std::to_string(static_cast<int>(event.type)));
}

} // namespace

bool Surface::pressCanPeel(SurfaceState state, bool islandRestVisible, bool onTalk, int clickCount) {
    if (clickCount != 1 || !onTalk) return false;
    return state == SurfaceState::hint || (state == SurfaceState::dormant && islandRestVisible);
}

bool Surface::pressBecameDrag(double dx, double dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    return std::hypot(dx, dy) >= notchDragThreshold;
}

bool Surface::pressEndClicks(bool released, bool dragging, bool cancelled) { return released && !dragging && !cancelled; }

bool Surface::pressWatchdogFires(bool buttonUp, double sinceStart) { return buttonUp && sinceStart >= pressWatchdogGrace; }

platform::Point Surface::topLeftScreenPoint(platform::Point point, double primaryHeight) {
    return {point.x, primaryHeight - point.y};
}

platform::Json Surface::screenXY(platform::Point bottomLeft) const {
    auto screens = application_.screens();
    platform::Point p = topLeftScreenPoint(bottomLeft, screens.empty() ? 0 : screens.front().frame.height);
    return {{"x", oneDecimal(p.x)}, {"y", oneDecimal(p.y)}};
}

void Surface::emitNotchDrag(const std::string& type, platform::Point bottomLeft) {
    if (runMode != RunMode::normal) return;
    emitTyped(type, screenXY(bottomLeft));
}

void Surface::installNotchPressMonitors() {
    if (runMode != RunMode::normal || !pointerTrack_.notchPressMonitors.empty()) return;
    auto& monitors = application_.eventMonitors();
    std::weak_ptr<Surface*> weak = self_;
    auto mouse = [weak](const char* source) {
        return [weak, source](const platform::Event& event) {
            tracePressEvent(source, event);
            auto self = weak.lock();
            if (!self) return;
            if (event.type == platform::EventType::leftMouseUp) {
                (*self)->endNotchPress(true);
            } else {
                (*self)->notchPressDragged();
            }
        };
    };
    auto key = [weak](const platform::Event& event) {
        auto self = weak.lock();
        if (self && event.keyCode == escapeKeyCode) (*self)->cancelNotchPress();
    };
    // The local monitors only look: every event goes on to the window unchanged.
    auto passing = [](std::function<void(const platform::Event&)> handler) {
        return [handler = std::move(handler)](const platform::Event& event) -> std::optional<platform::Event> {
            handler(event);
            return event;
        };
    };
    const auto mouseMask = platform::EventMask::leftMouseUp | platform::EventMask::leftMouseDragged;
    auto& tokens = pointerTrack_.notchPressMonitors;
    tokens.push_back(monitors.addGlobalMonitor(mouseMask, mouse("global")));
    tokens.push_back(monitors.addLocalMonitor(mouseMask, passing(mouse("local"))));
    tokens.push_back(monitors.addGlobalMonitor(platform::EventMask::keyDown, key));
    tokens.push_back(monitors.addLocalMonitor(platform::EventMask::keyDown, passing(key)));
}

void Surface::removeNotchPressMonitors() {
    auto& monitors = application_.eventMonitors();
    for (auto token : pointerTrack_.notchPressMonitors) monitors.removeMonitor(token);
    pointerTrack_.notchPressMonitors.clear();
}

void Surface::notchPressDragged() {
    auto& press = pointerTrack_.notchPress;
    if (!press || press->cancelled) return;
    platform::Point at = application_.windowServer().mouseLocation();
    double now = loop_.clock().mediaTime();
    if (!press->dragging) {
        if (!pressBecameDrag(at.x - press->downScreen.x, at.y - press->downScreen.y)) return;
        press->dragging = true;
        press->lastEmit = now;
        emitNotchDrag("notchDragBegin", at);
        return;
    }
    if (now - press->lastEmit >= notchDragInterval) {
        press->lastEmit = now;
        emitNotchDrag("notchDrag", at);
        return;
    }
    if (press->pendingFlush) return;
    press->pendingFlush = true;
    // One late event carries the newest position, so a fast drag never ends short of the pointer.
    loop_.postAfter(notchDragInterval, weakly([](Surface& s) {
                        auto& tracked = s.pointerTrack_.notchPress;
                        if (!tracked || !tracked->dragging || tracked->cancelled) return;
                        tracked->lastEmit = s.loop_.clock().mediaTime();
                        tracked->pendingFlush = false;
                        s.emitNotchDrag("notchDrag", s.application_.windowServer().mouseLocation());
                    }));
}

void Surface::endNotchPress(bool released) {
    if (!pointerTrack_.notchPress) return;
    NotchPress press = *pointerTrack_.notchPress;
    pointerTrack_.notchPress.reset();
    removeNotchPressMonitors();
    if (pressEndClicks(released, press.dragging, press.cancelled)) viewClicked(press.downView, press.clickCount);
    if (press.dragging && !press.cancelled) emitNotchDrag("notchDragEnd", application_.windowServer().mouseLocation());
    syncCursor();
}

void Surface::cancelNotchPress() {
    auto& press = pointerTrack_.notchPress;
    if (!press || press->cancelled) return;
    press->cancelled = true;
    if (press->dragging) emitTyped("notchDragCancel", platform::Json::object());
}

} // namespace notch
