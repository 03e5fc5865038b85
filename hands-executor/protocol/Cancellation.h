#pragma once

#include <cstdint>
#include <mutex>

namespace platform {
class Semaphore;
}

namespace hands {

// The one cancellation generation: a "cancel" request and the end of input each
// raise it, and work started under an older generation stops at its next safe point.
class Cancellation {
public:
    std::int64_t current() const;
    void cancel();
    // Throws Failure::cancelled() when `generation` is no longer current.
    void check(std::int64_t generation) const;

private:
    mutable std::mutex lock_;
    std::int64_t generation_ = 0;
};

// The process's one generation, created on first use and never replaced.
Cancellation& cancellation();

// Waits for `answer` in 10 ms slices, failing as cancelled as soon as `generation`
// is no longer current (a cancellation in the same slice wins over the answer).
void wait(platform::Semaphore& answer, const Cancellation& cancellation, std::int64_t generation);

} // namespace hands
