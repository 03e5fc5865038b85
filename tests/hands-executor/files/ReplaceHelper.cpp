// A stand-in for one run of the executor, for the replacement crash test:
//   hands_files_replace_helper DESTINATION TEXT_FILE STEP [hold]
//     writes the text held in TEXT_FILE over DESTINATION as "write_text" with "replace" does and, on
//     reaching STEP, says "paused STEP" and waits to be killed; STEP "none" runs
//     to the end and says "done" with the answer, or "failed" with the failure.
//     With "hold" it takes the road of volumes that cannot swap two names.
#include "hands-executor/files/ReplaceSeam.h"
#include "hands-executor/files/WriteText.h"

#include "tests/hands-executor/files/StepPause.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using hands::HandsReplaceStep;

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "hold")) {
        std::fprintf(stderr, "usage: %s DESTINATION TEXT_FILE STEP [hold]\n", argv[0]);
        return 2;
    }
    hands::test::pauseAt(argv[3]);
    platform::RealClock clock;
    if (argc == 5) hands::handsReplaceSwaps() = false;
    hands::handsReplaceSeam() = [](HandsReplaceStep step) { hands::test::reachedStep(stepName(step)); };
    std::ifstream source(argv[2], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    platform::Json files = {{"op", "write_text"}, {"path", argv[1]}, {"text", text}, {"replace", true}};
    hands::test::sayOutcome([&] { return hands::handsFilesWriteText(files, hands::test::currentGeneration(), clock).dump(); });
    return 0;
}
