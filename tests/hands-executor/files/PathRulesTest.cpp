/*
 * Checks the pure name and path rules that the move builds on, with strings alone and no files on
 * disk. The path tests cover trimming, depth, containment and spelling; the last test covers
 * working names, both fixed examples and freshly made ones.
 */
#include "hands-executor/files/PathRules.h"
#include "hands-executor/files/WorkingNames.h"

#include <gtest/gtest.h>

using namespace hands;

namespace {

// "/a/.." stays whole because dropping ".." would name another folder, and "/a/b." because its dot
// belongs to the name. The root keeps its one slash.
TEST(MoveEntryPath, TrimsTrailingSlashesAndDotsOnly) {
    struct Case {
        const char* path;
        const char* entry;
    } cases[] = {
        {"/a/b/", "/a/b"}, {"/a/b/.", "/a/b"}, {"/a/b/./", "/a/b"}, {"/a/b//.", "/a/b"}, {"//", "/"},
        {"/.", "/"},       {"/", "/"},         {".", "."},          {"/a/..", "/a/.."},  {"/a/b.", "/a/b."},
    };
    for (const auto& c : cases) EXPECT_EQ(handsMoveEntryPath(c.path), c.entry) << c.path;
}

TEST(PathRules, DepthInsideAndSidecarNames) {
    // Depth matches the number of slashes, so "/" and "/a" would both give 1.
    EXPECT_EQ(handsDepth("/"), 1);
    EXPECT_EQ(handsDepth("/a/b"), 2);
    EXPECT_EQ(handsDepth("name"), 0);

    EXPECT_TRUE(handsIsInside("/a/b", "/a"));
    // A path is not inside itself, and "/ab" shows that a shared prefix counts only when a slash
    // follows it.
    EXPECT_FALSE(handsIsInside("/a", "/a"));
    EXPECT_FALSE(handsIsInside("/ab", "/a"));
    EXPECT_FALSE(handsIsInside("/A/b", "/a"));

    EXPECT_FALSE(handsIsDotUnderscore("._"));
    EXPECT_TRUE(handsIsDotUnderscore("._x"));
    EXPECT_FALSE(handsIsDotUnderscore("_.x"));
}

TEST(PathRules, SpellingIsByteExactWithoutNormalisation) {
    EXPECT_TRUE(handsSameSpelling("Caf\xC3\xA9", "Caf\xC3\xA9"));
    EXPECT_FALSE(handsSameSpelling("Caf\xC3\xA9", "Cafe\xCC\x81"));
    EXPECT_FALSE(handsSameSpelling("Report", "report"));
}

// The false cases each break one rule: letter case, length (35 or 37 characters instead of 36),
// dash position at the right length, a non-hex letter, another prefix, or no leading dot.
TEST(WorkingNames, RecogniseOnlyThePrefixWithAnUpperCaseUuid) {
    struct Case {
        std::string name;
        bool intent;
    } cases[] = {
        {".vesk-reserve-0A1B2C3D-4E5F-6789-ABCD-EF0123456789", true},
        {".vesk-reserve-0a1b2c3d-4e5f-6789-abcd-ef0123456789", false},
        {".vesk-reserve-0A1B2C3D-4E5F-6789-ABCD-EF012345678", false},
        {".vesk-reserve-0A1B2C3D-4E5F-6789-ABCD-EF01234567890", false},
        {".vesk-reserve-0A1B2C3D4E5F-6789-ABCD-EF0123456789-", false},
        {".vesk-reserve-0A1B2C3D-4E5F-6789-ABCD-EF012345678G", false},
        {".vesk-move-0A1B2C3D-4E5F-6789-ABCD-EF0123456789", false},
        {"vesk-reserve-0A1B2C3D-4E5F-6789-ABCD-EF0123456789", false},
    };
    for (const auto& c : cases) EXPECT_EQ(handsIsIntentName(c.name), c.intent) << c.name;
    EXPECT_TRUE(handsIsStagingName(".vesk-move-0A1B2C3D-4E5F-6789-ABCD-EF0123456789"));

    for (auto prefix : {handsIntentPrefix, handsStagingPrefix, handsProbePrefix, handsReplacePrefix}) {
        std::string name = handsWorkingName(prefix);
        EXPECT_TRUE(handsIsWorkingName(prefix, name)) << name;
        // A second call with the same prefix must give a different name, so that two operations do
        // not share one.
        EXPECT_NE(name, handsWorkingName(prefix));
    }
}

} // namespace
