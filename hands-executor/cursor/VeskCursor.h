#pragma once

#include "hands-executor/cursor/CursorOverlay.h"
#include "hands-executor/cursor/Trajectory.h"
#include "hands-executor/cursor/VeskCursorLook.h"
#include "hands-executor/cursor/VeskCursorMotion.h"
#include "hands-executor/cursor/VeskCursorPanel.h"
#include "hands-executor/cursor/VeskCursorPin.h"
#include "hands-executor/cursor/VeskCursorTheme.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Semaphore.h"
#include "platform/ui/Application.h"
#include "platform/ui/RadialGradientLayer.h"
#include "platform/ui/ShapeLayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace hands {

inline constexpr double veskCursorFrame = 1.0 / 60;
// How late a frame may come so the loop can wake once for it and nearby timers.
inline constexpr double veskCursorFrameLeeway = 0.002;
inline constexpr double veskCursorArrivalLimit = 8;
inline constexpr double veskCursorIdle = 10;
inline constexpr double veskCursorWaitSlice = 0.008;

// What the overlay lives on: this process's application (its windows, the window
// server and the person's settings), the main thread's loop (its clock is the
// system uptime), a way to queue work behind the request that is running on the
// executor's work queue, and the cancellation generation.
struct VeskCursorHost {
    platform::Application& application;
    platform::RunLoop& main;
    std::function<void(std::function<void()>)> workQueue;
    const Cancellation& cancellation;
};

// The executor's own animated pointer: an arrow with a name badge that glides to
// each target before an action, ripples where it lands, outlines the target and
// fades after a pause. Four click-through panels drawn just above the target's
// window carry it. Off, every operation returns at once and nothing is drawn.
// State, panels and layers belong to the main thread; `glide`, `standAside`, `end`
// and `ripple` may be called from the work queue.
class VeskCursor final : public CursorOverlay {
public:
    // One on-screen window of another process, as the overlay chooses a pin.
    struct ShownWindow {
        std::uint32_t number = 0;
        std::int32_t pid = 0;
        int layer = 0;
        Rect bounds; // global

        bool operator==(const ShownWindow&) const = default;
    };
    enum class PanelKind { pointer, ring, outline, badge };

    VeskCursor(bool on, VeskCursorHost host);
    ~VeskCursor() override;
    VeskCursor(const VeskCursor&) = delete;
    VeskCursor& operator=(const VeskCursor&) = delete;

    bool isOn() const { return isOn_; }

    // Flies to the visible centre of `box` over the window of `pid` and returns once
    // the arrow has arrived, the overlay could not be shown there, or 8 s passed.
    // Throws "cancelled" (the overlay hidden and its position forgotten) when the
    // generation is or becomes stale. Never on the main thread.
    void glide(const std::optional<Rect>& box, std::int64_t generation, std::optional<std::int32_t> pid,
               const std::optional<Rect>& window);
    void glide(const std::optional<Rect>& box, std::int64_t generation, std::int32_t pid) override {
        glide(box, generation, pid, std::nullopt);
    }
    // Plays the click effect at the aim point, later on the main thread.
    void ripple() override;
    // Hides at once, keeping the position for the next glide.
    void standAside() override;
    // Fades out and forgets the position.
    void end();
    // Main thread only: the common body of hiding.
    void hide(bool fade, bool keep);

    // The window list, pins and display geometry (main thread). The list is the
    // overlay's own, refilled by each call.
    const std::vector<ShownWindow>& shownWindows() const;
    bool raisesFront(const ShownWindow& window, const std::vector<ShownWindow>& list) const;
    std::optional<VeskCursorPin> pin(Point p, std::optional<std::int32_t> pid, const std::optional<Rect>& frame) const;
    std::optional<VeskCursorPin> pin(std::uint32_t window, std::optional<std::int32_t> owner) const;
    std::vector<std::uint32_t> activeDisplays() const;
    std::optional<Rect> displayBounds(Point p) const;
    std::optional<Point> visibleCenter(const Rect& box) const;
    // The panel origin (window-system coordinates, y up) that puts the panel's local
    // point `q` (y down) on the global point `p`.
    platform::Point origin(Point q, platform::Size size, Point p) const;
    Point globalPoint(const VeskCursorPanel& panel, Point q) const;
    std::optional<Point> personPointer() const;
    void restack(VeskCursorPanel* showing);
    Rect pill(Point tip, platform::Size size) const;

