// Copying with a record: what the copy sees of every item, what stops it, and the
// messages it stops with. The source is never changed by a copy.
#include "hands-executor/files/AttributeSnapshot.h"
#include "hands-executor/files/HandsCheck.h"
#include "hands-executor/files/HandsCopy.h"
#include "hands-executor/files/NameProbes.h"
#include "hands-executor/files/WorkingNames.h"
#include "platform/fs/ExtendedAttributes.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/VolumeCapabilities.h"

#include "tests/hands-executor/files/CopyFixture.h"

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace hands;
using hands::test::failureOf;
using hands::test::sortedEntries;
using vesk::test::readFile;
using vesk::test::writeFile;

namespace {

class HandsCopyTest : public hands::test::CopyFixture {
protected:
    void SetUp() override {
        CopyFixture::SetUp();
        mkdir((dir / "src").c_str(), 0755);
        mkdir((dir / "src/sub").c_str(), 0755);
        writeFile(dir / "src/sub/a", "alpha");
        mkdir((dir / "dest").c_str(), 0755);
    }

    std::unique_ptr<HandsCopyRecord> copy(const std::string& to) {
        return handsCopy(dir / "src", to, generation(), std::nullopt);
    }
};

void append(const std::string& path, const std::string& bytes) {
    int descriptor = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(descriptor);
}

TEST_F(HandsCopyTest, RecordsEveryItemAsItsCopyStartsFoldersFirst) {
    auto record = copy(dir / "dest/src");
    ASSERT_EQ(record->items.size(), 3u);
    EXPECT_EQ(record->items[0].source, dir / "src");
    EXPECT_EQ(record->items[1].source, dir / "src/sub");
    EXPECT_EQ(record->items[2].source, dir / "src/sub/a");
    EXPECT_EQ(record->items[2].copy, dir / "dest/src/sub/a");
    EXPECT_EQ(record->items[2].before.inode, status(dir / "src/sub/a").inode);
    EXPECT_TRUE(record->items[0].fingerprint);
    EXPECT_FALSE(record->items[0].fingerprint->modified) << "a folder's fingerprint leaves its modification time out";
    EXPECT_TRUE(record->items[2].fingerprint->modified);
    EXPECT_TRUE(record->copyingFolders.empty()) << "every folder passed its check";
    EXPECT_FALSE(record->error);
    EXPECT_EQ(readFile(dir / "dest/src/sub/a"), "alpha");
    EXPECT_EQ(readFile(dir / "src/sub/a"), "alpha");
}

TEST_F(HandsCopyTest, CopiesASymbolicLinkAsALink) {
    ASSERT_EQ(symlink("../../outside", (dir / "src/sub/link").c_str()), 0);
    writeFile(dir / "outside", "never followed");
    copy(dir / "dest/src");
    EXPECT_TRUE(status(dir / "dest/src/sub/link").isSymbolicLink());
    char target[32] = {};
    readlink((dir / "dest/src/sub/link").c_str(), target, sizeof target - 1);
    EXPECT_STREQ(target, "../../outside");

    auto record = handsCopy(dir / "src/sub/link", dir / "dest/link", generation(), std::nullopt);
    ASSERT_EQ(record->items.size(), 1u) << "a link on its own is one item";
    EXPECT_TRUE(record->items[0].before.isSymbolicLink());
    EXPECT_TRUE(status(dir / "dest/link").isSymbolicLink());
}

TEST_F(HandsCopyTest, CopiesASingleFileAsOneItem) {
    auto record = handsCopy(dir / "src/sub/a", dir / "dest/a", generation(), std::nullopt);
    ASSERT_EQ(record->items.size(), 1u);
    EXPECT_EQ(record->items[0].copy, dir / "dest/a");
    EXPECT_TRUE(record->copyingFolders.empty());
    EXPECT_EQ(readFile(dir / "dest/a"), "alpha");
}

TEST_F(HandsCopyTest, RefusesAnExistingDestinationAndChangesNothing) {
    writeFile(dir / "dest/src", "someone else's");
    auto failure = failureOf([&] { copy(dir / "dest/src"); });
    EXPECT_EQ(failure.code, "action_failed");
    EXPECT_EQ(failure.message, "Could not copy " + (dir / "src") + " (File exists); nothing was changed");
    EXPECT_EQ(readFile(dir / "dest/src"), "someone else's");
    EXPECT_EQ(sortedEntries(dir / "dest"), std::vector<std::string>{"src"});
}

TEST_F(HandsCopyTest, CancelMidTreeStopsWithinOneItem) {
    for (int index = 0; index < 20; ++index) writeFile(dir / ("src/f" + std::to_string(index)), "bytes");
    int filesStarted = 0;
    handsCopySeam() = [&](const platform::CopyEvent& event) {
        if (event.kind != platform::CopyKind::file || event.stage != platform::CopyStage::start) return;
        if (++filesStarted == 3) cancellation.cancel();
    };
    auto failure = failureOf([&] { copy(dir / "dest/src"); });
    EXPECT_EQ(failure.code, "cancelled");
    EXPECT_EQ(failure.message, "Stopped before the copy was whole; nothing was changed");
    EXPECT_EQ(filesStarted, 3) << "no file starts after the cancel";
    EXPECT_EQ(sortedEntries(dir / "src").size(), 21u);
}

TEST_F(HandsCopyTest, AFolderThatChangesWhileItIsCopiedStopsTheCopy) {
    using platform::CopyKind;
    using platform::CopyStage;
    struct Case {
        const char* name;
        CopyKind kind;
        CopyStage stage;
        std::function<void(const std::string&)> change;
    };
    const Case cases[] = {
        // While its copy is made (the watch), and around its metadata (the watch and the check).
        {"entry added as its copy is made", CopyKind::folder, CopyStage::finish,
         [](const std::string& folder) { writeFile(folder + "/late", "arrived"); }},
        {"entry added before its metadata", CopyKind::folderCleanup, CopyStage::start,
         [](const std::string& folder) { writeFile(folder + "/late", "arrived"); }},
        {"entry renamed as its metadata is copied", CopyKind::folderCleanup, CopyStage::finish,
         [](const std::string& folder) { rename((folder + "/a").c_str(), (folder + "/b").c_str()); }},
        {"mode changed as its metadata is copied", CopyKind::folderCleanup, CopyStage::finish,
         [](const std::string& folder) { chmod(folder.c_str(), 0700); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(platform::removeFile(dir / "src/sub/late")); // there after the first case only
        rename((dir / "src/sub/b").c_str(), (dir / "src/sub/a").c_str());
        chmod((dir / "src/sub").c_str(), 0755);
        handsRemoveStaging(dir / "dest/src", std::nullopt);
        bool changed = false;
        handsCopySeam() = [&](const platform::CopyEvent& event) {
            if (changed || event.kind != c.kind || event.stage != c.stage || event.source != dir / "src/sub") return;
            changed = true;
            c.change(event.source);
        };
        auto failure = failureOf([&] { copy(dir / "dest/src"); });
        EXPECT_TRUE(changed);
        EXPECT_EQ(failure.code, "action_failed");
        EXPECT_EQ(failure.message, (dir / "src/sub") + " changed while the copy was being made; no original was removed by Vesk");
    }
}

TEST_F(HandsCopyTest, AVolumeCopyLeavesOutTheVolumesOwnFoldersAtItsRootOnly) {
    for (const char* name : {".Spotlight-V100", ".fseventsd", ".Trashes", "sub/.Trashes"})
        mkdir((dir / "src/" + name).c_str(), 0755);
    writeFile(dir / "src/.TemporaryItems", "a file, not a folder");
    auto record = handsCopy(dir / "src", dir / "dest/src", generation(), dir / "src");
    EXPECT_EQ(record->skippedVolumeMetadata, (std::set<std::string>{".Spotlight-V100", ".Trashes", ".fseventsd"}));
    EXPECT_EQ(sortedEntries(dir / "dest/src"), (std::vector<std::string>{".TemporaryItems", "sub"}));
    EXPECT_EQ(sortedEntries(dir / "dest/src/sub"), (std::vector<std::string>{".Trashes", "a"}));
}

TEST_F(HandsCopyTest, AFileGrownDuringItsCopyIsCaughtByItsFingerprintAndCheck) {
    handsCopySeam() = [&](const platform::CopyEvent& event) {
        if (event.kind == platform::CopyKind::file && event.stage == platform::CopyStage::finish) append(event.source, "+");
    };
    auto record = copy(dir / "dest/src");
    handsCopySeam() = nullptr;
    const HandsCopyItem& item = record->items.back();
    ASSERT_EQ(item.source, dir / "src/sub/a");
    EXPECT_EQ(handsFingerprintMoved(item.source, item.fingerprint), HandsCheck::changed());
    EXPECT_EQ(handsCheckOriginal(item.source, item.before, item.copy, HandsHiddenLoss::notKept, false, generation()),
              HandsCheck::changed());
    EXPECT_EQ(handsFingerprintMoved(dir / "src", record->items[0].fingerprint), std::nullopt);
}

TEST_F(HandsCopyTest, ACopyCheckedAgainstItsUntouchedSourceIsTheSame) {
    auto record = copy(dir / "dest/src");
    const HandsCopyItem& item = record->items.back();
    EXPECT_EQ(handsCheckOriginal(item.source, item.before, item.copy, HandsHiddenLoss::notKept, false, generation()),
              HandsCheck::same());
    writeFile(item.copy, "ALPHA");
    EXPECT_EQ(handsCheckOriginal(item.source, item.before, item.copy, HandsHiddenLoss::notKept, false, generation()),
              HandsCheck::differs());
}

TEST_F(HandsCopyTest, NamesTwoSpellingsTheDestinationTakesAsOne) {
    // A hard link stands in for a volume that does not tell case apart: the copy
    // of "report.txt" finds "Report.txt" holding its name.
    mkdir((dir / "dest/docs").c_str(), 0755);
    writeFile(dir / "dest/docs/Report.txt", "first");
    ASSERT_EQ(link((dir / "dest/docs/Report.txt").c_str(), (dir / "dest/docs/report.txt").c_str()), 0);
    HandsCopyError error{EEXIST, dir / "src/docs/report.txt", dir / "dest/docs/report.txt", ""};
    auto failure = handsNameCollision(error);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, "names_collide");
    EXPECT_EQ(failure->message, "Report.txt and report.txt in " + (dir / "src/docs") + " would be one name on " +
                                    handsVolumeName(dir / "dest") +
                                    ", which does not tell upper and lower case apart; nothing was changed");
    error.code = EACCES;
    EXPECT_FALSE(handsNameCollision(error)) << "only a taken name can be a collision";
}

TEST_F(HandsCopyTest, NamesTwoCompositionsTheDestinationTakesAsOne) {
    const std::string composed = "caf\u00e9.txt";
    const std::string decomposed = "cafe\u0301.txt";
    mkdir((dir / "dest/docs").c_str(), 0755);
    writeFile(dir / "dest/docs" + "/" + composed, "first");
    ASSERT_EQ(link((dir / "dest/docs/" + composed).c_str(), (dir / "dest/docs/" + decomposed).c_str()), 0);
    auto failure = handsNameCollision({EEXIST, dir / "src/docs/" + decomposed, dir / "dest/docs/" + decomposed, ""});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, composed + " and " + decomposed + " in " + (dir / "src/docs") + " would be one name on " +
                                    handsVolumeName(dir / "dest") +
                                    ", which takes the two spellings as one name; nothing was changed");
}

TEST_F(HandsCopyTest, ASidecarClashIsFoundBeforeAnythingIsCopied) {
    std::string other = otherVolume();
    if (other.empty()) GTEST_SKIP() << hands::test::twoVolumesMissing;
    writeFile(dir / "src/sub/report.pdf", "pdf");
    writeFile(dir / "src/sub/._report.pdf", "a person's own file");
    // The source volume keeps attributes itself; the destination keeps them in sidecars.
    platform::forceVolumeCapability(platform::volumeCapability::interfacesSet, platform::volumeCapability::extendedAttributes,
                                    true);
    handsVolumeCapability(dir.path(), platform::volumeCapability::extendedAttributes, false);
    platform::forceVolumeCapability(platform::volumeCapability::interfacesSet, platform::volumeCapability::extendedAttributes,
                                    false);
    auto failure = failureOf([&] { handsCopy(dir / "src", other + "/src", generation(), std::nullopt); });
    EXPECT_EQ(failure.code, "names_collide");
    std::string volume = handsVolumeName(other);
    EXPECT_EQ(failure.message,
              "._report.pdf in " + (dir / "src/sub") + " has the name " + volume +
                  " gives report.pdf's extended attributes, so the two cannot both go there; nothing was changed");
    EXPECT_TRUE(sortedEntries(other).empty()) << "no copy and no probe folder is left";
}

TEST_F(HandsCopyTest, SidecarsOfAVolumeWithoutAttributesAreNotCopiedAsFiles) {
    writeFile(dir / "src/sub/report.pdf", "pdf");
    writeFile(dir / "src/sub/._report.pdf", "its attributes");
    writeFile(dir / "src/sub/._notes", "no notes beside it");
    platform::forceVolumeCapability(platform::volumeCapability::interfacesSet, platform::volumeCapability::extendedAttributes,
                                    false);
    auto record = copy(dir / "dest/src");
    EXPECT_TRUE(record->skipSidecars);
    EXPECT_EQ(sortedEntries(dir / "dest/src/sub"), (std::vector<std::string>{"._notes", "a", "report.pdf"}));
    for (const auto& name : sortedEntries(dir / "dest")) EXPECT_FALSE(name.starts_with(".vesk-probe-")) << name;
}

TEST_F(HandsCopyTest, AnAttributeTheDestinationRefusesFailsTheCopyAndKeepsTheSource) {
    std::string other = otherVolume();
    if (other.empty()) GTEST_SKIP() << hands::test::twoVolumesMissing;
    std::string large(20000, 'x');
    mkdir((other + "/src").c_str(), 0755);
    writeFile(other + "/src/tagged", "data");
    if (platform::writeAttribute(other + "/src/tagged", "com.example.large", large) != 0)
        GTEST_SKIP() << "tmpfs keeps no attribute of 20000 bytes here";
    writeFile(dir / "probe", "");
    if (platform::writeAttribute(dir / "probe", "com.example.large", large) == 0)
        GTEST_SKIP() << "the disk keeps attributes of 20000 bytes, so nothing refuses";
    auto failure = failureOf([&] { handsCopy(other + "/src", dir / "dest/src", generation(), std::nullopt); });
    EXPECT_EQ(failure.code, "action_failed");
    EXPECT_EQ(failure.message,
              "Could not copy " + other + "/src/tagged (" + handsVolumeName(dir / "dest") +
                  " refused its extended attribute com.example.large: No space left on device); nothing was changed");
    EXPECT_EQ(platform::readAttribute(other + "/src/tagged", "com.example.large").value(), large);
    EXPECT_EQ(readFile(other + "/src/tagged"), "data");
}

TEST_F(HandsCopyTest, CopiesATreeAcrossVolumesWithItsMetadata) {
    std::string other = otherVolume();
    if (other.empty()) GTEST_SKIP() << hands::test::twoVolumesMissing;
    chmod((dir / "src/sub/a").c_str(), 0604);
    EXPECT_EQ(platform::setTimes(dir / "src/sub/a", {1500000000, 1}, {1600000000, 2}), 0);
    bool tagged = platform::writeAttribute(dir / "src/sub/a", "com.example.tag", "v") == 0;
    auto record = handsCopy(dir / "src", other + "/src", generation(), std::nullopt);
    EXPECT_EQ(record->items.size(), 3u);
    auto copied = status(other + "/src/sub/a");
    EXPECT_EQ(copied.mode & 07777, 0604u);
    EXPECT_EQ(copied.modified, (platform::TimeStamp{1600000000, 2}));
    if (tagged) {
        EXPECT_EQ(handsAttributes(other + "/src/sub/a"), handsAttributes(dir / "src/sub/a"));
    }
    EXPECT_EQ(handsCheckOriginal(dir / "src/sub/a", record->items[2].before, other + "/src/sub/a", HandsHiddenLoss::notKept,
                                 false, generation()),
              HandsCheck::same());
}

} // namespace
