#pragma once

#include "hands-executor/protocol/Geometry.h"
#include "hands-executor/ax/OwnWindowGuard.h"
#include "hands-executor/ax/TabGuard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The guards that run before an event is posted: on the window under a point, on an
// application's key windows and on whatever holds the keyboard focus. Each returns
// normally (`waited` when a tab wait may have changed the window, so the caller
// checks again) or throws before anything is done.
namespace hands {

// What lies under a point: its process and, when the accessibility answered, the element.
struct Hit {
    std::int32_t pid = 0;
    std::optional<Element> element;
};

struct KeyWindow {
    Element window;
    std::string source; // "focused", "main", "focused+main" or "frontmost"
};

struct KeyWindowsCheck {
    bool waited = false;
    std::string windows; // the sources joined with ",", "none" or "not-a-browser"
};

std::optional<Hit> hitAtPoint(OwnWindowGuard& guard, Point point);
// The window that holds the element (itself when it is one), or none.
std::optional<Element> windowHolding(OwnWindowGuard& guard, Element element);
// The first window of the application whose frame holds the point.
std::optional<Element> appWindow(OwnWindowGuard& guard, std::int32_t pid, Point point);
// Whether one of the assistant's own windows covers the point at any depth; this
// executor's own windows do not count.
bool veskWindowSpans(OwnWindowGuard& guard, Point point);
// Whether the element lies inside a web area that shows one of the web app's origins.
bool elementInVeskPage(OwnWindowGuard& guard, Element element);

std::vector<KeyWindow> keyWindowsWithSources(OwnWindowGuard& guard, Element application);
std::vector<Element> keyWindows(OwnWindowGuard& guard, Element application);

bool refuseVesk(OwnWindowGuard& guard, std::int32_t pid, bool rereadIfEmpty, const WindowSupplier& window);
KeyWindowsCheck refuseVeskKeyWindows(OwnWindowGuard& guard, std::int32_t pid, Element application);
bool refuseVeskWindow(OwnWindowGuard& guard, Point point);
// As refuseVeskWindow, after a short settle when an own window covers the point.
bool refuseVeskWindowUnderPointer(OwnWindowGuard& guard, Point point);
// Writes one "keys-target: " line to the diagnostic per pass.
void refuseVeskKeyboardTarget(OwnWindowGuard& guard);

} // namespace hands
