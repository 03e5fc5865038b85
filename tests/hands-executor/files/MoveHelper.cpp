// A stand-in for one run of the executor, for the move crash test:
//   hands_files_move_helper move SOURCE TODIR STEP
//     moves SOURCE into TODIR as "move" does. Every step boundary has a name:
//     "staged", "copied-N" (the Nth copied item), "flushed", "landed",
//     "removed-N" (the Nth source item removed). STEP "list" says "step NAME" at
//     each and runs to the end; any other STEP says "paused STEP" on reaching it
//     and waits to be killed. A run to the end says "done" with the answer.
//   hands_files_move_helper sweep FOLDER
//     sweeps FOLDER as the next run's move into it would, then says "swept".
#include "hands-executor/files/HandsCopySeam.h"
#include "hands-executor/files/MoveSeam.h"
#include "hands-executor/files/MoveVerbs.h"
#include "hands-executor/files/Sweeps.h"

#include "tests/hands-executor/files/StepPause.h"

#include <string>

namespace {

using hands::test::reachedStep;

int copiedItems = 0;
int removedItems = 0;

void copyEvent(const platform::CopyEvent& event) {
    bool itemDone = event.stage == platform::CopyStage::finish &&
                    (event.kind == platform::CopyKind::file || event.kind == platform::CopyKind::folderCleanup);
    if (itemDone) reachedStep("copied-" + std::to_string(++copiedItems));
}

void moveStep(hands::HandsMoveStep step, const std::string&) {
    switch (step) {
    case hands::HandsMoveStep::staged: return reachedStep("staged");
    case hands::HandsMoveStep::flushed: return reachedStep("flushed");
    case hands::HandsMoveStep::landed: return reachedStep("landed");
    case hands::HandsMoveStep::removed: return reachedStep("removed-" + std::to_string(++removedItems));
    }
}

void move(const std::string& source, const std::string& toDir) {
    hands::handsCopySeam() = &copyEvent;
    hands::handsMoveSeam() = &moveStep;
    platform::Json files = {{"op", "move"}, {"from", {source}}, {"toDir", toDir}};
    platform::RealClock clock;
    hands::test::sayOutcome([&] { return hands::handsFilesMove(files, hands::test::currentGeneration(), clock).dump(); });
}

void sweep(const std::string& folder) {
    hands::handsSweepStaging(folder, hands::test::currentGeneration());
    hands::handsSweepIntents(folder);
}

} // namespace

int main(int argc, char** argv) { return hands::test::helperMain(argc, argv, {"move", &move, &sweep, "SOURCE TODIR"}); }
