// screen-ocr's file mode, driven over its pipes as the host runs it.
#include "platform/core/Json.h"
#include "platform/core/LeakCheck.h"
#include "platform/core/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HostileSvg.h"
#include "tests/support/OrdinarySvg.h"
#include "tests/support/LeakCheckOptions.h"
#include "tests/support/TempDir.h"
#include "tests/tools/desktop-readers/ReaderRun.h"
#include "tests/tools/screen-ocr/TextPicture.h"
#include "tools/screen-ocr/ImageDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

namespace vesk::test {
namespace {

using vesk::test::HostileSvg;

// A run cut short by the file mode's 20 seconds of real time: sound, but it shows
// less than the picture holds, which a machine busy with other work can cause.
bool cutByTheBudget(const ReaderAnswer& run) {
    constexpr long long budgetMs = 20000;
    return run.answer.value("truncated", false) && run.answer.value("ms", 0LL) >= budgetMs;
}

// One run, tried again (three runs in all) while the budget cuts it short, so that
// only a run that is cut on every try is judged as cut.
ReaderAnswer runScreenOcr(const std::vector<std::string>& args) {
    ReaderAnswer run;
    for (int attempt = 0; attempt < 3; ++attempt) {
        run = runReader("screen-ocr", args, quickLeakStacks());
        if (!cutByTheBudget(run)) break;
    }
    EXPECT_EQ(run.lineCount, 1u) << "exactly one answer line";
    return run;
}

TextPicture twoLines() {
    TextPicture picture;
    picture.runs = {{"First line", 20, 80, 48}, {"Second line", 20, 170, 48}};
    return picture;
}

class ScreenOcrFileMode : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(ScreenOcrFileMode, FailuresAnswerTheirReasonWithStatusZero) {
    writeFile(dir / "notes.txt", "just some words, not a picture\n");
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"--file"}, "bad_arguments"},
        {{"--max-chars", "5", "--file"}, "bad_arguments"},
        {{"--file", dir / "missing.png"}, "file_unreadable"},
        {{"--file", dir / "notes.txt"}, "decode_failed"},
        {{"--file", dir.path()}, "decode_failed"},
        {{"--file", dir / "fifo.png"}, "decode_failed"}, // never opened: it would wait for a writer for good
    };
    for (const auto& c : cases) {
        ReaderAnswer run = runScreenOcr(c.args);
        EXPECT_EQ(run.line, failureLine(c.reason));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.stderrText, "");
    }
}

TEST_F(ScreenOcrFileMode, ReadsTwoLinesInOrder) {
    writePng(twoLines(), dir / "two.png");
    ReaderAnswer run = runScreenOcr({"--file", dir / "two.png"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.answer["ok"], true);
    EXPECT_EQ(run.answer["text"], "First line\nSecond line");
    EXPECT_EQ(run.answer["chars"], 22);
    EXPECT_EQ(run.answer["truncated"], false);
    EXPECT_TRUE(run.answer["ms"].is_number_integer());
    EXPECT_FALSE(run.answer.contains("appName"));
    EXPECT_EQ(run.stderrText, "");
    // The file it was given stays where it was.
    struct stat info {};
    EXPECT_EQ(::stat((dir / "two.png").c_str(), &info), 0);
}

TEST_F(ScreenOcrFileMode, MaxCharsCutsTheText) {
    writePng(twoLines(), dir / "two.png");
    struct Case {
        std::string maxChars;
        std::string text;
        bool truncated;
    };
    const Case cases[] = {
        {"12", "First line\nS", true},
        {"0", "F", true},
        {"-5", "F", true},
        {"ten", "First line\nSecond line", false},
        {"100000", "First line\nSecond line", false},
    };
    for (const auto& c : cases) {
        ReaderAnswer run = runScreenOcr({"--max-chars", c.maxChars, "--file", dir / "two.png", "--file", "ignored"});
        EXPECT_EQ(run.answer["text"], c.text) << c.maxChars;
        EXPECT_EQ(run.answer["chars"], platform::graphemeCount(c.text)) << c.maxChars;
        EXPECT_EQ(run.answer["truncated"], c.truncated) << c.maxChars;
    }
}

TEST_F(ScreenOcrFileMode, TransparentPictureIsReadOverWhite) {
    TextPicture picture = twoLines();
    picture.transparentBackground = true;
    writePng(picture, dir / "clear.png");
    EXPECT_EQ(runScreenOcr({"--file", dir / "clear.png"}).answer["text"], "First line\nSecond line");
}

TEST_F(ScreenOcrFileMode, OrientationTagIsApplied) {
    writeTurnedJpeg(twoLines(), dir / "turned.jpg");
    EXPECT_EQ(runScreenOcr({"--file", dir / "turned.jpg"}).answer["text"], "First line\nSecond line");
}

TEST_F(ScreenOcrFileMode, LargePictureIsReadAtBoundedSize) {
    TextPicture picture;
    picture.width = 4000;
    picture.height = 1000;
    picture.runs = {{"Large picture", 100, 400, 220}, {"still readable", 100, 800, 220}};
    writePng(picture, dir / "large.png");
    EXPECT_EQ(runScreenOcr({"--file", dir / "large.png"}).answer["text"], "Large picture\nstill readable");
}

std::string pngChunk(const std::string& type, const std::string& data) {
    auto bigEndian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                           static_cast<char>(value)};
    };
    std::string typed = type + data;
    auto crc =
        static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc);
}

