#include "hands-executor/files/DeferredClose.h"

namespace hands {

namespace {

// Beyond this many descriptors waiting, a close happens at once: a slow device
// must not run the process out of descriptors.
constexpr std::size_t mostWaiting = 128;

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
    {
        std::lock_guard guard(lock_);
        if (waiting_.size() < mostWaiting) {
            waiting_.push_back(std::move(descriptor));
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
    }
    ready_.notify_one();
    descriptor.close(); // still held only when too many wait
}

void HandsDeferredClose::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        ready_.wait(guard, [this] { return ending_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        platform::FileDescriptor descriptor = std::move(waiting_.front());
        waiting_.pop_front();
        guard.unlock();
        descriptor.close();
        guard.lock();
    }
}

} // namespace hands
