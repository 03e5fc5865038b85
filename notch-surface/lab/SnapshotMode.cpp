#include "notch-surface/lab/SnapshotMode.h"

#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/lab/LabFile.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/LabMachine.h"
#include "notch-surface/lab/MotionRuns.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/wire/Emit.h"
#include "platform/desktop/DesktopModel.h"
#include "platform/fs/FileOperations.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace notch {

namespace {

bool has(const std::vector<std::string>& args, const char* flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

platform::Json interfaceStrings() {
    return {{"send", "Send"},
            {"edit", "Edit"},
            {"retry", "Retry"},
            {"openSettings", "Open Settings"},
            {"clearAll", "Clear all"},
            {"listening", "Listening"},
            {"working", "Working…"},
            {"notifTitle", "Notifications"},
            {"draftSliver", "1 to review"},
            {"notifEmpty", "Nothing new"},
            {"editPlaceholder", "Edit your reply…"},
            {"typePlaceholder", "Ask Vesk"},
            {"escKey", "esc"},
            {"escTail", "to close"},
            {"escHint", "esc to close"},
            {"join", "Join"},
            {"joinMeeting", "Join meeting"}};
}

[[noreturn]] void finishWithLayouts(SnapshotRun& run) {
    run.writeLayouts();
    emit({{"t", "snapshot"}, {"done", true}, {"dir", run.outDir()}, {"layouts", run.layouts().size()}});
    flushAndExit(0);
}

[[noreturn]] void filmRun(SnapshotRun& run, const FilmLab::Request& request) {
    FilmLab lab(
        run.surface(), run.outDir(), request.label, [&run] { return run.nextSeq(); }, run.compositor());
    auto films = lab.run(request);
    emit({{"t", "snapshot"}, {"done", true}, {"dir", run.outDir()}, {"films", films.size()}});
    if (films.empty()) labErrorLine("film: no film was rendered");
    flushAndExit(films.empty() ? 1 : 0);
}

// The run draws on the screen its geometry names. A machine without screens
// (as off screen) lends it that one, so the window hangs from it at the
// layout's size as on a display, instead of keeping its first size.
void lendTheRunsScreen(platform::desktop::Desktop& desktop) {
    desktop.change([](platform::desktop::DesktopModel& model) {
        if (!model.screens.empty()) return;
        platform::desktop::Screen screen;
        screen.id = 0;
        screen.frame = {0, 0, 1512, 982};
        screen.scale = 2;
        model.screens.push_back(screen);
    });
}

} // namespace

platform::Json snapshotGeometry() { return fixtures::geometryMessage(0, 663.5, 185, 32, 1512, 982); }

platform::Json snapshotConfig() {
    platform::Json tokens = fixtures::labTokens();
    tokens["reducedMotion"] = true;
    platform::Json config = fixtures::labConfig(std::move(tokens));
    config["strings"] = interfaceStrings();
    return config;
}

void runSnapshot(const std::string& outDir, const std::vector<std::string>& args) {
    // Nothing is written before the folder exists: its failure is the run's only output.
    if (auto error = makeLabFolder(outDir); !error.empty()) {
        labErrorLine("snapshot: cannot create " + outDir + ": " + error);
        std::_Exit(1);
    }
    // A run killed mid-write leaves no temporary: this one removes its own on
    // termination, and those of earlier runs that died are swept now.
    removeTemporaryOnTermination();
    sweepStaleTemporaries(outDir);
    sweepStaleTemporaries(platform::joinPath(outDir, "film"));
    // A manual clock: nothing of the surface fires by itself, every picture is
    // taken in program order.
    keepPictureMemory();
    platform::ManualClock clock;
    LabMachine machine(clock);
    lendTheRunsScreen(machine.desktop);
    SnapshotRun run(machine.surface, outDir);
    run.send(snapshotGeometry());
    run.send(snapshotConfig());

    if (has(args, "--snapshot-face")) {
        faceRun(run);
        finishWithLayouts(run);
    }
    if (has(args, "--snapshot-logo")) {
        logoRun(run);
        finishWithLayouts(run);
    }
    if (auto request = FilmLab::request(args)) filmRun(run, *request);
    defaultScenes(run);
    closeDefaultRun(run);
    finishWithLayouts(run);
}

std::string snapshotOutDir(const std::vector<std::string>& args) {
    auto flag = std::find(args.begin(), args.end(), "--snapshot");
    if (flag != args.end() && std::next(flag) != args.end() && !std::next(flag)->starts_with("--")) {
        return *std::next(flag);
    }
    std::error_code error;
    auto cwd = std::filesystem::current_path(error);
    return (error ? std::string(".") : cwd.string()) + "/vesk-notch-shots";
}

} // namespace notch
