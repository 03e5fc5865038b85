// Pasted images spooled to files the host reads by path: the flavour chosen,
// TIFF recoded as PNG, the private folder, the sweep, injected write failures,
// and odd pasteboards through the compose field.
#include "tests/notch-surface/surface/ComposeTestSupport.h"

#include "platform/fs/FaultInjection.h"
#include "platform/gfx/JpegWriter.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"
#include "tests/support/TempDir.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace notch {
namespace {

namespace fs = std::filesystem;
using platform::Json;
using platform::Pasteboard;
namespace UniformType = platform::UniformType;

// The fixed clock handed to the spool and the sweep, so ages can be tested to the fraction of a
// second without waiting.
constexpr double now = 1'700'000'000.5;
// The name expected for a file written at that time: 1,700,000,000.5 seconds is 1700000000500
// milliseconds, so the half second shows in the last three digits.
const std::string stamp = "vesk-pasted-1700000000500";
constexpr std::size_t mib = 1024 * 1024;

std::string pngSignature() { return std::string("\x89PNG\r\n\x1a\n", 8); }

// A picture of known pixels: opaque colours and one half-transparent pixel.
constexpr std::array<unsigned char, 24> knownRgba{255, 0,  0,  255, 0,   255, 0,  255, 0,   0,   255, 255,
                                                  12,  34, 56, 255, 200, 100, 50, 128, 255, 255, 255, 255};
// Rows are packed without padding, four bytes a pixel: 3 x 2 x 4 gives the 24 bytes of the known
// picture. Whoever changes the width or height must replace the bytes as well.
struct Pixels {
    int width = 3;
    int height = 2;
    std::vector<unsigned char> rgba = std::vector<unsigned char>(knownRgba.begin(), knownRgba.end());
};

// A pixbuf is a reference-counted GObject, so it is released by dropping its reference and not
// with delete.
struct PixbufUnref {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};

// Encodes the pixels as a real TIFF through gdk-pixbuf. An empty string means the encoder failed,
// so callers must check for it before using the bytes.
std::string tiffOf(const Pixels& pixels) {
    std::unique_ptr<GdkPixbuf, PixbufUnref> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, pixels.width, pixels.height));
    int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    guchar* data = gdk_pixbuf_get_pixels(pixbuf.get());
    for (int y = 0; y < pixels.height; ++y) {
        // Copied row by row because a pixbuf may pad its rows: with three pixels, row 1 starts at
        // byte 12 of the packed source but at byte `stride` of the target.
        std::copy_n(pixels.rgba.begin() + y * pixels.width * 4, pixels.width * 4, data + y * stride);
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "tiff", nullptr, nullptr)) return {};
    // The size is passed explicitly because TIFF data contains zero bytes, which would otherwise
    // end the string early.
    std::string tiff(buffer, size);
    g_free(buffer);
    return tiff;
}

// RGBA rows of a PNG, read by the PNG loader alone.
std::optional<Pixels> decodePng(const std::string& png) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) return std::nullopt;
    // Closing tells the loader that no more data follows, so a picture cut short is reported here
    // as a failure and not decoded in part.
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
              gdk_pixbuf_loader_close(loader, nullptr);
    // The pixbuf is borrowed from the loader. It gets no unref of its own, and the loader may only
    // be released once the rows have been copied out.
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    std::optional<Pixels> out;
    // A picture that lost its alpha channel has three channels and yields nullopt, so it fails the
    // test instead of being read in steps of the wrong size.
    if (pixbuf && gdk_pixbuf_get_n_channels(pixbuf) == 4) {
        Pixels pixels;
        pixels.width = gdk_pixbuf_get_width(pixbuf);
        pixels.height = gdk_pixbuf_get_height(pixbuf);
        // A new Pixels already holds the known picture. Without this clear the decoded rows would
        // be appended behind it, and the comparison would check the known bytes against
        // themselves.
        pixels.rgba.clear();
        const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
        int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < pixels.height; ++y)
            pixels.rgba.insert(pixels.rgba.end(), data + y * stride, data + y * stride + pixels.width * 4);
        out = pixels;
    }
    g_object_unref(loader);
    return out;
}

