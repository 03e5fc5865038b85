// Goal: one frame of the overlay (a tick plus its drawing) during a flight, with the
// badge shown, within 20 µs of the 16.7 ms frame and without a heap allocation.
// Flights start untimed (each from where the last stood, after a stand-aside, so the
// badge shows again); only the frames are timed and their allocations counted.
// Held over a window after landing, the frame that refreshes the pin once a second
// must allocate nothing either.
#include "hands-executor/cursor/VeskCursor.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <new>
#include <thread>

// The replaced allocation functions pair malloc with free; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> allocations{0};
thread_local bool counting = false;

} // namespace

void* operator new(std::size_t size) {
    if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using platform::desktop::DesktopModel;

DesktopModel machine() {
    DesktopModel model;
    model.screens = {platform::desktop::Screen{1, {0, 0, 1512, 982}, 2, 0, {}, {}}};
    platform::desktop::AppRecord app;
    app.pid = 700;
    app.name = "Editor";
    app.windows = {201};
    model.apps.push_back(app);
    model.frontmost = 700;
    platform::desktop::WindowRecord window;
    window.number = 201;
    window.pid = 700;
    window.bounds = {0, 0, 1512, 982};
    model.windows.push_back(window);
    model.windowOrder = {201};
    return model;
}

class Rig {
public:
    Rig()
        : application_(server_, workspace_, clock_, 4242),
          cursor_(true, hands::VeskCursorHost{application_, loop_, [](std::function<void()>) {}, cancellation_}) {}

    // Starts a flight to the other corner, untimed: the last glide is let go, the
    // overlay stands aside and flies again from where it stood.
    void fly() {
        cursor_.standAside();
        if (glide_.valid()) glide_.get();
        hands::Rect box = toFar_ ? hands::Rect{1300, 800, 40, 20} : hands::Rect{150, 150, 40, 20};
        toFar_ = !toFar_;
        auto flights = cursor_.flights();
        glide_ = std::async(std::launch::async, [this, box] { cursor_.glide(box, 0, 700, std::nullopt); });
        while (cursor_.flights() == flights) loop_.runUntilIdle();
    }
    hands::VeskCursor& cursor() { return cursor_; }

    ~Rig() {
        cursor_.standAside();
        if (glide_.valid()) glide_.get();
    }

private:
    platform::ManualClock clock_;
    platform::RunLoop loop_{clock_};
    platform::desktop::Desktop desktop_{machine()};
    platform::WindowServer server_{desktop_};
    platform::Workspace workspace_{desktop_};
    platform::Application application_;
    hands::Cancellation cancellation_;
    hands::VeskCursor cursor_;
    std::future<void> glide_;
    bool toFar_ = true;
};

void overlayFrameDuringAFlight(benchmark::State& state) {
    Rig rig;
    long frames = 0, allocated = 0;
    int left = 0;
    for (auto _ : state) {
        if (left <= 0) {
            rig.fly();
            // Frames of the flight up to its release, while the arrow moves fastest.
            left = 18;
        }
        --left;
        long before = allocations.load();
        auto start = std::chrono::steady_clock::now();
        counting = true;
        rig.cursor().tick(1.0 / 60);
        counting = false;
        auto end = std::chrono::steady_clock::now();
        allocated += allocations.load() - before;
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["allocs_per_frame"] = frames ? double(allocated) / double(frames) : 0;
    state.counters["badge_shown"] = rig.cursor().panel(hands::VeskCursor::PanelKind::badge)->isVisible();
}
BENCHMARK(overlayFrameDuringAFlight)->UseManualTime()->Unit(benchmark::kMicrosecond);

void overlayFrameHeldOverAWindow(benchmark::State& state) {
    constexpr double frame = 1.0 / 60;
    Rig rig;
    rig.fly();
    // Untimed: the flight lands and the first pin refreshes have sized what they keep.
    for (int i = 0; i < 180; ++i) rig.cursor().tick(frame);
    // The overlay refreshes its pin once its frames add up to a second, counted from
    // the flight's start; every 60th frame from here is such a frame.
    double sincePin = 0;
    long frames = 0, allocated = 0, repins = 0, repinAllocated = 0;
    for (auto _ : state) {
        sincePin += frame;
        bool repin = sincePin >= 1.0;
        if (repin) sincePin = 0;
        long before = allocations.load();
        auto start = std::chrono::steady_clock::now();
        counting = true;
        rig.cursor().tick(frame);
        counting = false;
        auto end = std::chrono::steady_clock::now();
        long made = allocations.load() - before;
        (repin ? repinAllocated : allocated) += made;
        ++(repin ? repins : frames);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["allocs_per_frame"] = frames ? double(allocated) / double(frames) : 0;
    state.counters["allocs_per_repin"] = repins ? double(repinAllocated) / double(repins) : 0;
    state.counters["repins"] = double(repins);
    state.counters["shown"] = rig.cursor().at().has_value();
}
BENCHMARK(overlayFrameHeldOverAWindow)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(6000);

} // namespace
