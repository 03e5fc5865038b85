/*
 * Checks the pasteboard as a store of data by type, with a change count, file URLs and a TIFF
 * derived on request from a stored picture. Tests of contents build their own Pasteboard, while
 * the shared boards come from withName() and general() and live as long as the process. The last
 * test starts this same binary again to show that the general board is private to its process. An
 * environment variable tells the child to check and return rather than start another child.
 */
#include "platform/ui/Pasteboard.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageRecode.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace platform;
using vesk::test::ChildProcess;

TEST(Pasteboard, HoldsDataByTypeAndCountsChanges) {
    Pasteboard board{"pasteboard-test"};
    int start = board.changeCount();
    EXPECT_EQ(board.clearContents(), start + 1);
    board.setString("hello");
    board.setData("\x89PNG", UniformType::png);
    // Writing a type again replaces its data and keeps its place, so text still comes before PNG
    // in types().
    board.setString("hello again");
    EXPECT_EQ(board.string(), "hello again");
    EXPECT_EQ(board.data(UniformType::png), "\x89PNG");
    EXPECT_FALSE(board.data(UniformType::tiff));
    EXPECT_EQ(board.types(), (std::vector<std::string>{"public.utf8-plain-text", "public.png"}));
    // The answer is the first wanted type that the board holds; TIFF is asked for first but is not
    // there.
    EXPECT_EQ(board.availableType({"public.tiff", "public.png"}), "public.png");
    // Clearing made it start + 1, so passing start + 3 takes all three writes being counted, the
    // repeated one included.
    EXPECT_GT(board.changeCount(), start + 3);
    board.clearContents();
    EXPECT_TRUE(board.types().empty());
    EXPECT_FALSE(board.string());
}

TEST(Pasteboard, APictureIsOfferedAsTiffTooWithoutBeingStored) {
    Pasteboard board{"pasteboard-test-tiff"};
    // A real encoded picture is needed, because the TIFF is made by decoding it.
    const std::string png = Bitmap(4, 3).pngData().value_or("");
    ASSERT_FALSE(png.empty());
    board.setString("words");
    board.setData(png, UniformType::png);
    const auto tiff = board.data(UniformType::tiff);
    ASSERT_TRUE(tiff);
    EXPECT_TRUE(tiffAsPng(*tiff)) << "the offered TIFF decodes";
    // The derived TIFF can be read but is not listed, even after it has been asked for.
    EXPECT_EQ(board.types(), (std::vector<std::string>{"public.utf8-plain-text", "public.png"}));

    // Not a real TIFF, so getting it back unchanged shows that nothing was converted.
    board.setData("stored tiff", UniformType::tiff);
    EXPECT_EQ(board.data(UniformType::tiff), "stored tiff") << "a TIFF of the owner's own wins";

    board.clearContents();
    // Empty PNG data, a bare PDF header and PostScript: each is stored, but asking for TIFF must
    // yield nothing rather than fail.
    board.setData("", UniformType::png);
    board.setData("%PDF-1.4\n", UniformType::pdf);
    board.setData("%!PS", "com.adobe.encapsulated-postscript");
    EXPECT_FALSE(board.data(UniformType::tiff)) << "nothing here decodes as a picture";
}

TEST(Pasteboard, NamedPasteboardsAreDistinctAndLastForTheProcess) {
    Pasteboard& a = Pasteboard::withName("pasteboard-test-a");
    Pasteboard& b = Pasteboard::withName("pasteboard-test-b");
    EXPECT_NE(&a, &b);
    EXPECT_EQ(&a, &Pasteboard::withName("pasteboard-test-a"));
    EXPECT_EQ(&Pasteboard::general(), &Pasteboard::withName("general"));
    // These boards outlast the test, so a repeated run in the same process would find the earlier
    // contents.
    a.clearContents();
    b.clearContents();
    a.setString("only in a");
    EXPECT_FALSE(b.string());
}

TEST(Pasteboard, FileUrlsAreOneItemEach) {
    Pasteboard board{"pasteboard-files"};
    board.writeFileUrls({"/tmp/one.txt", "/tmp/two words.png"});
    EXPECT_EQ(board.itemCount(), 2u);
    // The space is escaped in the URL, and filePaths() turns it back.
    EXPECT_EQ(board.fileUrls(), (std::vector<std::string>{"file:///tmp/one.txt", "file:///tmp/two%20words.png"}));
    EXPECT_EQ(board.filePaths(), (std::vector<std::string>{"/tmp/one.txt", "/tmp/two words.png"}));
    EXPECT_EQ(board.types(), (std::vector<std::string>{"public.file-url"}));
}

TEST(UniformType, ExtensionsOfTheSpooledFormats) {
    struct Case {
        std::string_view type;
        const char* extension;
    };
    const Case cases[] = {{UniformType::png, "png"},   {UniformType::jpeg, "jpg"},  {UniformType::gif, "gif"},
                          {UniformType::heic, "heic"}, {UniformType::heif, "heif"}, {UniformType::webp, "webp"},
                          {UniformType::bmp, "bmp"},   {UniformType::pdf, "pdf"},   {UniformType::tiff, "tiff"}};
    for (const auto& c : cases) {
        EXPECT_EQ(UniformType::preferredFilenameExtension(c.type), c.extension) << c.type;
        EXPECT_TRUE(UniformType::isImage(c.type)) << c.type;
    }
    // Lookup ignores case and accepts a spelling other than the preferred "jpg".
    EXPECT_EQ(UniformType::typeForFilenameExtension("JPEG"), "public.jpeg");
    EXPECT_FALSE(UniformType::preferredFilenameExtension(UniformType::fileURL));
    EXPECT_FALSE(UniformType::isImage(UniformType::plainText));
}

// The test runs itself again in a child process, where the general pasteboard
// must start empty although the parent wrote to it.
TEST(Pasteboard, TheGeneralPasteboardNeverLeavesTheProcess) {
    // The child takes this branch and returns; without it, each child would start another.
    if (std::getenv("VESK_PASTEBOARD_CHILD")) {
        EXPECT_FALSE(Pasteboard::general().string());
        EXPECT_TRUE(Pasteboard::general().types().empty());
        return;
    }
    Pasteboard::general().clearContents();
    Pasteboard::general().setString("written by the parent");
    char self[4096];
    // readlink writes no terminator, so one byte is held back for the one added below.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    // A clipboard shared with the desktop would show the parent's text to another process.
    ChildProcess::Options options;
    options.env = {"VESK_PASTEBOARD_CHILD=1"};
    const std::string name = "Pasteboard.TheGeneralPasteboardNeverLeavesTheProcess";
    ChildProcess child(self, {"--gtest_filter=" + name}, options);
    bool ran = false;
    // A filter that matches no test also exits with 0, so the child's own OK line is the proof
    // that the check ran.
    for (const auto& line : child.readAllLines(60)) ran = ran || line.find("[       OK ] " + name) != std::string::npos;
    EXPECT_TRUE(ran) << "the child ran its check";
    auto status = child.wait(60);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << child.stderrText();
    // The child's run has left the parent's board as it was.
    EXPECT_EQ(Pasteboard::general().string(), "written by the parent");
}