// An absent folder gives an empty list, because the error_code overload does not throw; tests use
// that to show that nothing was written. Names are sorted since directory order is unspecified.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets both file times to `seconds` before the fixed clock; a negative value puts them in its
// future. The fraction goes into nanoseconds: an age of 3601 gives 1699996399.5, stored as
// 1699996399 seconds and 500000000 nanoseconds.
void age(const std::string& path, double seconds) {
    const double at = now - seconds;
    platform::TimeStamp stamp{static_cast<std::int64_t>(at),
                              static_cast<std::int64_t>((at - static_cast<std::int64_t>(at)) * 1e9)};
    ASSERT_EQ(platform::setTimes(path, stamp, stamp), 0) << path;
}

// Gives each test its own temporary folder, both as an argument to the direct calls and through
// TMPDIR for pastes that go through the compose field. The spool folder is only named here and not
// made, so each test decides what stands at that path.
class PasteSpool : public testing::ComposeFieldFixture {
public:
    PasteSpool() : spool(temp.path() + "/vesk-spool-" + std::to_string(::getuid())) {
        const char* old = std::getenv("TMPDIR");
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        if (old) oldTmp = old;
        ::setenv("TMPDIR", temp.path().c_str(), 1);
    }
    // Clears injected faults here as well, so that a test leaving early on a failed assertion
    // cannot pass its fault on to the next one. TMPDIR outlives the fixture and has to be put
    // back.
    ~PasteSpool() override {
        platform::clearFsFaults();
        if (oldTmp) {
            ::setenv("TMPDIR", oldTmp->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    // Calls within one test share the same millisecond, so a second image of the same type runs
    // into the first one's name.
    std::optional<std::string> spoolNow(const Pasteboard& pasteboard) {
        return Surface::spoolPastedImage(pasteboard, temp.path(), now);
    }

    // Must stay declared before `spool`, whose initialiser reads its path: members are initialised
    // in the order of declaration.
    vesk::test::TempDir temp;
    std::string spool;
    // Empty when TMPDIR was not set at all, which the destructor restores by unsetting it; a
    // TMPDIR set to an empty string is a different state and is set back as such.
    std::optional<std::string> oldTmp;
};

TEST_F(PasteSpool, TheFirstUsableFlavourIsWrittenAsItIs) {
    const std::string big(40 * mib, 'p');
    const std::string cap(Surface::maxPastedImageBytes, 'c');
    // The length is given because the zero byte after the asterisk would otherwise cut the string
    // to three bytes.
    const std::string corrupt("II*\0 not a picture", 18);
    // A picture the pasteboard can offer as TIFF too: the original still wins.
    const std::vector<std::uint32_t> teal(16 * 16, 0xff20a0b0);
    const std::string jpeg = platform::encodeJpeg(teal.data(), 16, 16, 0.9).value_or("");
    ASSERT_FALSE(jpeg.empty());
    struct Case {
        const char* name;
        std::vector<std::pair<std::string_view, std::string>> flavours;
        std::optional<std::string> file;
        std::string bytes;
    };
    // In the first case TIFF is put on the board before PNG and PNG still wins, so the order of
    // offering does not decide. An empty or oversized flavour is passed over for the next one, and
    // nullopt means that none was usable. A TIFF that cannot be decoded keeps its bytes and its
    // own extension.
    const std::vector<Case> cases{
        {"PNG before TIFF", {{UniformType::tiff, "II*\0junk"}, {UniformType::png, "png-bytes"}}, ".png", "png-bytes"},
        {"JPEG unchanged", {{UniformType::jpeg, "\xff\xd8\xff jpeg"}}, ".jpg", "\xff\xd8\xff jpeg"},
        {"a decodable JPEG, not the TIFF offered beside it", {{UniformType::jpeg, jpeg}}, ".jpg", jpeg},
        {"an empty PNG gives way to GIF", {{UniformType::png, ""}, {UniformType::gif, "GIF89a"}}, ".gif", "GIF89a"},
        {"HEIC", {{UniformType::heic, "heic"}}, ".heic", "heic"},
        {"HEIF", {{UniformType::heif, "heif"}}, ".heif", "heif"},
        {"WebP", {{UniformType::webp, "RIFF"}}, ".webp", "RIFF"},
        {"BMP", {{UniformType::bmp, "BM"}}, ".bmp", "BM"},
        {"PDF", {{UniformType::pdf, "%PDF-1.4"}}, ".pdf", "%PDF-1.4"},
        {"a 40-MiB PNG gives way to a JPEG that fits", {{UniformType::png, big}, {UniformType::jpeg, "jpg"}}, ".jpg", "jpg"},
        {"exactly 32 MiB is written", {{UniformType::png, cap}}, ".png", cap},
        {"a 40-MiB PNG alone", {{UniformType::png, big}}, std::nullopt, ""},
        {"a corrupt TIFF stays TIFF", {{UniformType::tiff, corrupt}}, ".tiff", corrupt},
        {"only text", {{UniformType::plainText, "words"}}, std::nullopt, ""},
        {"every flavour empty", {{UniformType::png, ""}, {UniformType::tiff, ""}, {UniformType::pdf, ""}}, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // Several cases end in the same name. Without a fresh start the second .jpg would find its
        // name taken and get a numbered one.
        fs::remove_all(spool);
        Pasteboard board("spool-" + std::string(c.name));
        for (const auto& [type, bytes] : c.flavours) board.setData(bytes, type);
        auto path = spoolNow(board);
        if (!c.file) {
            EXPECT_EQ(path, std::nullopt) << c.name;
            EXPECT_TRUE(namesIn(spool).empty()) << c.name << ": no file";
            continue;
        }
        ASSERT_TRUE(path) << c.name;
        EXPECT_EQ(*path, spool + "/" + stamp + *c.file) << c.name;
        EXPECT_EQ(vesk::test::readFile(*path), c.bytes) << c.name;
        // Comparing the whole listing also catches a .partial file left behind.
        EXPECT_EQ(namesIn(spool), std::vector<std::string>{stamp + *c.file}) << c.name << ": nothing else left";
        auto status = platform::statusOf(*path);
        ASSERT_TRUE(status.ok());
        // The mask drops the file type bits but keeps the set-id and sticky bits, so the
        // permissions must be exactly owner read and write.
        EXPECT_EQ(status->mode & 07777, 0600u) << c.name;
    }
}

TEST_F(PasteSpool, APastedTiffBecomesAPngOfTheSamePixels) {
    Pixels pixels;
    std::string tiff = tiffOf(pixels);
    ASSERT_FALSE(tiff.empty());
    Pasteboard board("spool-tiff");
    board.setData(tiff, UniformType::tiff);
    auto path = spoolNow(board);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, spool + "/" + stamp + ".png");
    std::string png = vesk::test::readFile(*path);
    ASSERT_EQ(png.substr(0, 8), pngSignature());
    auto decoded = decodePng(png);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, pixels.width);
    ASSERT_EQ(decoded->height, pixels.height);
    // The sizes asserted above make both arrays equally long, which keeps the index in range. A
    // difference of one per channel is allowed for rounding, as at the pixel with alpha 128.
    for (std::size_t i = 0; i < pixels.rgba.size(); ++i) {
        EXPECT_NEAR(decoded->rgba[i], pixels.rgba[i], 1) << "channel " << i;
    }
}

// This question is wider than what the spool accepts: 40 MiB counts as an image here, though
// writing it is refused. That is how a paste of such an image reaches the refusal and its fallback
// instead of being taken for no image.
TEST_F(PasteSpool, AnyNonEmptyFlavourCountsAsAnImageWhateverItsSize) {
    struct Case {
        const char* name;
        std::string_view type;
        std::string bytes;
        bool image;
    };
    const std::vector<Case> cases{
        {"empty PNG", UniformType::png, "", false},
        {"one byte of PDF", UniformType::pdf, "%", true},
        {"TIFF", UniformType::tiff, "II*", true},
        {"text", UniformType::plainText, "words", false},
        {"40 MiB", UniformType::png, std::string(40 * mib, 'x'), true},
    };
    for (const auto& c : cases) {
        Pasteboard board("image-test");
        board.clearContents();
        board.setData(c.bytes, c.type);
        EXPECT_EQ(surface.hasSpoolableImageFlavor(board), c.image) << c.name;
    }
}

// Tries the write and the sweep against the same folder, since both have to refuse it by the same
// rule. The link points at a folder that holds a stale spool file, so following it would show
// either as a missing file or as an extra one.
TEST_F(PasteSpool, OnlyAPrivateFolderOfThisUserServes) {
    vesk::test::TempDir elsewhere;
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool serves;
    };
    const std::vector<Case> cases{
        {"absent: made private", [] {}, true},
        {"already private", [&] { ASSERT_EQ(::mkdir(spool.c_str(), 0700), 0); }, true},
        {"open to others",
         [&] {
             ASSERT_EQ(::mkdir(spool.c_str(), 0700), 0);
             // The mode is set by chmod because the umask could take bits away from a mode given
             // to mkdir.
             ASSERT_EQ(::chmod(spool.c_str(), 0755), 0);
         },
         false},
        {"a link to a private folder", [&] { ASSERT_EQ(::symlink(elsewhere.path().c_str(), spool.c_str()), 0); }, false},
        {"a file", [&] { vesk::test::writeFile(spool, "x"); }, false},
    };
    for (const auto& c : cases) {
        // Removes a link itself and not what it points to, so the folder elsewhere survives from
        // case to case.
        fs::remove_all(spool);
        c.prepare();
        vesk::test::writeFile(elsewhere / "vesk-pasted-1.png", "old");
        // Two hours old, so a sweep that did reach this file would delete it; a fresh file would
        // prove nothing.
        age(elsewhere / "vesk-pasted-1.png", 7200);
        sent.clear();
        Pasteboard board("private-test");
        board.clearContents();
        board.setData("png", UniformType::png);
        auto path = spoolNow(board);
        Surface::sweepPastedSpool(now, temp.path());
        EXPECT_EQ(path.has_value(), c.serves) << c.name;
        EXPECT_EQ(logs().size(), c.serves ? 0u : 2u) << c.name << ": one line for the write, one for the sweep";
        EXPECT_TRUE(fs::exists(elsewhere / "vesk-pasted-1.png")) << c.name << ": nothing swept through a link";
        // The listing also shows that the refused write put no new image behind the link.
        EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"vesk-pasted-1.png"}) << c.name;
        if (c.serves) {
            auto status = platform::statusOf(spool);
            ASSERT_TRUE(status.ok());
            EXPECT_TRUE(status->isDirectory());
            // For the absent folder this checks the mode that the spool itself chose when making
            // it.
            EXPECT_EQ(status->mode & 07777, 0700u) << c.name;
        }
    }
}