    // The frame clock (main thread).
    void startClock();
    void tick(double dt);
    void render();

    // What the overlay shows now, for its lab and tests (main thread).
    std::optional<Point> at() const { return at_; }
    std::optional<Point> kept() const { return kept_; }
    double heading() const { return heading_; }
    double alpha() const { return alpha_; }
    bool clockRunning() const { return clock_.has_value(); }
    // Whether a glide is still to be told of an arrival, and how many flights began.
    bool awaitingArrival() const { return arrival_ != nullptr; }
    std::uint64_t flights() const { return flights_; }
    VeskCursorPanel* panel(PanelKind kind) const;

private:
    struct Aim {
        Point point;
        Rect box;
    };

    template <class F>
    auto onMain(F&& work) {
        return host_.main.sync(std::forward<F>(work));
    }
    double now() const { return host_.main.clock().uptime(); }
    double mainHeight() const;
    void mark(std::int64_t generation);
    std::shared_ptr<platform::Semaphore> fly(Point to, const Rect& box, const VeskCursorPin& pin);
    void deadlineStep();
    void buildPanels();
    std::unique_ptr<VeskCursorPanel> makePanel(platform::Size size, std::shared_ptr<platform::Layer>& group);
    void placeOutline(const Rect& box);
    void placeRing();
    void signal(std::shared_ptr<platform::Semaphore> taken);
    // Moves a panel to an origin, only when it differs from its current one.
    static void moveTo(VeskCursorPanel& panel, platform::Point origin);

    VeskCursorHost host_;
    // Posted work and the clock's handler hold this weakly: nothing runs once the overlay is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    bool isOn_;
    VeskCursorLook look_ = VeskCursorLook::vesk();
    std::unique_ptr<VeskCursorPanel> pointer_;
    std::shared_ptr<platform::Layer> pointerArt_;
    std::shared_ptr<platform::Layer> art_ = std::make_shared<platform::Layer>();
    std::shared_ptr<platform::Layer> pointerGroup_ = std::make_shared<platform::Layer>();
    std::shared_ptr<platform::Layer> clickCue_ = std::make_shared<platform::Layer>();
    std::shared_ptr<platform::RadialGradientLayer> glow_ = std::make_shared<platform::RadialGradientLayer>();
    std::unique_ptr<VeskCursorPanel> badge_;
    std::shared_ptr<platform::Layer> badgeArt_;
    std::unique_ptr<VeskCursorPanel> ring_;
    std::shared_ptr<platform::Layer> ringArt_;
    std::shared_ptr<platform::ShapeLayer> ringLine_ = std::make_shared<platform::ShapeLayer>();
    std::unique_ptr<VeskCursorPanel> outline_;
    std::shared_ptr<platform::Layer> outlineArt_;
    std::shared_ptr<platform::ShapeLayer> outlineBox_ = std::make_shared<platform::ShapeLayer>();
    std::optional<Point> at_;
    std::optional<Point> kept_;
    double heading_ = VeskCursorMotion::rest;
    std::optional<VeskCursorMotion::Trajectory> trajectory_;
    double motionTime_ = 0;
    std::shared_ptr<platform::Semaphore> arrival_;
    std::optional<Aim> aim_;
    std::optional<VeskCursorPin> pin_;
    double repinAge_ = 0;
    // Kept between pin refreshes so the one each second allocates nothing.
    mutable std::vector<ShownWindow> shownWindows_;
    VeskCursorTheme::Action action_ = VeskCursorTheme::Action::idle;
    double actionTime_ = 0;
    std::optional<double> clickAge_;
    Point clickPoint_;
    std::optional<double> outlineAge_;
    double badgeTime_ = 2.4;
    bool badgeHovered_ = false;
    double hoverPoll_ = 0;
    double alpha_ = 1;
    bool fading_ = false;
    bool keepWhenFaded_ = false;
    double lastEffect_ = 0;
    int effectsRunning_ = 0;
    std::int64_t shownGeneration_ = 0;
    std::optional<platform::RunLoop::TimerId> clock_;
    double lastTick_ = 0;
    bool reduceMotion_ = false;
    std::uint64_t flights_ = 0;
};

} // namespace hands
