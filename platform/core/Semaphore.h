#pragma once

#include <condition_variable>
#include <mutex>

namespace platform {

// A counting semaphore whose waits can time out (in seconds of monotonic time).
class Semaphore {
public:
    explicit Semaphore(long initial = 0) : count_(initial) {}

    void signal();
    void wait();
    // True when a signal was taken, false when `seconds` passed first.
    bool waitFor(double seconds);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    long count_;
};

} // namespace platform