TEST_F(PasteSpool, TheSweepRemovesOnlyStaleSpoolFiles) {
    ASSERT_EQ(::mkdir(spool.c_str(), 0700), 0);
    struct Entry {
        const char* name;
        double ageSec;
        bool kept;
        bool folder = false;
    };
    // Stale means strictly older than an hour: 3600 seconds stays, 3600.5 goes, and a time in the
    // future stays. The prefix is matched by case, a .partial file ages like any other, and a
    // folder stays whatever its name and age.
    const std::vector<Entry> entries{
        {"vesk-pasted-1.png", 3600, true},  {"vesk-pasted-2.png", 3601, false},         {"vesk-pasted-3.jpg", 3600.5, false},
        {"vesk-pasted-4.png", -100, true},  {"vesk-pasted-5.png.partial", 7200, false}, {"other-file.png", 99999, true},
        {"VESK-PASTED-6.png", 99999, true}, {"vesk-pasted-dir", 99999, true, true},
    };
    for (const auto& e : entries) {
        std::string path = spool + "/" + e.name;
        if (e.folder) {
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        } else {
            vesk::test::writeFile(path, "x");
        }
        // Ageing comes last, because creating or writing the entry stamps it with the real time.
        age(path, e.ageSec);
    }
    // A spool file outside the private folder is none of the sweep's business.
    vesk::test::writeFile(temp / "vesk-pasted-7.png", "x");
    age(temp / "vesk-pasted-7.png", 99999);
    Surface::sweepPastedSpool(now, temp.path());
    for (const auto& e : entries) EXPECT_EQ(fs::exists(spool + "/" + e.name), e.kept) << e.name;
    EXPECT_TRUE(fs::exists(temp / "vesk-pasted-7.png"));
    EXPECT_TRUE(logs().empty());

    // The same limit asked of the rule directly, without a file system whose time resolution could
    // blur a thousandth of a second.
    EXPECT_TRUE(Surface::spoolIsStale("vesk-pasted-x", 3600.001));
    EXPECT_FALSE(Surface::spoolIsStale("vesk-pasted-x", 3600));
    EXPECT_FALSE(Surface::spoolIsStale("pasted-x", 1e9));
}