// A PNG of a few dozen bytes whose header claims `width` by `height` pixels.
std::string pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    std::string header;
    for (std::uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(value >> shift);
    }
    header += std::string("\x08\x02\x00\x00\x00", 5); // eight-bit colour, not interlaced
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", "") + pngChunk("IEND", "");
}

// A GIF whose screen claims 30000 by 30000 pixels, holding one pixel.
std::string gifScreenClaimingMuch() {
    return std::string("GIF89a\x30\x75\x30\x75\x80\x00\x00"
                       "\x00\x00\x00\xff\xff\xff"
                       ",\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                       "\x02\x02\x44\x01\x00;",
                       35);
}

// A real JPEG whose frame header is changed to claim 30000 by 30000 pixels.
std::string jpegClaimingMuch(const std::string& jpeg) {
    std::string bomb = jpeg;
    std::size_t frame = bomb.find("\xff\xc0");
    if (frame == std::string::npos) return {};
    bomb.replace(frame + 5, 4, "\x75\x30\x75\x30");
    return bomb;
}

long ownPeakKb() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(ScreenOcrFileMode, PicturesClaimingTooManyPixelsAreRefusedByTheirHeader) {
    writeTurnedJpeg(twoLines(), dir / "real.jpg");
    writeFile(dir / "bomb.png", pngHeaderClaiming(46000, 46000));
    writeFile(dir / "justOver.png", pngHeaderClaiming(8193, 8192));
    writeFile(dir / "bomb.gif", gifScreenClaimingMuch());
    writeFile(dir / "bomb.jpg", jpegClaimingMuch(readFile(dir / "real.jpg")));
    for (const char* name : {"bomb.png", "justOver.png", "bomb.gif", "bomb.jpg"}) {
        ChildProcess child(programPath("screen-ocr"), {"--file", dir / name});
        child.closeStdin();
        EXPECT_EQ(child.readAllLines(120), std::vector<std::string>{failureLine("decode_failed")}) << name;
        EXPECT_EQ(child.wait(120), 0) << name;
        // Decoding what the header claims would take gigabytes. A child's peak counts
        // this process's memory too, until it starts the program.
        EXPECT_LT(child.peakMemoryKb().value_or(0), ownPeakKb() + 300 * 1024) << name;
    }
}

