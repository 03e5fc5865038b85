#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace notch {

// How far the line reader may run ahead of the main loop: objects handed over but
// not yet handled, counted and weighed by their line's bytes. Above the limit the
// reader waits, so it stops reading, the pipe fills and the host waits in turn;
// nothing already read is dropped.
class ReadAhead {
public:
    ReadAhead(std::size_t maxItems, std::size_t maxBytes) : maxItems_(maxItems), maxBytes_(maxBytes) {}

    // Counts one item of `bytes`. With `wait`, first waits until it fits; an item
    // always fits when nothing is pending, so a line of any size gets through.
    void admit(std::size_t bytes, bool wait);
    // The main loop has handled an admitted item of `bytes`.
    void release(std::size_t bytes);

    std::size_t pendingItems() const;
    std::size_t pendingBytes() const;

private:
    bool fits(std::size_t bytes) const;

    const std::size_t maxItems_;
    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t items_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace notch
