#pragma once

#include "hands-executor/protocol/Geometry.h"
#include "tests/platform/desktop/DesktopFixture.h"

#include <optional>
#include <vector>

#include <string>

namespace vesk::test {

// A trusted desktop with one application (pid 9) whose one window holds `children`,
// a JSON array of element descriptions.
inline std::unique_ptr<platform::desktop::Desktop> windowWith(const std::string& children, platform::ManualClock& clock) {
    return desktopFrom(R"({"permissions": {"accessibility": true}, "apps": [{"pid": 9, "name": "App", "frontmost": true,
      "windows": [{"number": 1, "bounds": {"x": 0, "y": 0, "width": 500, "height": 400}, "element": {"id": "window", "children": )" +
                           children + "}}]}]}",
                       clock);
}

// Rectangles and points as their numbers, for comparing in expectations.
inline std::optional<std::vector<double>> numbers(const std::optional<hands::Rect>& r) {
    if (!r) return std::nullopt;
    return std::vector<double>{r->x, r->y, r->width, r->height};
}
inline std::optional<std::vector<double>> numbers(const std::optional<hands::Point>& p) {
    if (!p) return std::nullopt;
    return std::vector<double>{p->x, p->y};
}

} // namespace vesk::test
