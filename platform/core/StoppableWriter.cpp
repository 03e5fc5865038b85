#include "platform/core/StoppableWriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

using Clock = std::chrono::steady_clock;

namespace {

// How often a waiting caller looks for the stop and at what the output holds
// unread, and how long a write that may not block waits for room before it tries again.
constexpr std::chrono::milliseconds look{50};

// The writer's own way into the output.
struct Output {
    int descriptor = -1; // ours alone; -1 with the reason in `error`
    int error = 0;
    // The request that counts the bytes still unread in the output; 0 where there is none.
    unsigned long unreadRequest = 0;
    // The most one write hands over. Where the output frees room only as whole
    // pieces are taken (a socket frees a piece once all of it is read), a small one
    // makes a slow reader's bytes show soon.
    std::size_t piece = PIPE_BUF;
};

constexpr std::size_t smallPiece = 512;

// A terminal says nothing of what waits unread in it, and a blocking write to it
// returns only once a whole piece is in, which a slow reader may take seconds to
// make room for: a description of our own that never blocks shows each byte of
// room as it comes.
int reopenNonBlocking(int descriptor) {
    std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

Output openOwn(int descriptor) {
    Output output;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        output.error = errno;
        return output;
    }
    bool terminal = ::isatty(descriptor) == 1;
    if (terminal) {
        output.piece = smallPiece;
        output.descriptor = reopenNonBlocking(descriptor);
        if (output.descriptor >= 0) return output;
        output.unreadRequest = TIOCOUTQ; // a terminal whose driver counts it
    }
    output.descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (output.descriptor < 0) {
        output.error = errno;
        return output;
    }
    if (S_ISFIFO(status.st_mode)) output.unreadRequest = FIONREAD;
    if (S_ISSOCK(status.st_mode)) {
        output.unreadRequest = SIOCOUTQ;
        output.piece = smallPiece;
    }
    return output;
}

bool stopRequested(int stop) {
    if (stop < 0) return false;
    pollfd watched{stop, POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0;
}

// One write, which may block. Where the description does not block, a full output
// is waited on for a look at most, and the write answers EAGAIN to be tried again.
ssize_t writeSome(int descriptor, const char* bytes, std::size_t size) {
    ssize_t count = ::write(descriptor, bytes, size);
    if (count >= 0 || errno != EAGAIN) return count;
    pollfd watched{descriptor, POLLOUT, 0};
    ::poll(&watched, 1, static_cast<int>(look.count()));
    errno = EAGAIN;
    return -1;
}

// A reader that went away is an error to report, never a signal to die of. A
// SIGPIPE raised by this thread's write stays pending on the thread, blocked,
// and goes with it.
void blockPipeSignal() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

} // namespace

struct StoppableWriter::Shared {
    explicit Shared(int descriptor) : output(openOwn(descriptor)) {}
    // Once neither the caller nor the thread can write any more.
    ~Shared() {
        if (output.descriptor >= 0) ::close(output.descriptor);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    const Output output;
    std::mutex lock;
    std::condition_variable work; // the thread waits for bytes
    std::condition_variable step; // the caller waits for the thread
    // The caller's bytes that have not gone out; the caller waits while there are some.
    std::string_view pending;
    // How many of the caller's bytes went out.
    std::size_t taken = 0;
    // When the output last took a byte, or was handed bytes to take.
    Clock::time_point progress;
    int error = 0;
    bool quit = false;
};

// The thread keeps its own share, so a caller that gave up and went away leaves it
// nothing to touch, and its descriptor stays open while it may still write.
void StoppableWriter::writeOut(std::shared_ptr<Shared> shared) {
    blockPipeSignal();
    std::vector<char> bytes(shared->output.piece);
    std::unique_lock guard(shared->lock);
    for (;;) {
        shared->work.wait(guard, [&] { return shared->quit || !shared->pending.empty(); });
        if (shared->quit) return;
        // Copied, since a caller that gives up takes its bytes back while this write blocks.
        std::size_t size = std::min(shared->pending.size(), bytes.size());
        std::memcpy(bytes.data(), shared->pending.data(), size);
        guard.unlock();
        ssize_t count = writeSome(shared->output.descriptor, bytes.data(), size);
        int error = count < 0 ? errno : EIO;
        guard.lock();
        if (shared->quit) return;
        if (count > 0) {
            shared->pending.remove_prefix(static_cast<std::size_t>(count));
            shared->taken += static_cast<std::size_t>(count);
            shared->progress = Clock::now();
        } else if (error == EINTR || error == EAGAIN) {
            continue;
        } else {
            shared->error = error;
            shared->pending = {};
        }
        if (shared->pending.empty()) shared->step.notify_one();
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

WriteOutcome StoppableWriter::write(std::string_view bytes) {
    if (bytes.empty()) return {};
    if (gaveUp_.load()) return {0, ETIMEDOUT};
    if (shared_->output.descriptor < 0) return {0, shared_->output.error};
    std::unique_lock guard(shared_->lock);
    shared_->pending = bytes;
    shared_->taken = 0;
    shared_->progress = Clock::now();
    shared_->work.notify_one();
    for (;;) {
        if (shared_->pending.empty()) return {shared_->taken, std::exchange(shared_->error, 0)};
        auto now = Clock::now();
        if (!stopSeen_ && stopRequested(stop_)) stopSeen_ = now;
        auto until = now + look;
        if (stopSeen_) {
            if (readerTookBytes()) shared_->progress = now;
            auto end = std::min(std::max(shared_->progress, *stopSeen_) + grace_, *stopSeen_ + bound_);
            if (now >= end) {
                // The thread never looks at these bytes again, whatever its write does.
                shared_->pending = {};
                shared_->quit = true;
                shared_->work.notify_one();
                gaveUp_.store(true);
                return {shared_->taken, ETIMEDOUT};
            }
            until = std::min(until, end);
        }
        shared_->step.wait_until(guard, until);
    }
}

bool StoppableWriter::readerTookBytes() {
    if (shared_->output.unreadRequest == 0) return false;
    int unread = 0;
    if (::ioctl(shared_->output.descriptor, shared_->output.unreadRequest, &unread) != 0) return false;
    bool fewer = unread_ && unread < *unread_;
    unread_ = unread;
    return fewer;
}

} // namespace platform