// A taken name gets a number: the plain stamp belongs to another file, so the first image becomes
// -1, and the second, finding both taken, becomes -2.
TEST_F(PasteSpool, EachWriteSweepsFirstAndNeverTakesAnExistingName) {
    ASSERT_EQ(::mkdir(spool.c_str(), 0700), 0);
    vesk::test::writeFile(spool + "/vesk-pasted-1.png", "stale");
    age(spool + "/vesk-pasted-1.png", 3601);
    // Not aged on purpose: its real file time lies after the fixed clock, so its age is negative
    // and the sweep leaves it to occupy the name.
    vesk::test::writeFile(spool + "/" + stamp + ".png", "someone else's");
    Pasteboard board("unique-test");
    board.setData("first", UniformType::png);
    auto first = spoolNow(board);
    board.setData("second", UniformType::png);
    auto second = spoolNow(board);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, spool + "/" + stamp + "-1.png");
    EXPECT_EQ(*second, spool + "/" + stamp + "-2.png");
    EXPECT_EQ(vesk::test::readFile(spool + "/" + stamp + ".png"), "someone else's");
    EXPECT_EQ(vesk::test::readFile(*second), "second");
    EXPECT_FALSE(fs::exists(spool + "/vesk-pasted-1.png")) << "swept before the write";
}

