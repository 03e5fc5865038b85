// The face sheet, the logo sheets and the parity file when their writes fail:
// the earlier file stays, no temporary file is left, the failure is said once.
#include "notch-surface/lab/FaceSheet.h"
#include "notch-surface/lab/MotionRuns.h"
#include "tests/notch-surface/lab/LabRunRig.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace notch {
namespace {

using vesk::test::readFile;
using vesk::test::writeFile;

// One way for a write to fail: the file system call to break and the errno it should report.
struct Fault {
    platform::FsCall call;
    int error;
};

TEST_F(RunRig, AFaceSheetThatCannotBeWrittenKeepsTheEarlierOneAndHasNoLine) {
    run.send({{"t", "config"}, {"tokens", {{"design", "companion"}, {"reducedMotion", true}}}});
    const std::string sheet = dir / "CMP-00-face-sheet.png";
    // The two faults hit different stages. A failed write stops while the content is being stored;
    // a failed rename comes when the new content is complete but not yet in place. The earlier
    // sheet must survive both.
    for (const Fault& fault : {Fault{platform::FsCall::write, ENOSPC}, Fault{platform::FsCall::rename, EIO}}) {
        writeFile(sheet, "earlier sheet");
        lines.clear();
        platform::failFsCall(fault.call, 1, fault.error);
        ::testing::internal::CaptureStderr();
        renderFaceSheet(run);
        std::string errors = ::testing::internal::GetCapturedStderr();
        // Shows that the injected fault was really met. Without this check, a sheet written by
        // some other call would leave the test proving nothing.
        EXPECT_FALSE(platform::fsFaultPending());
        EXPECT_EQ(errors, "snapshot: write failed " + sheet + ": " + std::strerror(fault.error) + "\n");
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(readFile(sheet), "earlier sheet");
        // The folder must hold the sheet's name and nothing else, which also rules out a leftover
        // temporary file under whatever name.
        EXPECT_EQ(folderNames(), std::set<std::string>{"CMP-00-face-sheet.png"});
    }
    platform::clearFsFaults();
    // With no fault set, the same call replaces the old content and emits its line, so the silence
    // above came from the failures.
    renderFaceSheet(run);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["file"], "CMP-00-face-sheet.png");
    EXPECT_NE(readFile(sheet), "earlier sheet");
}

TEST_F(RunRig, TheLogoRunGoesOnPastASheetOrParityFileThatCannotBeWritten) {
    // The logo run's first three files: the two sheets, then the parity file.
    const std::vector<std::string> files = {"VESK-pirouette-native-contact-sheet.png",
                                            "VESK-expressions-native-contact-sheet.png", "_vesk-native-motion-parity.json"};
    // The logo run puts each of these files in place with one rename, in this order, so failing
    // rename number nth hits files[nth - 1]. With nth = 2 the expressions sheet is absent and the
    // other two exist.
    for (int nth = 1; nth <= 3; ++nth) {
        vesk::test::TempDir folder;
        // A run of its own for each round, because the rig's run writes to one fixed folder and
        // files from an earlier round would hide a failed write. The surface is shared, so
        // geometry and config are sent again.
        SnapshotRun logoRunOf(machine.surface, folder.path());
        logoRunOf.send(snapshotGeometry());
        logoRunOf.send(snapshotConfig());
        lines.clear();
        platform::failFsCall(platform::FsCall::rename, nth, EIO);
        ::testing::internal::CaptureStderr();
        logoRun(logoRunOf);
        std::string errors = ::testing::internal::GetCapturedStderr();
        const std::string failed = folder / files[nth - 1];
        EXPECT_EQ(errors, "snapshot: write failed " + failed + ": " + std::strerror(EIO) + "\n") << nth;
        EXPECT_FALSE(std::filesystem::exists(failed)) << nth;
        for (const auto& file : files) {
            if (file == files[nth - 1]) continue;
            EXPECT_TRUE(std::filesystem::exists(folder / file)) << nth << " " << file;
        }
        // One line for each layout record: the failed file must cost no picture.
        EXPECT_EQ(lines.size(), logoRunOf.layouts().size()) << nth;
        EXPECT_GE(lines.size(), 66u) << nth;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

} // namespace
} // namespace notch
