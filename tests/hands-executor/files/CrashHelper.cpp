// A stand-in for one run of the executor, for the crash test:
//   hands_files_crash_helper reserve SOURCE DESTINATION STEP
//     moves SOURCE to DESTINATION by a reservation rename (the volume is made to
//     answer that it cannot rename exclusively) and, on reaching STEP, says
//     "paused STEP" and waits to be killed; STEP "none" runs to the end.
//   hands_files_crash_helper sweep FOLDER
//     sweeps FOLDER as the next run would, saying "removed PATH" for each
//     placeholder and "swept" at the end.
#include "hands-executor/files/RenameOnVolume.h"
#include "hands-executor/files/ReservationSeam.h"
#include "hands-executor/files/Sweeps.h"
#include "platform/fs/VolumeCapabilities.h"

#include "tests/hands-executor/files/StepPause.h"

#include <cstdio>
#include <string>

namespace {

using hands::HandsReservationStep;

const char* stepName(HandsReservationStep step) {
    switch (step) {
    case HandsReservationStep::recordCreated: return "record-created";
    case HandsReservationStep::recordWritten: return "record-written";
    case HandsReservationStep::placeholderMade: return "placeholder-made";
    case HandsReservationStep::renamed: return "renamed";
    case HandsReservationStep::ended: return "ended";
    }
    return "unknown";
}

void reserve(const std::string& source, const std::string& destination) {
    platform::forceVolumeCapability(platform::volumeCapability::interfacesSet, platform::volumeCapability::exclusiveRename,
                                    false);
    hands::handsReservationSeam() = [](HandsReservationStep step) { hands::test::reachedStep(stepName(step)); };
    hands::test::sayOutcome([&] {
        hands::handsRenameOnVolume(source, destination, std::nullopt);
        return std::string();
    });
}

void sweep(const std::string& folder) {
    for (const auto& path : hands::handsSweepIntents(folder)) std::printf("removed %s\n", path.c_str());
}

} // namespace

int main(int argc, char** argv) {
    return hands::test::helperMain(argc, argv, {"reserve", &reserve, &sweep, "SOURCE DESTINATION"});
}
