// A stand-in for notch-surface in its snapshot mode, for the termination test:
//   notch_lab_landing_stop STEP ARGS...
//     runs the snapshot mode as the program does with ARGS and, on reaching
//     landing step STEP of its files (the calls of the landing seam, counted
//     from 1 over the whole run), sends its own process SIGTERM; a step the run
//     never reaches lets it end as the program would.
#include "notch-surface/lab/LabFile.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/gfx/SvgDrawingChild.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

long stepsLeft = 0;

void stopAtStep() {
    if (--stepsLeft == 0) ::kill(::getpid(), SIGTERM);
}

} // namespace

int main(int argc, char** argv) {
    platform::drawSvgIfStartedToDraw(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || notch::beginRun({args.begin() + 1, args.end()}) != notch::RunMode::snapshot) {
        std::fputs("usage: notch_lab_landing_stop STEP --snapshot FOLDER ARGS...\n", stderr);
        return 2;
    }
    stepsLeft = std::strtol(args.front().c_str(), nullptr, 10);
    args.erase(args.begin());
    notch::labLandingSeam() = stopAtStep;
    notch::runSnapshot(notch::snapshotOutDir(args), args);
}
