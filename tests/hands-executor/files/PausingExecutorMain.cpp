// The real executor entry with its file verbs, whose replacements wait once the
// new file is prepared and on the disk until their request is cancelled, so a
// test can signal the executor at that point.
#include "hands-executor/files/HandsFiles.h"
#include "hands-executor/files/ReplaceSeam.h"
#include "hands-executor/protocol/Act.h"
#include "hands-executor/protocol/ExecutorEntry.h"
#include "hands-executor/protocol/HandsRequest.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace {

void waitForCancel(hands::HandsReplaceStep step) {
    if (step != hands::HandsReplaceStep::flushed) return;
    while (hands::cancellation().current() == 0) usleep(1000);
}

hands::Handlers makeHandlers(const hands::ExecutorContext& context) {
    hands::Handlers handlers = hands::unavailableHandlers();
    hands::Cancellation& cancellation = context.cancellation;
    handlers.act = [&cancellation, branches = hands::unavailableActBranches()](const platform::Json& params,
                                                                               std::int64_t generation) {
        return hands::act(params, generation, cancellation, branches);
    };
    hands::HandsOperations operations = hands::unavailableHandsOperations();
    operations.files = [&cancellation, act = handlers.act](const platform::Json& params, std::int64_t generation) {
        return hands::handsFiles(params, hands::HandsGeneration{cancellation, generation}, act);
    };
    handlers.handsRequest = [operations](const platform::Json& params, std::int64_t generation) {
        return hands::handsRequest(params, generation, operations);
    };
    return handlers;
}

} // namespace

int main(int argc, char** argv) {
    hands::handsReplaceSeam() = &waitForCancel;
    return hands::runExecutor(std::vector<std::string>(argv, argv + argc), makeHandlers);
}
