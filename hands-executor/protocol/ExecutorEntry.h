#pragma once

#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Handlers.h"
#include "hands-executor/protocol/Startup.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SerialQueue.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hands {

// What the services behind the methods may hold on to for the life of the process.
struct ExecutorContext {
    const Startup& startup;
    platform::RunLoop& mainLoop;     // the main thread; the work queue asks it synchronously
    platform::SerialQueue& executor; // "vesk.computer.executor"
    Cancellation& cancellation;
};

using HandlerFactory = std::function<Handlers(const ExecutorContext&)>;

// The longest request line the reader holds; a longer one is refused as malformed.
inline constexpr std::size_t maxRequestLine = 64u << 20;

// Sets up the process-wide state, starts the reader on standard input and runs the
// main run loop until the work queued before the end of input has run. Gives the
// exit status.
int runExecutor(const std::vector<std::string>& arguments, const HandlerFactory& makeHandlers);

} // namespace hands
