#pragma once

#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Envelope.h"
#include "hands-executor/protocol/Handlers.h"
#include "hands-executor/protocol/ReplyWriter.h"
#include "platform/core/SerialQueue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace hands {

// The reader's side of the executor: checks each request line, answers at once what
// can be answered at once ("cancel" and refused envelopes) and queues everything
// else on the serial work queue, where requests run one at a time in arrival order.
class RequestLoop {
public:
    RequestLoop(Handlers handlers, Cancellation& cancellation, platform::SerialQueue& executor, ReplyWriter& writer,
                std::function<void()> exitProcess);

    // One line of standard input, its line feed removed.
    void handleLine(std::string_view line);
    // A line too long to hold, dropped up to its line feed.
    void handleOverlongLine();
    // Cancels what is queued and queues the exit behind it; no reply.
    void endOfInput();

private:
    void cancel(const std::string& id);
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
};

// Reads request lines from `fd` into `loop` until the input ends or `stopFd` becomes
// readable, then ends the loop's input. A line longer than `maxLine` bytes is refused as malformed.
void readRequests(int fd, RequestLoop& loop, std::size_t maxLine, int stopFd = -1);

} // namespace hands
