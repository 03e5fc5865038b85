// The real executor entry with one deliberately slow method, so tests can drive
// cancellation through the pipes: "observe" runs until its request is cancelled.
// It says on standard error that it has started, so a test knows it no longer waits.
#include "hands-executor/protocol/ExecutorEntry.h"
#include "platform/core/Semaphore.h"
#include "platform/core/WriteAll.h"

#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    return hands::runExecutor(arguments, [](const hands::ExecutorContext& context) {
        hands::Handlers handlers = hands::unavailableHandlers();
        handlers.observe = [&cancellation = context.cancellation](const platform::Json&,
                                                                  std::int64_t generation) -> platform::Json {
            (void)platform::writeAll(STDERR_FILENO, "observe runs\n");
            platform::Semaphore never;
            hands::wait(never, cancellation, generation);
            return platform::Json::object();
        };
        return handlers;
    });
}
