#pragma once

#include "platform/core/WriteAll.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace platform {

// Writes to an output whose reader may stop reading while keeping it open. It
// waits for the output as long as it takes until `stopDescriptor` becomes readable
// (a request to end). From then on the output is given up once it has taken no
// byte for `grace` (counted from the stop at the earliest), or `bound` after the
// stop was seen: what has not gone out by then is dropped, with everything after.
// Any byte the reader takes counts, also one still short of what frees room for
// the next write: where the output can say how much of it is unread (a pipe, a
// socket), that count going down is the reader taking bytes; a terminal, which
// cannot, is written through a description of the writer's own that never blocks,
// so each byte of room a read makes is taken as it comes.
//
// The bytes go out through a thread of the writer's own. Whatever the output is, a
// write to it can block however ready it looked (a terminal takes less than poll
// promised, a description the host shares may block), and the flags of a shared
// description are not ours to change: so only that thread ever blocks in the
// output, and a caller that gives up leaves it there, never waited for again.
// That thread writes to a descriptor of its own, closed once neither it nor the
// caller needs it, so the caller may close or reuse its number at any time. It
// never raises SIGPIPE: a reader that went away is the error EPIPE, whatever the
// process does with that signal.
// One caller at a time: the caller serialises the calls.
class StoppableWriter {
public:
    StoppableWriter(int descriptor, int stopDescriptor, std::chrono::milliseconds grace, std::chrono::milliseconds bound);
    ~StoppableWriter();
    StoppableWriter(const StoppableWriter&) = delete;
    StoppableWriter& operator=(const StoppableWriter&) = delete;

    // Every byte of `bytes`, or as many as went out before the output failed: its
    // error is then ETIMEDOUT once the output was given up, or the error of the write
    // that failed (the rest of `bytes` is dropped).
    [[nodiscard]] WriteOutcome write(std::string_view bytes);
    // True once bytes were dropped because the output was given up.
    bool gaveUp() const { return gaveUp_.load(); }

private:
    struct Shared;

    static void writeOut(std::shared_ptr<Shared> shared);
    // Whether the reader took bytes since the last look, as far as the output says.
    bool readerTookBytes();

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    int stop_;
    std::chrono::milliseconds grace_;
    std::chrono::milliseconds bound_;
    std::optional<std::chrono::steady_clock::time_point> stopSeen_;
    std::optional<int> unread_;
    std::atomic<bool> gaveUp_{false};
};

} // namespace platform
