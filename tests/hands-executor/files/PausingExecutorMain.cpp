// The real executor entry with its file verbs, whose replacements wait once the
// new file is prepared and on the disk, and whose moves to another volume wait
// once their staging folder is made, until their request is cancelled, so a test
// can signal the executor at that point.
#include "hands-executor/files/HandsFiles.h"
#include "hands-executor/files/MoveSeam.h"
#include "hands-executor/files/ReplaceSeam.h"
#include "hands-executor/protocol/ExecutorEntry.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace {

void waitForCancel() {
    while (hands::cancellation().current() == 0) usleep(1000);
}

} // namespace

int main(int argc, char** argv) {
    hands::handsReplaceSeam() = [](hands::HandsReplaceStep step) {
        if (step == hands::HandsReplaceStep::flushed) waitForCancel();
    };
    hands::handsMoveSeam() = [](hands::HandsMoveStep step, const std::string&) {
        if (step == hands::HandsMoveStep::staged) waitForCancel();
    };
    return hands::runExecutor(std::vector<std::string>(argv, argv + argc), hands::handsExecutorHandlers);
}
