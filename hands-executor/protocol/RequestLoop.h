#pragma once

#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Envelope.h"
#include "hands-executor/protocol/Handlers.h"
#include "hands-executor/protocol/ReplyWriter.h"
#include "platform/core/SerialQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace hands {

// The most that requests waiting on the work queue may hold, their parsed params
// counted as they lie in memory: as much as the longest line.
inline constexpr std::size_t maxQueuedBytes = 64u << 20;

// The reader's side of the executor: checks each request line, answers at once what
// can be answered at once ("cancel" and refused envelopes) and queues everything
// else on the serial work queue, where requests run one at a time in arrival order.
// What waits there is bounded by `queueBudget`: a request that would pass it is
// refused at once, and the reader goes on reading (so a "cancel" is always heard).
// Only the requests that wait count, never the one that runs, and a request is never
// refused while nothing waits.
class RequestLoop {
public:
    RequestLoop(Handlers handlers, Cancellation& cancellation, platform::SerialQueue& executor, ReplyWriter& writer,
                std::function<void()> exitProcess, std::size_t queueBudget = maxQueuedBytes);

    // One line of standard input, its line feed removed.
    void handleLine(std::string_view line);
    // A line too long to hold, dropped up to its line feed.
    void handleOverlongLine();
    // Cancels what is queued and queues the exit behind it; no reply.
    void endOfInput();
    // What the requests waiting to run hold.
    std::size_t queuedBytes() const { return queued_.load(); }

private:
    void cancel(const std::string& id);
    // Queues `work`, counting `bytes` until it starts, or refuses the request.
    void enqueue(const std::string& id, std::size_t bytes, std::function<void()> work);
    void runMethod(const Request& request, std::int64_t generation);
    void runScript(const Request& request, std::int64_t generation);
    void runCursorEnd(const Request& request);
    // Runs `work` and replies its result, or the failure it throws.
    void replyWith(const std::string& id, const std::function<platform::Json()>& work);

    Handlers handlers_;
    Cancellation& cancellation_;
    platform::SerialQueue& executor_;
    ReplyWriter& writer_;
    std::function<void()> exitProcess_;
    std::size_t queueBudget_;
    std::atomic<std::size_t> queued_{0};
};

// Reads request lines from `fd` into `loop` until the input ends or `stopFd` becomes
// readable, then ends the loop's input. A line longer than `maxLine` bytes is refused as malformed.
void readRequests(int fd, RequestLoop& loop, std::size_t maxLine, int stopFd = -1);

} // namespace hands
