#include "hands-executor/protocol/ExecutorEntry.h"

#include "hands-executor/protocol/ReplyWriter.h"
#include "hands-executor/protocol/RequestLoop.h"
#include "platform/core/Clock.h"
#include "platform/core/Process.h"
#include "platform/core/StoppableWriter.h"
#include "platform/core/TerminationSignal.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace hands {

namespace {

// After a termination, how long the host may take no byte of the answers (about as
// long as the loop's other waits), and how long it may take them at most.
constexpr std::chrono::milliseconds answerGrace{1000};
constexpr std::chrono::milliseconds answerBound{30000};

void writeDiagnostic(const std::string& line) {
    std::string bytes = line + "\n";
    ReplyWriter::fileDescriptor(STDERR_FILENO)(bytes);
}

} // namespace

int runExecutor(const std::vector<std::string>& arguments, const HandlerFactory& makeHandlers) {
    platform::openMissingStandardDescriptors();
    // A host that closes our output must not end us in the middle of a file operation.
    platform::ignoreSigpipe();

    // Asked to end, the executor ends as at the end of its input: the running work
    // is cancelled and cleans up after itself before the exit. At the end of input
    // every answer goes out whole, however late or slowly the host takes it, as a
    // filter's output does, unless the output fails. After a termination answers go
    // out for as long as the host keeps taking them; a host that has stopped does not
    // keep the executor alive, which then ends as the signal would end it.
    platform::TerminationSignal termination;
    platform::StoppableWriter output(STDOUT_FILENO, termination.descriptor(), answerGrace, answerBound);
    // Nobody is left to tell when the output fails.
    ReplyWriter writer([&output](std::string_view bytes) { return output.write(bytes).taken; });
    Cancellation& generation = cancellation();
    platform::RealClock clock;
    platform::RunLoop mainLoop(clock);
    platform::SerialQueue executor("vesk.computer.executor");
    Startup startup = readStartup(arguments, writeDiagnostic);

    ExecutorContext context{startup, mainLoop, executor, generation};
    RequestLoop loop(makeHandlers(context), generation, executor, writer, [&mainLoop] { mainLoop.stop(); });
    std::thread reader([&loop, &termination] { readRequests(STDIN_FILENO, loop, maxRequestLine, termination.descriptor()); });

    mainLoop.run();
    reader.join();
    executor.sync([] {}); // the exit item has returned before the loop goes away
    return output.gaveUp() && termination.arrived() ? 128 + SIGTERM : 0;
}

} // namespace hands
