#include "hands-executor/files/DeferredClose.h"

namespace hands {

namespace {

// Beyond this many descriptors waiting, a close happens at once: a slow device
// must not run the process out of descriptors.
constexpr std::size_t mostWaiting = 128;
// The thread is woken once for this many, not for each: a wake costs more than
// the close of a small file.
constexpr std::size_t wakeEvery = 16;

} // namespace

HandsDeferredClose::~HandsDeferredClose() {
    {
        std::lock_guard guard(lock_);
        ending_ = true;
    }
    ready_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void HandsDeferredClose::close(platform::FileDescriptor descriptor) {
    if (!descriptor.isOpen()) return;
    bool wake = false;
    {
        std::lock_guard guard(lock_);
        if (waiting_.size() < mostWaiting) {
            waiting_.push_back(std::move(descriptor));
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
            wake = waiting_.size() >= wakeEvery;
        }
    }
    if (wake) ready_.notify_one();
    descriptor.close(); // still held only when too many wait
}

void HandsDeferredClose::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        ready_.wait(guard, [this] { return ending_ || waiting_.size() >= wakeEvery; });
        if (waiting_.empty()) return;
        std::deque<platform::FileDescriptor> closing;
        closing.swap(waiting_);
        guard.unlock();
        closing.clear();
        guard.lock();
    }
}

} // namespace hands
