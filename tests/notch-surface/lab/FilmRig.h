#pragma once

#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/lab/LabMachine.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch {

// A film lab on a surface of its own, set up as the snapshot mode sets it up:
// lab keys honoured, the run's geometry and config sent, one rising sequence,
// the film turn queue rolling, and every emitted line kept.
struct FilmRig : ::testing::Test {
    void SetUp() override {
        runMode = RunMode::snapshot;
        labEnabled = true;
        emitTap = [this](const platform::Json& line) { emitted.push_back(line); };
        run.send(snapshotGeometry());
        run.send(snapshotConfig());
        machine.surface.rollFilm(true);
        lab.turnPrefix = "film-test-classic";
    }
    void TearDown() override {
        machine.surface.rollFilm(false);
        emitTap = nullptr;
        labEnabled = false;
        runMode = RunMode::normal;
    }
    // The lines of type `t` emitted so far.
    std::vector<platform::Json> emittedOf(const std::string& t) const {
        std::vector<platform::Json> lines;
        for (const auto& line : emitted) {
            if (line.value("t", "") == t) lines.push_back(line);
        }
        return lines;
    }

    vesk::test::TempDir dir;
    platform::ManualClock clock;
    LabMachine machine{clock};
    SnapshotRun run{machine.surface, dir.path()};
    FilmLab lab{machine.surface, dir.path(), "rig", [this] { return run.nextSeq(); }, run.compositor()};
    std::vector<platform::Json> emitted;
};

} // namespace notch
