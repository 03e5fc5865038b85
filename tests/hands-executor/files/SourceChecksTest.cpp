// The measuring tools of the source checks: status comparison, fingerprints,
// byte comparison, watches, time-stamp ticks and waits.
#include "hands-executor/files/AttributeSnapshot.h"
#include "hands-executor/files/ClockTick.h"
#include "hands-executor/files/HandsBytes.h"
#include "hands-executor/files/HandsCheck.h"
#include "hands-executor/files/HandsFingerprint.h"
#include "hands-executor/files/HandsWatch.h"
#include "platform/fs/ExtendedAttributes.h"

#include "tests/hands-executor/files/CopyFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hands;
using platform::FileStatus;
using vesk::test::writeFile;

namespace {

class SourceChecksTest : public hands::test::CopyFixture {};

// A new hard link changes the status-change time by itself, so 100 to 200 is accepted when the
// link count also goes from 1 to 2, and refused when the count stays. Type bits are compared but
// permission bits are not. The last case passes because its status-change time is untouched; a
// real chmod would move that time too and fall under the case refused above.
TEST(HandsUnchanged, ToleratesALinkCountChangeButNotAStatusChangeAlone) {
    FileStatus a;
    a.device = 1;
    a.inode = 2;
    a.mode = S_IFREG | 0644;
    a.links = 1;
    a.size = 10;
    a.modified = {100, 1};
    a.changed = {100, 1};
    struct Case {
        const char* name;
        std::function<void(FileStatus&)> change;
        bool unchanged;
    };
    const Case cases[] = {
        {"nothing", [](FileStatus&) {}, true},
        {"status-change time and link count",
         [](FileStatus& s) {
             s.changed = {200, 0};
             s.links = 2;
         },
         true},
        {"status-change time alone",
         [](FileStatus& s) {
             s.changed = {200, 0};
         },
         false},
        {"size", [](FileStatus& s) { s.size = 11; }, false},
        {"modification nanoseconds", [](FileStatus& s) { s.modified.nanoseconds = 2; }, false},
        {"inode", [](FileStatus& s) { s.inode = 3; }, false},
        {"type", [](FileStatus& s) { s.mode = S_IFLNK | 0644; }, false},
        {"flags", [](FileStatus& s) { s.flags = 0x2; }, false},
        {"permission bits alone", [](FileStatus& s) { s.mode = S_IFREG | 0600; }, true},
    };
    for (const auto& c : cases) {
        // Each case changes a new copy of the same base, so no case sees the change of another.
        FileStatus b = a;
        c.change(b);
        EXPECT_EQ(handsUnchanged(a, b), c.unchanged) << c.name;
    }
}

TEST_F(SourceChecksTest, TheAttributeDigestFollowsNamesAndValues) {
    writeFile(dir / "f", "");
    if (platform::writeAttribute(dir / "f", "com.example.a", "1") != 0) GTEST_SKIP() << "no user attributes here";
    // Takes the status anew for each digest, since every attribute written changes the file's
    // status-change time.
    auto digest = [&] { return handsFingerprint(dir / "f", status(dir / "f"))->attributes; };
    std::string first = digest();
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(platform::writeAttribute(dir / "f", "com.example.a", "2"), 0);
    std::string changedValue = digest();
    EXPECT_NE(changedValue, first);
    // The value is empty, so only the name can make the digest differ.
    EXPECT_EQ(platform::writeAttribute(dir / "f", "com.example.b", ""), 0);
    std::string addedName = digest();
    EXPECT_NE(addedName, changedValue);
    EXPECT_EQ(platform::removeAttribute(dir / "f", "com.example.b"), 0);
    EXPECT_EQ(platform::removeAttribute(dir / "f", "com.example.a"), 0);
    // The file now has the value "2" under c, where changedValue was taken with "2" under a. A
    // digest over values alone would be equal.
    EXPECT_EQ(platform::writeAttribute(dir / "f", "com.example.c", "2"), 0);
    EXPECT_NE(digest(), changedValue) << "a value moved to another name";
}

TEST_F(SourceChecksTest, ProvenanceIsNeverPartOfASnapshot) {
    writeFile(dir / "plain", "");
    writeFile(dir / "marked", "");
    // macOS puts this attribute on files by itself, so counting it would make a source and its
    // copy differ without anyone having changed them. The marked file must look just like one with
    // no attributes.
    if (platform::writeAttribute(dir / "marked", "com.apple.provenance", "x") != 0) GTEST_SKIP() << "no user attributes here";
    EXPECT_EQ(handsAttributes(dir / "marked"), HandsAttributeSnapshot{});
    EXPECT_EQ(handsFingerprint(dir / "marked", status(dir / "marked"))->attributes,
              handsFingerprint(dir / "plain", status(dir / "plain"))->attributes);
}

// An empty answer means there is nothing to report, which covers both an unchanged folder and one
// that has gone. A fingerprint that was never recorded is different: with nothing to compare
// against, the answer is unreadable, not unchanged.
TEST_F(SourceChecksTest, AFingerprintSeesAnOwnerOrModeChange) {
    mkdir((dir / "folder").c_str(), 0755);
    auto recorded = handsFingerprint(dir / "folder", status(dir / "folder"));
    EXPECT_EQ(handsFingerprintMoved(dir / "folder", recorded), std::nullopt);
    chmod((dir / "folder").c_str(), 0700);
    EXPECT_EQ(handsFingerprintMoved(dir / "folder", recorded), HandsCheck::changed());
    EXPECT_EQ(handsFingerprintMoved(dir / "gone", recorded), std::nullopt) << "a folder that went gives no verdict";
    EXPECT_EQ(handsFingerprintMoved(dir / "folder", std::nullopt), HandsCheck::unreadable(false));
}

// The sizes of 1048576 and 1048577 bytes catch a comparison that stops early, skips a short last
// read or takes a common beginning for equality.
TEST_F(SourceChecksTest, CompareBytesTable) {
    const std::string mebibyte(1024 * 1024, 'm');
    struct Case {
        const char* name;
        std::string source;
        std::string copy;
        HandsBytes answer;
    };
    const Case cases[] = {
        {"empty and empty", "", "", HandsBytes::same()},
        {"one byte short", "abcdef", "abcde", HandsBytes::different()},
        {"one byte long", "abcde", "abcdef", HandsBytes::different()},
        {"exactly 1 MiB", mebibyte, mebibyte, HandsBytes::same()},
        {"1 MiB, last byte differs", mebibyte, mebibyte.substr(0, mebibyte.size() - 1) + "x", HandsBytes::different()},
        {"1 MiB and one byte more", mebibyte + "z", mebibyte + "z", HandsBytes::same()},
        {"1 MiB against 1 MiB and one", mebibyte, mebibyte + "z", HandsBytes::different()},
    };
    for (const auto& c : cases) {
        writeFile(dir / "source", c.source);
        writeFile(dir / "copy", c.copy);
        EXPECT_EQ(handsCompareBytes(dir / "source", dir / "copy", generation()), c.answer) << c.name;
    }
    // The flag in unreadable names the side that failed: true for the copy, false for the source.
    EXPECT_EQ(handsCompareBytes(dir / "source", dir / "missing", generation()), HandsBytes::unreadable(true));
    EXPECT_EQ(handsCompareBytes(dir / "missing", dir / "copy", generation()), HandsBytes::unreadable(false));
    // A generation taken before the cancel is stale after it. The last table case left two files
    // of different length, so stopped must win over different.
    auto stale = generation();
    cancellation.cancel();
    EXPECT_EQ(handsCompareBytes(dir / "source", dir / "copy", stale), HandsBytes::stopped());
}

TEST_F(SourceChecksTest, ASourceModifiedAfterItsStatusWasRecordedHasChanged) {
    writeFile(dir / "source", "same bytes");
    writeFile(dir / "copy", "same bytes");
    FileStatus before = status(dir / "source");
    // The bytes stay equal, so only the recorded status can give the change away. Five seconds is
    // more than the coarsest time stamp tick tested below, 2 seconds, so rounding cannot hide it.
    EXPECT_EQ(platform::setTimes(dir / "source", before.accessed, {before.modified.seconds + 5, 0}), 0);
    EXPECT_EQ(handsCheckOriginal(dir / "source", before, dir / "copy", HandsHiddenLoss::notKept, false, generation()),
              HandsCheck::changed());
}

// The same missing mark gets three answers. With the flag true the source had it at the start, so
// the copy lost it; with false it appeared later, so the source changed; and once the copy differs
// in another attribute too, the plain difference wins.
TEST_F(SourceChecksTest, AnInvisibleMarkTheCopyLacksIsALossOnlyWhenTheSourceHadItAtTheStart) {
    std::string hidden(32, '\0');
    hidden[8] = 0x40;
    writeFile(dir / "source", "bytes");
    writeFile(dir / "copy", "bytes");
    if (platform::writeAttribute(dir / "source", handsFinderInfoName, hidden) != 0) GTEST_SKIP() << "no user attributes here";
    // Recorded after the attribute is written, because that write moves the status-change time and
    // the source would otherwise count as changed in every check below.
    FileStatus before = status(dir / "source");
    EXPECT_EQ(handsCheckOriginal(dir / "source", before, dir / "copy", HandsHiddenLoss::refused, true, generation()),
              HandsCheck::unhidden(HandsHiddenLoss::refused));
    EXPECT_EQ(handsCheckOriginal(dir / "source", before, dir / "copy", HandsHiddenLoss::refused, false, generation()),
              HandsCheck::changed())
        << "the mark came after the copy started";
    EXPECT_EQ(platform::writeAttribute(dir / "copy", "com.example.other", "x"), 0);
    EXPECT_EQ(handsCheckOriginal(dir / "source", before, dir / "copy", HandsHiddenLoss::refused, true, generation()),
              HandsCheck::differs());
}

TEST_F(SourceChecksTest, AWatchFiresOnAppend) {
    writeFile(dir / "f", "start");
    auto watch = HandsWatch::create(dir / "f");
    ASSERT_TRUE(watch);
    EXPECT_FALSE(watch->fired());
    int descriptor = open((dir / "f").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_EQ(write(descriptor, "+", 1), 1);
    EXPECT_TRUE(watch->fired());
    // This append comes after fired() has already answered; end() must still report that the file
    // was touched.
    ASSERT_EQ(write(descriptor, "+", 1), 1);
    close(descriptor);
    EXPECT_TRUE(watch->end());
    EXPECT_FALSE(HandsWatch::create(dir / "missing"));
}

// Ticks are in seconds and tell how coarse a file system's time stamps are. A type without an
// entry of its own, such as the empty one, and a path that cannot be looked up get 2.0, the
// largest value here: a tick taken too small could let a change go unnoticed, one too large only
// costs time.
TEST(HandsClockTick, TicksOfFileSystemTypes) {
    const std::pair<const char*, double> table[] = {
        {"apfs", 0.0},  {"exfat", 0.01}, {"hfs", 1.0},  {"ext4", 0.0},  {"xfs", 0.0},
        {"btrfs", 0.0}, {"tmpfs", 0.0},  {"vfat", 2.0}, {"ntfs3", 2.0}, {"", 2.0},
    };
    for (const auto& [type, tick] : table) EXPECT_EQ(handsClockTickOf(type), tick) << type;
    EXPECT_EQ(handsClockTick("/nonexistent/path/for/sure"), 2.0);
}

// True means the deadline has passed, false that the generation went stale first. The 0.05 second
// wait shows that true is not given early.
TEST_F(SourceChecksTest, WaitUntilAnswersAtOnceForAPastDeadlineOrAStaleGeneration) {
    EXPECT_TRUE(handsWaitUntil(handsNow() - 1, generation()));
    double start = handsNow();
    EXPECT_TRUE(handsWaitUntil(start + 0.05, generation()));
    EXPECT_GE(handsNow(), start + 0.05);
    auto stale = generation();
    cancellation.cancel();
    start = handsNow();
    EXPECT_FALSE(handsWaitUntil(start + 60, stale));
    // Far inside the minute it would otherwise wait, however loaded the machine.
    EXPECT_LT(handsNow() - start, 30.0);
}

// The loss counts whether the copy has no such attribute at all or has it with the mark cleared,
// as in shown. Any other difference, such as "1" against "2", rules it out, and so does the
// reverse, where the copy has a mark the source lacks.
TEST(HandsInvisible, LostOnlyTheInvisibleMark) {
    std::string hidden(32, '\0');
    hidden[8] = 0x40;
    std::string shown(32, '\0');
    HandsAttributeSnapshot source{{handsFinderInfoName, hidden}, {"com.example.a", "1"}};
    HandsAttributeSnapshot copy{{"com.example.a", "1"}};
    EXPECT_TRUE(handsLostOnlyInvisible(source, copy));
    EXPECT_TRUE(handsLostOnlyInvisible(source, {{handsFinderInfoName, shown}, {"com.example.a", "1"}}));
    EXPECT_FALSE(handsLostOnlyInvisible(source, {{"com.example.a", "2"}}));
    EXPECT_FALSE(handsLostOnlyInvisible(copy, source));
    EXPECT_TRUE(handsSameAttributes(source, {{handsFinderInfoName, hidden}, {"com.example.a", "1"}}, false));
    // With the last argument true, a missing invisible mark is forgiven, so these two count as the
    // same although one attribute is absent.
    EXPECT_TRUE(handsSameAttributes(source, copy, true));
    EXPECT_TRUE(handsHadInvisible(hidden));
    EXPECT_FALSE(handsHadInvisible(std::nullopt));
}

} // namespace
