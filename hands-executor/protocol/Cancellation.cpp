#include "hands-executor/protocol/Cancellation.h"

#include "hands-executor/protocol/Failure.h"
#include "platform/core/Semaphore.h"

namespace hands {

std::int64_t Cancellation::current() const {
    std::lock_guard guard(lock_);
    return generation_;
}

void Cancellation::cancel() {
    std::lock_guard guard(lock_);
    ++generation_;
}

void Cancellation::check(std::int64_t generation) const {
    if (current() != generation) throw Failure::cancelled();
}

Cancellation& cancellation() {
    static Cancellation instance;
    return instance;
}

void wait(platform::Semaphore& answer, const Cancellation& cancellation, std::int64_t generation) {
    for (;;) {
        bool signalled = answer.waitFor(0.010);
        bool current = cancellation.current() == generation;
        if (!current) throw Failure::cancelled();
        if (signalled) return;
    }
}

} // namespace hands