TEST_F(PasteSpool, InjectedFailuresLeaveNoPartialFile) {
    struct Case {
        const char* name;
        platform::FsCall call;
        int nth;
        bool jpegToo;
        std::optional<std::string> file;
    };
    // With nth at 1 the PNG attempt meets the fault and the JPEG attempt after it goes through. A
    // folder that cannot be made stops both flavours, so offering a JPEG does not help there.
    const std::vector<Case> cases{
        {"the write fails", platform::FsCall::write, 1, false, std::nullopt},
        {"the rename fails", platform::FsCall::rename, 1, false, std::nullopt},
        {"the PNG write fails, the JPEG lands", platform::FsCall::write, 1, true, stamp + ".jpg"},
        {"the PNG rename fails, the JPEG lands", platform::FsCall::rename, 1, true, stamp + ".jpg"},
        {"the folder cannot be made", platform::FsCall::makeFolder, 1, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // The folder must be gone before each case, or the spool would have no folder to make and
        // the makeFolder fault would never be met.
        fs::remove_all(spool);
        sent.clear();
        Pasteboard board("fault-test");
        board.clearContents();
        board.setData(std::string(mib, 'p'), UniformType::png);
        if (c.jpegToo) board.setData("jpeg", UniformType::jpeg);
        platform::failFsCall(c.call, c.nth, c.call == platform::FsCall::makeFolder ? EACCES : ENOSPC);
        auto path = spoolNow(board);
        // Lifted before the checks, so a fault that was not used up cannot reach them or the next
        // case.
        platform::clearFsFaults();
        std::vector<std::string> expected;
        if (c.file) expected.push_back(*c.file);
        EXPECT_EQ(path.has_value(), c.file.has_value()) << c.name;
        EXPECT_EQ(namesIn(spool), expected) << c.name;
        // One line is expected even when the JPEG lands, so the lost PNG does not go unreported.
        EXPECT_EQ(logs().size(), 1u) << c.name << ": the failure is logged";
    }
}

// Follows a paste from the field's command to the fileDrop message. No clock is passed on this
// route, so only the start and the end of the name can be checked.
TEST_F(PasteSpool, AnImagePastedIntoTheComposeFieldIsDroppedByItsSpoolPath) {
    install();
    board.setData("png", UniformType::png);
    board.setString("alt text");
    field->pasteboard = &board;
    field->doCommand("paste:");
    auto drops = sentOf("fileDrop");
    ASSERT_EQ(drops.size(), 1u);
    std::string path = drops[0]["paths"][0];
    EXPECT_TRUE(path.starts_with(spool + "/vesk-pasted-")) << path;
    EXPECT_TRUE(path.ends_with(".png")) << path;
    EXPECT_EQ(vesk::test::readFile(path), "png");
    EXPECT_TRUE(field->string().empty()) << "the text flavour is not typed";
}

TEST_F(PasteSpool, ARefusedSpoolFallsBackToTheTextThenToAWhisper) {
    install();
    // Any link at the spool's path is refused, so the image cannot be written and nothing is
    // created under the root folder.
    ASSERT_EQ(::symlink("/", spool.c_str()), 0);
    board.setData("png", UniformType::png);
    board.setString("alt text");
    field->pasteboard = &board;
    field->doCommand("paste:");
    EXPECT_TRUE(sentOf("fileDrop").empty());
    EXPECT_EQ(field->string(), "alt text");
    EXPECT_EQ(logs().back(), "paste image spool refused; pasted the text flavour instead");

    // The link is still in place and the image is now over the size limit as well. With the text
    // gone from the board there is nothing left to paste, so the user gets a whisper.
    sent.clear();
    board.clearContents();
    board.setData(std::string(40 * mib, 'p'), UniformType::png);
    field->doCommand("paste:");
    EXPECT_EQ(logs().back(), "paste image spool refused and there was no text flavour to fall back to");
    EXPECT_EQ(surface.whisperText(Surface::WhisperKind::compose), "Couldn't attach that");
}

TEST_F(PasteSpool, PastedFileUrlsAreSentAsTheyAreAtMostSix) {
    install();
    std::vector<std::string> paths;
    for (int i = 0; i < 9; ++i) paths.push_back(temp / ("missing " + std::to_string(i) + ".txt"));
    // A web address offered under the file URL type, which must not appear among the dropped
    // paths.
    board.setData("https://example.com/page", UniformType::fileURL);
    board.writeFileUrls(paths);
    board.setData("png", UniformType::png);
    field->pasteboard = &board;
    field->doCommand("paste:");
    auto drops = sentOf("fileDrop");
    ASSERT_EQ(drops.size(), 1u);
    std::vector<std::string> sentPaths = drops[0]["paths"];
    // Nine paths are offered and the first six are sent, in their order. None of them was ever
    // created.
    EXPECT_EQ(sentPaths, std::vector<std::string>(paths.begin(), paths.begin() + 6))
        << "the web address is no file and the files need not exist";
    // The spool folder is made only when an image is written, so its absence shows that the PNG on
    // the board was not touched.
    EXPECT_FALSE(fs::exists(spool)) << "files win over image data; nothing spooled";
}

} // namespace
} // namespace notch
