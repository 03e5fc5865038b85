/*
 * Checks that a file named by path is read only if it is a regular file within a size cap, and
 * that each refusal reports its own fault. The same refused paths go through both the reading call
 * and the opening call, which must agree.
 */
#include "platform/core/NamedFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

TEST(NamedFile, ARegularFileIsReadWhole) {
    vesk::test::TempDir dir;
    vesk::test::writeFile(dir / "a.json", "{\"x\": 1}\n");
    NamedFileText text = readNamedFile(dir / "a.json");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.bytes, "{\"x\": 1}\n");
    vesk::test::writeFile(dir / "exact", std::string(10, 'a'));
    // The cap is inclusive: ten bytes pass a cap of 10, while the eleven-byte file in the next
    // test does not.
    EXPECT_EQ(readNamedFile(dir / "exact", 10).bytes, std::string(10, 'a'));
}

TEST(NamedFile, AnythingElseIsRefusedAtOnce) {
    vesk::test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0); // no writer: a blocking open would wait for good
    vesk::test::writeFile(dir / "large", std::string(11, 'a'));
    struct Case {
        std::string path;
        std::size_t cap;
        NamedFileFault fault;
    };
    // /dev/zero never reaches an end, so it has to be refused by its kind rather than by reading
    // up to the cap.
    const Case cases[] = {
        {dir / "fifo", namedFileCap, NamedFileFault::notRegular},
        {"/dev/zero", namedFileCap, NamedFileFault::notRegular},
        {dir.path(), namedFileCap, NamedFileFault::notRegular},
        {dir / "missing", namedFileCap, NamedFileFault::cannotOpen},
        {dir / "large", 10, NamedFileFault::tooLarge},
    };
    for (const auto& c : cases) {
        NamedFileText text = readNamedFile(c.path, c.cap);
        EXPECT_EQ(text.fault, c.fault) << c.path;
        EXPECT_EQ(text.bytes, "") << c.path;
        OpenedNamedFile opened = openNamedFile(c.path, c.cap);
        EXPECT_EQ(opened.fault, c.fault) << c.path;
        // A refused open leaves the caller no descriptor to close.
        EXPECT_EQ(opened.descriptor, -1) << c.path;
    }
    EXPECT_EQ(namedFileFaultText(NamedFileFault::notRegular, 0), "is not a regular file");
    EXPECT_EQ(namedFileFaultText(NamedFileFault::tooLarge, 0, 10), "is larger than 10 bytes");
}

} // namespace
} // namespace platform
