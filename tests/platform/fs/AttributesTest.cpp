/*
 * Checks extended attributes and access control lists on real files in a temporary folder.
 * Attributes are written and read under plain names, then compared with what the kernel stores
 * under its "user." prefix. Access lists are set, read as text and cleared, with the ordinary mode
 * bits checked afterwards. Where the file system or a tool lacks support, the test concerned is
 * skipped instead of failing.
 */
#include "platform/fs/AccessControl.h"
#include "platform/fs/ExtendedAttributes.h"
#include "platform/fs/FileStatus.h"

#include "tests/support/TempDir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace platform;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

TEST(ExtendedAttributes, LiveInTheUserNamespaceUnderTheirOwnNames) {
    TempDir dir;
    writeFile(dir / "f", "");
    // The length is given because the value starts with a NUL byte: two control bytes and six
    // letters make 8.
    std::string value("\0\1binary", 8);
    int error = writeAttribute(dir / "f", "com.example.tag", value);
    if (error == EOPNOTSUPP) GTEST_SKIP() << "no user extended attributes under " << dir.path();
    ASSERT_EQ(error, 0);
    EXPECT_EQ(readAttribute(dir / "f", "com.example.tag").value(), value);
    char raw[16];
    // Asks the kernel directly, past the wrapper, to prove the prefix; the call returns the
    // value's length.
    EXPECT_EQ(lgetxattr((dir / "f").c_str(), "user.com.example.tag", raw, sizeof raw), 8);
    EXPECT_EQ(attributeNames(dir / "f").value(), std::vector<std::string>{"com.example.tag"});
    EXPECT_EQ(readAttribute(dir / "f", "com.example.other").error(), attributeMissing);
    EXPECT_EQ(removeAttribute(dir / "f", "com.example.tag"), 0);
    EXPECT_TRUE(attributeNames(dir / "f")->empty());
}

TEST(ExtendedAttributes, NamesOutsideTheUserNamespaceStayHidden) {
    EXPECT_EQ(attributeNameFromKernel("user.a.b"), "a.b");
    EXPECT_FALSE(attributeNameFromKernel("system.posix_acl_access"));
    EXPECT_FALSE(attributeNameFromKernel("security.selinux"));
    // The bare prefix leaves no name, so it is refused like a foreign namespace.
    EXPECT_FALSE(attributeNameFromKernel("user."));
    EXPECT_EQ(kernelAttributeName("com.apple.FinderInfo"), "user.com.apple.FinderInfo");
}

TEST(ExtendedAttributes, AreNeverFollowedThroughALink) {
    TempDir dir;
    writeFile(dir / "f", "");
    ASSERT_EQ(symlink("f", (dir / "link").c_str()), 0);
    // Linux allows no user attributes on a symbolic link, so the write has to fail instead of
    // reaching "f".
    EXPECT_NE(writeAttribute(dir / "link", "com.example.tag", "x"), 0);
    EXPECT_TRUE(attributeNames(dir / "f")->empty());
}

TEST(AccessControl, ExtraEntriesRoundTripAndClear) {
    TempDir dir;
    writeFile(dir / "f", "");
    // Set explicitly, since the mode of a newly written file depends on the umask.
    ASSERT_EQ(chmod((dir / "f").c_str(), 0640), 0);
    EXPECT_FALSE(hasExtendedAccessControl(dir / "f").value());
    EXPECT_EQ(accessControlText(dir / "f").value(), "");
    // The entry for user 65534 goes beyond what mode bits can express, and such an entry requires
    // a mask (m::).
    int error = setAccessControlText(dir / "f", "u::rw-,u:65534:r--,g::r--,m::r--,o::---");
    if (error == EOPNOTSUPP) GTEST_SKIP() << "no ACLs under " << dir.path();
    ASSERT_EQ(error, 0);
    EXPECT_TRUE(hasExtendedAccessControl(dir / "f").value());
    EXPECT_NE(accessControlText(dir / "f")->find("user:"), std::string::npos);
    // The form that takes an already read status must agree with the one that takes only the path.
    EXPECT_EQ(accessControlText(dir / "f", statusOf(dir / "f").value()).value(), accessControlText(dir / "f").value());
    EXPECT_EQ(clearExtendedAccessControl(dir / "f"), 0);
    EXPECT_FALSE(hasExtendedAccessControl(dir / "f").value());
    EXPECT_EQ(statusOf(dir / "f")->mode & 0777, 0640u);
}

TEST(AccessControl, FoldersLoseTheirDefaultListAndLinksHaveNone) {
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "d").c_str(), 0700), 0);
    ASSERT_EQ(symlink("d", (dir / "link").c_str()), 0);
    // A link answers for itself and not for its folder: empty text, and clearing succeeds with
    // nothing to remove.
    EXPECT_EQ(accessControlText(dir / "link").value(), "");
    EXPECT_EQ(accessControlText(dir / "link", statusOf(dir / "link").value()).value(), "");
    EXPECT_EQ(clearExtendedAccessControl(dir / "link"), 0);
    // A default list affects only entries created later in the folder, yet it counts as extended
    // access control and must be cleared too.
    if (system(("setfacl -d -m u:65534:rx " + dir / "d").c_str()) != 0) GTEST_SKIP() << "setfacl unavailable";
    EXPECT_TRUE(hasExtendedAccessControl(dir / "d").value());
    EXPECT_EQ(clearExtendedAccessControl(dir / "d"), 0);
    EXPECT_FALSE(hasExtendedAccessControl(dir / "d").value());
}

} // namespace
