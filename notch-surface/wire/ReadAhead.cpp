/*
 * Keeps two counters under one mutex: admit raises them, waiting if asked until there is room, and
 * release lowers them and wakes the waiters.
 */
#include "notch-surface/wire/ReadAhead.h"

namespace notch {

bool ReadAhead::fits(std::size_t bytes) const { return items_ == 0 || (items_ < maxItems_ && bytes_ + bytes <= maxBytes_); }

void ReadAhead::admit(std::size_t bytes, bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) freed_.wait(lock, [&] { return fits(bytes); });
    ++items_;
    bytes_ += bytes;
}

void ReadAhead::release(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        if (items_ > 0) --items_;
        // Takes off at most what is there, since the unsigned total would otherwise wrap round to
        // a huge number.
        bytes_ -= bytes < bytes_ ? bytes : bytes_;
    }
    freed_.notify_all();
}

std::size_t ReadAhead::pendingItems() const {
    std::lock_guard lock(mutex_);
    return items_;
}

std::size_t ReadAhead::pendingBytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

} // namespace notch
