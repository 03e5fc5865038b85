#pragma once

#include "platform/gfx/Color.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakHandle.h"

#include <functional>
#include <optional>

namespace notch {

// What a rule needs of its owner: the reduced-motion setting, and a frame
// clock that steps its fade while the shape is at rest.
class FadeClock {
public:
    virtual ~FadeClock() = default;
    virtual bool fadeReducedMotion() const = 0;
    // Starts the owner's frame clock when none runs.
    virtual void runFadeClock() = 0;
};

// A hairline along the top or bottom edge of a scrolling area. It speaks while
// content is cut off at its edge and fades over 0.12 s, stepped by the
// surface's frame clock. Clicks pass through it.
class EdgeRuleView : public platform::View {
public:
    enum class Edge { top = 0, bottom = 1 };

    static constexpr double fadeSec = 0.12;

    explicit EdgeRuleView(const platform::Rect& frame = {});
    ~EdgeRuleView() override;

    Edge edge = Edge::bottom;
    platform::Color rule = platform::Color::grey(1, 0.12);
    // The owner, which outlives its views; none leaves every fade landed at once.
    FadeClock* surface = nullptr;
    // The visible height to use in place of the clip view's height.
    std::function<std::optional<double>()> readerViewH;
    bool speaks = false;
    double level = 0;
    bool answered = false;
    std::optional<double> startLevel;

    platform::ScrollView* scroll() const { return scroll_.get(); }
    // Watches a scroll view (weakly): every move of its clip view decides again.
    void watch(platform::ScrollView& scroll);
    void clipMoved() { syncHidden(); }
    // Decides whether the rule speaks and starts a fade when the verdict changes.
    void syncHidden();
    // Jumps the level to the verdict.
    void landFade();
    // Moves the level one frame towards the verdict; true when it moved.
    bool stepFade(double dt);

    // The hairline's colour: black on a light surface, white otherwise.
    static platform::Color colourOn(bool lightSurface) {
        return lightSurface ? platform::Color::grey(0, 0.405) : platform::Color::grey(1, 0.3);
    }
    // The verdict for a scroll view's offsets (top: cut above; bottom: cut below).
    static bool verdict(Edge edge, std::optional<double> offset, double documentH, double visibleH);

    platform::View* hitTest(platform::Point) override { return nullptr; }
    bool isFlipped() const override { return false; }
    void draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;

private:
    void unwatch();

    platform::WeakHandle<platform::ScrollView> scroll_;
    platform::WeakHandle<platform::ClipView> watchedClipHandle_;
    platform::Notifier<>::Token clipToken_ = 0;
};

} // namespace notch
