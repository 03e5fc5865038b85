// A stand-in for one run of the executor, for the replacement crash test:
//   hands_files_replace_helper DESTINATION TEXT_FILE STEP [hold]
//     writes the text held in TEXT_FILE over DESTINATION as "write_text" with "replace" does and, on
//     reaching STEP, says "paused STEP" and waits to be killed; STEP "none" runs
//     to the end and says "done" with the answer, or "failed" with the failure.
//     With "hold" it takes the road of volumes that cannot swap two names.
#include "hands-executor/files/ReplaceSeam.h"
#include "hands-executor/files/WriteText.h"
#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Failure.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using hands::HandsReplaceStep;

std::string pauseAt;

const char* stepName(HandsReplaceStep step) {
    switch (step) {
    case HandsReplaceStep::folderMade: return "folder-made";
    case HandsReplaceStep::prepared: return "prepared";
    case HandsReplaceStep::flushed: return "flushed";
    case HandsReplaceStep::landed: return "landed";
    case HandsReplaceStep::held: return "held";
    case HandsReplaceStep::trashed: return "trashed";
    case HandsReplaceStep::ended: return "ended";
    }
    return "unknown";
}

void pauseHere(HandsReplaceStep step) {
    if (pauseAt != stepName(step)) return;
    std::printf("paused %s\n", stepName(step));
    std::fflush(stdout);
    for (;;) pause();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "hold")) {
        std::fprintf(stderr, "usage: %s DESTINATION TEXT_FILE STEP [hold]\n", argv[0]);
        return 2;
    }
    pauseAt = argv[3];
    if (argc == 5) hands::handsReplaceSwaps() = false;
    hands::handsReplaceSeam() = &pauseHere;
    std::ifstream source(argv[2], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    platform::Json files = {{"op", "write_text"}, {"path", argv[1]}, {"text", text}, {"replace", true}};
    auto& cancellation = hands::cancellation();
    try {
        auto result = hands::handsFilesWriteText(files, hands::HandsGeneration{cancellation, cancellation.current()});
        std::printf("done %s\n", result.dump().c_str());
    } catch (const hands::Failure& failure) {
        std::printf("failed %s %s\n", failure.code.c_str(), failure.message.c_str());
    }
    return 0;
}
