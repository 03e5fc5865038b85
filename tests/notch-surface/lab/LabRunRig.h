#pragma once

#include "notch-surface/lab/LabMachine.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/fs/FaultInjection.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace notch {

// A snapshot run on a surface of its own, set up as the snapshot mode sets up,
// writing into a fresh folder and keeping the "snapshot" lines it emits.
struct RunRig : ::testing::Test {
    void SetUp() override {
        labEnabled = true;
        emitTap = [this](const platform::Json& line) {
            if (line.value("t", "") == "snapshot") lines.push_back(line);
        };
        run.send(snapshotGeometry());
        run.send(snapshotConfig());
    }
    void TearDown() override {
        emitTap = nullptr;
        labEnabled = false;
        platform::clearFsFaults();
    }
    std::set<std::string> folderNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename());
        return names;
    }

    vesk::test::TempDir dir;
    platform::ManualClock clock;
    LabMachine machine{clock};
    SnapshotRun run{machine.surface, dir.path()};
    std::vector<platform::Json> lines;
};

} // namespace notch
