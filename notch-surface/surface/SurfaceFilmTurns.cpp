// The film turn queue: while a film rolls in the snapshot mode, the work the
// surface defers to the next run-loop turn waits here until the film lab drains
// it at a frame boundary of its choosing.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"

#include <utility>

namespace notch {

bool Surface::hasNextRunLoopTurn() const { return runMode == RunMode::normal || clocks_.filmTurnQueue.has_value(); }

void Surface::onNextRunLoopTurn(std::function<void()> action) {
    if (clocks_.filmTurnQueue) {
        clocks_.filmTurnQueue->push_back(std::move(action));
        return;
    }
    // Posted, never run inside this call.
    loop_.post(std::move(action));
}

void Surface::rollFilm(bool rolls) {
    if (runMode != RunMode::snapshot) return;
    // Stopping drops whatever still waits, unrun.
    if (rolls) {
        clocks_.filmTurnQueue.emplace();
    } else {
        clocks_.filmTurnQueue.reset();
    }
}

void Surface::drainFilmTurn() {
    // What the actions defer goes into a fresh list, run in the same drain.
    while (clocks_.filmTurnQueue && !clocks_.filmTurnQueue->empty()) {
        auto taken = std::exchange(*clocks_.filmTurnQueue, {});
        for (auto& action : taken) action();
    }
}

} // namespace notch
