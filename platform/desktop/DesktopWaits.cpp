/*
 * Blocks callers on one mutex and condition variable that guard the closed flag and the set of
 * open questions. Each wait rechecks its condition under the lock, so finishing a question and
 * closing both notify all waiters after changing that state. Closing is final: nothing sets the
 * flag back.
 */
#include "platform/desktop/DesktopWaits.h"

#include <chrono>

namespace platform::desktop {

bool DesktopWaits::pause(double seconds) {
    // Written as a negation so that NaN also takes this path, along with zero and negative times.
    if (!(seconds > 0)) return use([] {});
    if (!time_.realTime) {
        time_.wait(seconds);
        return use([] {});
    }
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, until, [&] { return closed_; });
    return !closed_;
}

void DesktopWaits::forever() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_; });
}

void DesktopWaits::beginAsking(const std::string& key) {
    std::lock_guard lock(mutex_);
    asking_.insert(key);
}

void DesktopWaits::finishAsking(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        asking_.erase(key);
    }
    changed_.notify_all();
}

bool DesktopWaits::whileAsking(const std::string& key) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || asking_.count(key) == 0; });
    return !closed_;
}

// The work runs with the mutex held, so it must not call back into this object: the mutex is not
// recursive.
bool DesktopWaits::use(const std::function<void()>& work) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    work();
    return true;
}

void DesktopWaits::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

} // namespace platform::desktop