TEST_F(ScreenOcrFileMode, TruncatedPicturesAreNotDecoded) {
    writeTurnedJpeg(twoLines(), dir / "whole.jpg");
    writePng(twoLines(), dir / "whole.png");
    const std::string jpeg = readFile(dir / "whole.jpg");
    const std::string png = readFile(dir / "whole.png");
    std::size_t scan = jpeg.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    std::size_t scanData =
        scan + 2 + ((static_cast<unsigned char>(jpeg[scan + 2]) << 8) | static_cast<unsigned char>(jpeg[scan + 3]));
    ASSERT_LT(scanData, jpeg.size());
    // A BMP of the same picture, written by the system's own saver.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file((dir / "whole.png").c_str(), nullptr);
    ASSERT_TRUE(pixbuf);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, (dir / "whole.bmp").c_str(), "bmp", nullptr, nullptr));
    g_object_unref(pixbuf);
    const std::string bmp = readFile(dir / "whole.bmp");
    const std::pair<std::string, std::string> cases[] = {
        {"half.bmp", bmp.substr(0, bmp.size() / 2)},
        {"lastRowShort.bmp", bmp.substr(0, bmp.size() - 1)},
        {"headers.jpg", jpeg.substr(0, scanData)},                             // cut right after its headers
        {"half.jpg", jpeg.substr(0, scanData + (jpeg.size() - scanData) / 2)}, // cut in its picture data
        {"half.png", png.substr(0, png.size() / 2)},
    };
    for (const auto& [name, bytes] : cases) {
        writeFile(dir / name, bytes);
        EXPECT_EQ(runScreenOcr({"--file", dir / name}).line, failureLine("decode_failed")) << name;
    }
    // A file that lacks no more than its closing marker still holds the whole picture.
    ASSERT_EQ(jpeg.substr(jpeg.size() - 2), "\xff\xd9");
    writeFile(dir / "unclosed.jpg", jpeg.substr(0, jpeg.size() - 2));
    ASSERT_EQ(png.substr(png.size() - 8, 4), "IEND");
    writeFile(dir / "unclosed.png", png.substr(0, png.size() - 12));
    for (const char* name : {"whole.jpg", "unclosed.jpg", "unclosed.png", "whole.bmp"}) {
        EXPECT_EQ(runScreenOcr({"--file", dir / name}).answer["text"], "First line\nSecond line") << name;
    }
}

TEST_F(ScreenOcrFileMode, WebpAndHeicReadLikeThePngOfTheSamePicture) {
    writePng(twoLines(), dir / "two.png");
    const platform::Json png = runScreenOcr({"--file", dir / "two.png"}).answer;
    ASSERT_EQ(png["text"], "First line\nSecond line");
    writeWebp(twoLines(), dir / "lossy.webp", false);
    writeWebp(twoLines(), dir / "lossless.webp", true);
    std::vector<std::string> names{"lossy.webp", "lossless.webp"};
    if (writeHeic(twoLines(), dir / "shot.heic")) names.push_back("shot.heic");
    TextPicture clear = twoLines();
    clear.transparentBackground = true;
    writeWebp(clear, dir / "clear.webp", true);
    names.push_back("clear.webp");
    for (const auto& name : names) {
        ReaderAnswer run = runScreenOcr({"--file", dir / name});
        EXPECT_EQ(run.answer["ok"], true) << name;
        EXPECT_EQ(run.answer["text"], png["text"]) << name;
        EXPECT_EQ(run.answer["chars"], png["chars"]) << name;
    }
    // A large WebP is decoded straight to the bounded size, and a cut one not at all.
    TextPicture large;
    large.width = 4000;
    large.height = 1000;
    large.runs = {{"Large picture", 100, 400, 220}, {"still readable", 100, 800, 220}};
    writeWebp(large, dir / "large.webp", false);
    EXPECT_EQ(runScreenOcr({"--file", dir / "large.webp"}).answer["text"], "Large picture\nstill readable");
    const std::string webp = readFile(dir / "lossy.webp");
    writeFile(dir / "cut.webp", webp.substr(0, webp.size() / 2));
    EXPECT_EQ(runScreenOcr({"--file", dir / "cut.webp"}).line, failureLine("decode_failed"));
}

