#pragma once

#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include "platform/gfx/Path.h"
#include "platform/ui/WindowServer.h"

#include <string>
#include <vector>

namespace notch::testing {

// A started surface whose pointer the test puts anywhere over a shape it paints.
class PointerFixture : public ControlsFixture {
public:
    PointerFixture() { surface.start(); }

    NotchView& notchView() { return SurfaceLabAccess::view(surface); }

    // Puts the global pointer over a point of the notch view.
    void pointAt(platform::Point inView) {
        const auto& frame = surface.window().frame();
        auto inWindow = notchView().convertTo(inView, nullptr);
        rig.server.setMouseLocation({frame.x + inWindow.x, frame.y + inWindow.y});
    }

    // Paints a plain rectangle of surface, so every point inside it is painted.
    void paint(const platform::Rect& shape, double alpha = 1) {
        notchView().surfaceAlpha = alpha;
        platform::Path path;
        path.addRect(shape);
        notchView().shapePath = path;
    }

    std::vector<platform::Json> typed(const std::string& type) const {
        std::vector<platform::Json> out;
        for (const auto& object : sent) {
            if (object.value("t", "") == type) out.push_back(object);
        }
        return out;
    }

    std::vector<std::string> clickTargets() const {
        std::vector<std::string> out;
        for (const auto& click : clicks()) out.push_back(click.value("target", ""));
        return out;
    }
};

} // namespace notch::testing
