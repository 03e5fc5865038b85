#pragma once

#include "platform/gfx/Color.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>

namespace notch {

class Surface;

// The hairline at the top or bottom edge of a scroll view that shows while
// content is clipped there. The surface steps its level on the spring's frames.
class EdgeRuleView : public platform::View {
public:
    enum class Edge { top, bottom };

    explicit EdgeRuleView(const platform::Rect& frame = {}) : platform::View(frame) {}

    platform::View* hitTest(platform::Point) override { return nullptr; }

    // Decides whether the rule speaks from the watched scroll view's offset.
    void syncHidden();

    Edge edge = Edge::bottom;
    platform::Color rule = platform::Color::white();
    platform::WeakHandle<platform::ScrollView> scroll;
    Surface* surface = nullptr;
    std::function<std::optional<double>()> readerViewH;
    bool speaks = false;
    double level = 0;
    bool answered = false;
    std::optional<double> startLevel;
};

} // namespace notch