TEST_F(ScreenOcrFileMode, SvgDocumentsAreReadWithinTheirBounds) {
    writeFile(dir / "text.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="200">)"
                                R"(<rect width="800" height="200" fill="white"/>)"
                                R"(<text x="20" y="100" font-family="DejaVu Sans" font-size="48">First line</text></svg>)");
    ReaderAnswer text = runScreenOcr({"--file", dir / "text.svg"});
    EXPECT_EQ(text.answer["text"], "First line");
    // Under the sanitizers a leak of the drawing's fonts would be reported here.
    EXPECT_EQ(text.stderrText, "");
    // Drawn whole, each of these crashes the renderer, is refused by it or runs for
    // hours: none is decoded.
    const std::pair<std::string, std::string> cases[] = {
        {"nested.svg", HostileSvg::nestedPatterns(1000)},
        {"chained.svg", HostileSvg::chainedPatterns(1000)},
        {"picture.svg", HostileSvg::embeddedPng(20000, 20000)},
        {"entities.svg", HostileSvg::entityBomb()},
        {"chained.svgz", HostileSvg::compressed(HostileSvg::chainedPatterns(1000))},
        {"prologue.svg", "GIF-like noise " + HostileSvg::chainedPatterns(1000)}, // the system loader would claim it as SVG
        {"convolution.svg", HostileSvg::convolution(22)},
        {"uses.svg", HostileSvg::useChain(8, 10)},
    };
    for (const auto& [name, document] : cases) {
        writeFile(dir / name, document);
        ReaderAnswer run = runScreenOcr({"--file", dir / name});
        EXPECT_EQ(run.line, failureLine("decode_failed")) << name;
        EXPECT_EQ(run.status, 0) << name;
    }
}

TEST_F(ScreenOcrFileMode, HostileSvgsAnswerInOneLine) {
    // Each of these is drawn within the drawing's limits or ended by them, as fast
    // as the machine is (and the sanitizers' builds limit only the time): either
    // way the one answer comes.
    const std::pair<std::string, std::string> cases[] = {
        {"texts.svg", HostileSvg::manyTexts(100000)},
        {"blurs.svg", HostileSvg::blurredRects(5000, 300)},
        {"crossing.svg", HostileSvg::crossingPath(20000)},
        {"morphology.svg", HostileSvg::morphology(1600)},
        {"dashes.svg", HostileSvg::dashedLine(2e6, 0.01)},
        {"long-text.svg", HostileSvg::longText(4000000)},
        // Drawn until the drawing's processor time runs out, which on a busy machine
        // can come after the reader's own deadline.
        {"turbulence.svg", HostileSvg::turbulence(1000000)},
    };
    for (const auto& [name, document] : cases) {
        writeFile(dir / name, document);
        ReaderAnswer run = runScreenOcr({"--file", dir / name});
        EXPECT_EQ(run.status, 0) << name;
        const bool answered =
            run.answer.value("ok", false) || run.line == failureLine("decode_failed") || run.line == failureLine("timed_out");
        EXPECT_TRUE(answered) << name << ": " << run.line;
    }
}

