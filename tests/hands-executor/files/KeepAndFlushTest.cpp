// Keeping what a copy may lose, flushing it, and asking a volume about names.
#include "hands-executor/files/AttributeSnapshot.h"
#include "hands-executor/files/CopyFailures.h"
#include "hands-executor/files/Flush.h"
#include "hands-executor/files/HandsCopy.h"
#include "hands-executor/files/KeepMetadata.h"
#include "hands-executor/files/NameProbes.h"
#include "hands-executor/files/Sidecars.h"
#include "platform/fs/ExtendedAttributes.h"
#include "platform/fs/FileOperations.h"

#include "tests/hands-executor/files/CopyFixture.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace hands;
using hands::test::failureOf;
using hands::test::sortedEntries;
using vesk::test::writeFile;

namespace {

// These tests run the copy's follow-up steps directly on a small real tree: flushing it, putting
// lost metadata back, and probing how a volume treats names. Each test starts from tree/sub
// holding one regular file and one symbolic link whose target does not exist, so a step that
// followed links instead of handling the link itself would meet a missing file. Cancellation is
// tested by taking a generation, cancelling, and then passing in the outdated one.
class KeepAndFlushTest : public hands::test::CopyFixture {
protected:
    void SetUp() override {
        CopyFixture::SetUp();
        mkdir((dir / "tree").c_str(), 0755);
        mkdir((dir / "tree/sub").c_str(), 0755);
        writeFile(dir / "tree/sub/a", "alpha");
        symlink("/nowhere", (dir / "tree/sub/dangling").c_str());
    }
};

// The first two calls have no expectation of their own: they pass by not throwing, dangling link
// included.
TEST_F(KeepAndFlushTest, FlushesATreeWithLinksAndStopsOnACancel) {
    handsFlush(dir / "tree", generation());
    handsFlushFolder(dir / "tree");
    // Must be taken before cancel(), since a generation taken afterwards would not count as
    // cancelled and the flush would run through.
    auto stale = generation();
    cancellation.cancel();
    auto failure = failureOf([&] { handsFlush(dir / "tree", stale); });
    EXPECT_EQ(failure.code, "cancelled");
    EXPECT_EQ(failure.message, "Stopped before the copy was put on its name; nothing was changed");
}

// The system's error text for ENOENT is embedded in the message, so the comparison relies on
// English error strings.
TEST_F(KeepAndFlushTest, AFlushThatCannotOpenAnItemSaysSo) {
    auto failure = failureOf([&] { handsFlushFolder(dir / "missing"); });
    EXPECT_EQ(failure.code, "action_failed");
    EXPECT_EQ(failure.message, "The copy could not be put on the disk (No such file or directory); nothing was changed");
    // The set has to tell error numbers apart: ENOTTY belongs to it, while EIO, a real
    // input/output error, must stay out.
    EXPECT_TRUE(handsSyncNotDone().contains(ENOTTY));
    EXPECT_FALSE(handsSyncNotDone().contains(EIO));
}

TEST_F(KeepAndFlushTest, TheInvisibleMarkIsPutBackOnACopyThatLostIt) {
    // Thirty-two bytes, all zero except index 8, so the value differs from an empty record.
    std::string finderInfo(32, '\0');
    finderInfo[8] = 0x40;
    if (platform::writeAttribute(dir / "tree/sub/a", handsFinderInfoName, finderInfo) != 0)
        GTEST_SKIP() << "no user attributes here";
    mkdir((dir / "dest").c_str(), 0755);
    auto record = handsCopy(dir / "tree", dir / "dest/tree", generation(), std::nullopt);
    // Only sub/a was given this value, so the last recorded item must be that file's; the record
    // is what the later steps restore from.
    ASSERT_EQ(record->items.back().finderInfo, finderInfo);
    // A result of 0 also proves the copy had carried the attribute. Without this removal, the
    // final comparison would pass even if nothing were put back.
    EXPECT_EQ(platform::removeAttribute(dir / "dest/tree/sub/a", handsFinderInfoName), 0);
    handsKeepCreationDates(*record, generation());
    handsKeepHiddenFlags(*record, dir / "dest", generation());
    handsKeepFinderInfo(*record, generation());
    EXPECT_EQ(handsFinderInfo(dir / "dest/tree/sub/a"), finderInfo);
    // Both lists stay empty because no item refused its flag or was locked against it.
    EXPECT_TRUE(record->hiddenRefused.empty());
    EXPECT_TRUE(record->hiddenLocked.empty());
    auto stale = generation();
    cancellation.cancel();
    EXPECT_EQ(failureOf([&] { handsKeepFinderInfo(*record, stale); }).message,
              "Stopped before the copy was put on its name; nothing was changed");
}

// The same tree is asked about twice and only the boolean changes: with false the "._" file is the
// person's own and clashes, with true it counts as report.pdf's sidecar and no clash is returned.
TEST_F(KeepAndFlushTest, ASidecarClashNamesBothFilesAndLeavesNoProbe) {
    writeFile(dir / "tree/sub/report.pdf", "pdf");
    writeFile(dir / "tree/sub/._report.pdf", "a person's own file");
    mkdir((dir / "dest").c_str(), 0755);
    auto clash = handsSidecarClash(dir / "tree", dir / "dest", false, generation(), std::nullopt);
    ASSERT_TRUE(clash);
    EXPECT_EQ(clash->item, "report.pdf");
    EXPECT_EQ(clash->folder, dir / "tree/sub");
    EXPECT_EQ(clash->attributes, "._report.pdf");
    // Checked after each call, because a probe file must not outlive the question, whether or not
    // a clash was found.
    EXPECT_TRUE(sortedEntries(dir / "dest").empty());
    EXPECT_FALSE(handsSidecarClash(dir / "tree", dir / "dest", true, generation(), std::nullopt))
        << "from a volume without attributes, ._report.pdf is report.pdf's own sidecar";
    EXPECT_TRUE(sortedEntries(dir / "dest").empty());
}

TEST(HandsSidecarClashFailure, ExplainsCaseAndSpellingDifferences) {
    struct Case {
        // Empty when the clashing file's name is not known; the message then falls back to "A file
        // of the person's".
        std::optional<std::string> attributes;
        const char* message;
    };
    // The wording follows from comparing the found name with "._" plus the item: "._Report.pdf"
    // differs from "._report.pdf" only in case, an exact match needs no explanation, and the
    // accented name differs by more than case, so it is called a spelling.
    const Case cases[] = {
        {"._Report.pdf", "._Report.pdf in /w/Docs has the name USB gives report.pdf's extended attributes (USB does not "
                         "tell upper and lower case apart), so the two cannot both go there; nothing was changed"},
        {"._report.pdf", "._report.pdf in /w/Docs has the name USB gives report.pdf's extended attributes, so the two "
                         "cannot both go there; nothing was changed"},
        {"._r\u00e9port.pdf", "._r\u00e9port.pdf in /w/Docs has the name USB gives report.pdf's extended attributes (USB "
                              "takes the two spellings as one name), so the two cannot both go there; nothing was changed"},
        {std::nullopt, "A file of the person's in /w/Docs has the name USB gives report.pdf's extended attributes, so "
                       "the two cannot both go there; nothing was changed"},
    };
    for (const auto& c : cases) {
        auto failure = handsSidecarClashFailure({c.attributes, "report.pdf", "/w/Docs"}, "USB");
        EXPECT_EQ(failure.code, "names_collide");
        EXPECT_EQ(failure.message, c.message);
    }
}

TEST_F(KeepAndFlushTest, ProbesAskTheVolumeAndLeaveNothing) {
    EXPECT_TRUE(handsTakesName("same", "same", dir.path()));
    // Holds only where the temporary folder's volume is case-sensitive; on one that folds case
    // this expectation fails.
    EXPECT_FALSE(handsTakesName("Name", "name", dir.path())) << "this volume tells case apart";
    // Only the fixture's tree may remain, so both probes above cleaned up after themselves.
    EXPECT_EQ(sortedEntries(dir.path()), std::vector<std::string>{"tree"});
    EXPECT_EQ(handsVolumeName("/"), "/");
    // A path that cannot be found yields a phrase that still reads well inside a sentence, rather
    // than an empty name or an error.
    EXPECT_EQ(handsVolumeName("/nonexistent/path/for/sure"), "that volume");
    if (vesk::test::haveSharedMemory()) {
        EXPECT_EQ(handsVolumeName("/dev/shm"), "shm");
    }
}

} // namespace
