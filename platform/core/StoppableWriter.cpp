#include "platform/core/StoppableWriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace platform {

using Clock = std::chrono::steady_clock;

struct StoppableWriter::Shared {
    explicit Shared(int descriptor) : descriptor(descriptor) {}

    const int descriptor;
    std::mutex lock;
    std::condition_variable work; // the thread waits for bytes
    std::condition_variable step; // the caller waits for the thread
    // The caller's bytes that have not gone out; the caller waits while there are some.
    std::string_view pending;
    // When the output last took a byte, or was handed bytes to take.
    Clock::time_point progress;
    int error = 0;
    bool quit = false;
};

namespace {

// A piece small enough that the output taking it is news soon after the host reads.
constexpr std::size_t piece = PIPE_BUF;
// How often a caller that waits for the output looks for the stop.
constexpr std::chrono::milliseconds stopLook{50};

bool stopRequested(int stop) {
    if (stop < 0) return false;
    pollfd watched{stop, POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0;
}

// One write that may block. A description the host made non-blocking is waited on.
ssize_t writeSome(int descriptor, const char* bytes, std::size_t size) {
    for (;;) {
        ssize_t count = ::write(descriptor, bytes, size);
        if (count >= 0) return count;
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return count;
        pollfd watched{descriptor, POLLOUT, 0};
        ::poll(&watched, 1, -1);
    }
}

} // namespace

// The thread keeps its own share, so a caller that gave up and went away leaves it
// nothing to touch.
void StoppableWriter::writeOut(std::shared_ptr<Shared> shared) {
    char bytes[piece];
    std::unique_lock guard(shared->lock);
    for (;;) {
        shared->work.wait(guard, [&] { return shared->quit || !shared->pending.empty(); });
        if (shared->quit) return;
        // Copied, since a caller that gives up takes its bytes back while this write blocks.
        std::size_t size = std::min(shared->pending.size(), piece);
        std::memcpy(bytes, shared->pending.data(), size);
        guard.unlock();
        ssize_t count = writeSome(shared->descriptor, bytes, size);
        int error = count < 0 ? errno : EIO;
        guard.lock();
        if (shared->quit) return;
        if (count > 0) {
            shared->pending.remove_prefix(static_cast<std::size_t>(count));
            shared->progress = Clock::now();
        } else {
            shared->error = error;
            shared->pending = {};
        }
        shared->step.notify_one();
    }
}

StoppableWriter::StoppableWriter(int descriptor, int stopDescriptor, std::chrono::milliseconds grace,
                                 std::chrono::milliseconds bound)
    : shared_(std::make_shared<Shared>(descriptor)), thread_(writeOut, shared_), stop_(stopDescriptor), grace_(grace),
      bound_(bound) {}

StoppableWriter::~StoppableWriter() {
    {
        std::lock_guard guard(shared_->lock);
        shared_->quit = true;
    }
    shared_->work.notify_one();
    // Once the output was given up the thread may be blocked in it for good.
    if (gaveUp_.load()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

int StoppableWriter::write(std::string_view bytes) {
    if (bytes.empty()) return 0;
    if (gaveUp_.load()) return ETIMEDOUT;
    std::unique_lock guard(shared_->lock);
    shared_->pending = bytes;
    shared_->progress = Clock::now();
    shared_->work.notify_one();
    for (;;) {
        if (shared_->pending.empty()) return std::exchange(shared_->error, 0);
        if (!stopSeen_ && (ending_.load() || stopRequested(stop_))) stopSeen_ = Clock::now();
        auto until = Clock::now() + stopLook;
        if (stopSeen_) {
            until = std::min(std::max(shared_->progress, *stopSeen_) + grace_, *stopSeen_ + bound_);
            if (Clock::now() >= until) {
                // The thread never looks at these bytes again, whatever its write does.
                shared_->pending = {};
                shared_->quit = true;
                shared_->work.notify_one();
                gaveUp_.store(true);
                return ETIMEDOUT;
            }
        }
        shared_->step.wait_until(guard, until);
    }
}

} // namespace platform