TEST_F(ScreenOcrFileMode, WhatADocumentStandsForIsReadWhereItIsDrawn) {
    // Each of these costs whoever reads all it stands for far more than its size: a
    // default that every element takes, at every level; ampersands that end no
    // reference; a thousand documents, each in the address of the one above. They
    // are read by the drawing, within its limits, so the one answer comes, and the
    // program with its drawing holds no more than the drawing may (a bound the
    // sanitizers' builds do not set).
    const std::pair<std::string, std::string> cases[] = {
        {"defaults.svg", HostileSvg::defaultedImages(6, 50)},
        {"ampersands.svg", HostileSvg::ampersands(4 << 20)},
        {"nested.svg", HostileSvg::nestedAddresses(1000)},
    };
    constexpr long mostKb = static_cast<long>(tools::MAX_SVG_DRAW_BYTES / 1024) + 512 * 1024;
    for (const auto& [name, document] : cases) {
        writeFile(dir / name, document);
        ReaderAnswer run = runScreenOcr({"--file", dir / name});
        EXPECT_EQ(run.status, 0) << name;
        const bool answered = (run.answer.is_object() && run.answer.value("ok", false)) ||
                              run.line == failureLine("decode_failed") || run.line == failureLine("timed_out");
        EXPECT_TRUE(answered) << name << ": " << run.line;
        if (!platform::leakCheckBuild()) {
            EXPECT_LT(run.peakMemoryKb, mostKb) << name;
        }
    }
    // However its address is spelled and whatever the loaders take it for, a picture
    // past the pixel cap is not drawn, nor a document drawn past it; smaller, each is.
    const auto png = [](std::uint32_t side) { return HostileSvg::pngClaiming(side, side); };
    const auto bmp = [](std::uint32_t side) { return HostileSvg::bmpClaiming(side, side); };
    const std::pair<std::function<std::string(std::uint32_t)>, std::string> pictures[] = {
        {png, "data:image/png;base64,"},
        {png, "DATA:image/png;BASE64,"},
        {png, " data:image/png; base64,"},
        {bmp, "data:image/x-ms-bmp;base64,"},
        {HostileSvg::pngMentioningSvg, "data:;base64,"},
        {HostileSvg::sizedDocument, "data:image/svg+xml;base64,"},
        {HostileSvg::sizedDocument, "data:;base64,"},
    };
    for (const auto& [picture, start] : pictures) {
        writeFile(dir / "picture.svg", HostileSvg::embedding(picture(9000), start));
        EXPECT_EQ(runScreenOcr({"--file", dir / "picture.svg"}).line, failureLine("decode_failed")) << start;
        writeFile(dir / "picture.svg", HostileSvg::embedding(picture(100), start));
        EXPECT_EQ(runScreenOcr({"--file", dir / "picture.svg"}).answer["ok"], true) << start;
    }
}

TEST_F(ScreenOcrFileMode, OrdinarySvgsAreReadAsPicturesOfText) {
    for (const auto& svg : ordinarySvgs()) {
        writeFile(dir / svg.name, svg.document);
        ReaderAnswer run = runScreenOcr({"--file", dir / svg.name});
        EXPECT_EQ(run.answer["ok"], true) << svg.name << ": " << run.line;
        if (!run.answer.value("ok", false)) continue;
        const std::string text = run.answer["text"];
        EXPECT_EQ(text.substr(0, text.find('\n')), svg.heading) << svg.name;
        EXPECT_EQ(run.stderrText, "") << svg.name;
    }
}

TEST_F(ScreenOcrFileMode, SanitizerFindingsReachStandardError) {
    if (!platform::leakCheckBuild()) GTEST_SKIP() << "only a sanitizer build has findings to report";
    // The leak check at the end logs each thread it scans, where a finding would go:
    // the standard error the program was started with, which it otherwise silences.
    writePng(twoLines(), dir / "two.png");
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::vector<std::string> env = {std::string("LSAN_OPTIONS=") + (lsan ? lsan : "") +
                                          ":fast_unwind_on_malloc=1:log_threads=1"};
    ReaderAnswer run = runReader("screen-ocr", {"--file", dir / "two.png"}, env);
    EXPECT_EQ(run.lineCount, 1u);
    EXPECT_NE(run.stderrText.find("Processing thread"), std::string::npos) << run.stderrText;
}

// A progressive JPEG whose last scan is repeated until the file holds `scans` of them.
std::string withScans(const std::string& jpeg, int scans) {
    std::size_t last = jpeg.rfind("\xff\xda");
    std::size_t end = jpeg.rfind("\xff\xd9");
    int held = 0;
    for (std::size_t at = jpeg.find("\xff\xda"); at != std::string::npos; at = jpeg.find("\xff\xda", at + 2)) ++held;
    std::string repeated = jpeg.substr(last, end - last);
    std::string bomb = jpeg.substr(0, end);
    for (int i = held; i < scans; ++i) bomb += repeated;
    return bomb + "\xff\xd9";
}

