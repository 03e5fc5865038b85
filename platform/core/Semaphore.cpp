/*
 * Keeps a count under a mutex: a signal raises it and wakes one waiter, and each successful wait
 * lowers it by one.
 */
#include "platform/core/Semaphore.h"

#include <chrono>

namespace platform {

void Semaphore::signal() {
    {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    changed_.notify_one();
}

void Semaphore::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

bool Semaphore::waitFor(double seconds) {
    std::unique_lock lock(mutex_);
    // A negative timeout counts as zero: a count already above 0 is still taken.
    auto limit = std::chrono::duration<double>(seconds < 0 ? 0 : seconds);
    if (!changed_.wait_for(lock, limit, [this] { return count_ > 0; })) return false;
    --count_;
    return true;
}

} // namespace platform