TEST_F(ScreenOcrFileMode, ProgressiveJpegsOfTooManyScansAreRefusedByTheirCount) {
    writeProgressiveJpeg(twoLines(), dir / "progressive.jpg");
    const std::string jpeg = readFile(dir / "progressive.jpg");
    writeFile(dir / "atTheBound.jpg", withScans(jpeg, 256));
    writeFile(dir / "pastTheBound.jpg", withScans(jpeg, 257));
    writeFile(dir / "bomb.jpg", withScans(jpeg, 2000));
    for (const char* name : {"progressive.jpg", "atTheBound.jpg"})
        EXPECT_EQ(runScreenOcr({"--file", dir / name}).answer["text"], "First line\nSecond line") << name;
    for (const char* name : {"pastTheBound.jpg", "bomb.jpg"})
        EXPECT_EQ(runScreenOcr({"--file", dir / name}).line, failureLine("decode_failed")) << name;
}

TEST_F(ScreenOcrFileMode, ImageFilesAreReadOnlyWhenRegular) {
    // Opened without waiting: a FIFO without a writer and a device without end answer at once.
    ASSERT_EQ(::mkfifo((dir / "fifo.webp").c_str(), 0600), 0);
    for (const std::string& path : {dir / "fifo.webp", std::string("/dev/zero")})
        EXPECT_EQ(runScreenOcr({"--file", path}).line, failureLine("decode_failed")) << path;
}

TEST_F(ScreenOcrFileMode, PortugueseLettersAreCountedAsCharacters) {
    TextPicture picture;
    picture.runs = {{"Informações do usuário", 20, 100, 32}};
    writePng(picture, dir / "pt.png");
    ReaderAnswer run = runScreenOcr({"--file", dir / "pt.png"});
    EXPECT_EQ(run.answer["text"], "Informações do usuário");
    EXPECT_EQ(run.answer["chars"], 22);
}

// The text the tesseract command-line tool reads, one line per text line.
std::string commandLineText(const std::string& path) {
    std::string command = "tesseract '" + path + "' - -l eng+por 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    std::istringstream lines(output);
    std::string line;
    std::string text;
    while (std::getline(lines, line)) {
        auto trimmed = platform::trimWhitespaceAndNewlines(line);
        if (trimmed.empty()) continue;
        if (!text.empty()) text += '\n';
        text += trimmed;
    }
    return text;
}

TEST_F(ScreenOcrFileMode, AgreesWithTheCommandLineRecogniser) {
    TextPicture paragraph;
    paragraph.width = 1000;
    paragraph.height = 260;
    paragraph.runs = {{"The quick brown fox jumps over the lazy dog.", 20, 50, 26},
                      {"Settings, Account and Recent Files are open.", 20, 100, 26},
                      {"Call me at 555-0123 before 10:30 tomorrow.", 20, 150, 26},
                      {"Uma frase em português, com acentuação.", 20, 200, 26}};
    const std::pair<const char*, TextPicture> pictures[] = {{"two.png", twoLines()}, {"paragraph.png", paragraph}};
    for (const auto& [name, picture] : pictures) {
        writePng(picture, dir / name);
        std::string expected = commandLineText(dir / name);
        ASSERT_FALSE(expected.empty()) << name;
        EXPECT_EQ(runScreenOcr({"--file", dir / name}).answer["text"], expected) << name;
    }
}

std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A screen of two columns is read by several recognisers at once, line by line;
// the lines must still be the ones the command-line tool reads (its order is by
// column, ours by strips from the top).
TEST_F(ScreenOcrFileMode, ScreenshotLinesAgreeWithTheCommandLineRecogniser) {
    writePng(screenshotOfText(1512, 982), dir / "screen.png");
    auto expected = sortedLines(commandLineText(dir / "screen.png"));
    ASSERT_GT(expected.size(), 40u);
    ReaderAnswer run = runScreenOcr({"--file", dir / "screen.png"});
    EXPECT_EQ(sortedLines(run.answer["text"].get<std::string>()), expected);
    EXPECT_EQ(run.answer["truncated"], false);
}

} // namespace
} // namespace vesk::test
