#include "platform/gfx/SvgRender.h"

#include "platform/core/LeakCheck.h"
#include "platform/core/ReadAll.h"
#include "platform/gfx/SvgDrawingWire.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DrawingProcess.h"
#include "tests/support/HostileSvg.h"
#include "tests/support/StandInDrawing.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <pthread.h>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <memory>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

// Pango sorts the fonts for a text on a thread of its own and does not wait for the
// sort. Defined in the program, this stands in for the font library's sort for every
// caller; while the variable is set it takes a quarter of a second longer, as it may
// on a busy machine, in the drawings the program starts too.
constexpr const char* slowSortVariable = "VESK_TEST_SLOW_FONT_SORT";

extern "C" FcFontSet* FcFontSetSort(FcConfig* config, FcFontSet** sets, int count, FcPattern* pattern, FcBool trim,
                                    FcCharSet** coverage, FcResult* result) {
    using Sort = FcFontSet* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcBool, FcCharSet**, FcResult*);
    static const auto sort = reinterpret_cast<Sort>(::dlsym(RTLD_NEXT, "FcFontSetSort"));
    if (std::getenv(slowSortVariable)) ::usleep(250'000);
    return sort(config, sets, count, pattern, trim, coverage, result);
}

namespace platform {
namespace {

using vesk::test::HostileSvg;

std::uint32_t pixelAt(const SvgRaster& raster, int x, int y) {
    return raster.pixels[static_cast<std::size_t>(y) * raster.width + x];
}

TEST(SvgRender, APlainDocumentIsDrawnAtTheAskedSize) {
    SvgRendered large = renderSvgApart(HostileSvg::plain(), 256, true, 4096);
    ASSERT_TRUE(large.raster) << large.fault;
    EXPECT_EQ(large.raster->intrinsic, (Size{64, 64}));
    EXPECT_EQ(large.raster->width, 256);
    EXPECT_EQ(large.raster->height, 256);
    EXPECT_EQ(pixelAt(*large.raster, 128, 128), 0xFF000000u) << "the black square";
    EXPECT_EQ(pixelAt(*large.raster, 8, 8), 0xFFFFFFFFu) << "the white field";
    // Not enlarged, a smaller document keeps its size.
    SvgRendered own = renderSvgApart(HostileSvg::plain(), 256, false, 4096);
    ASSERT_TRUE(own.raster);
    EXPECT_EQ(own.raster->width, 64);
}

TEST(SvgRender, WhatTheDocumentCannotGiveIsAFaultNotADrawing) {
    const std::string unsized = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="5" height="5"/></svg>)";
    EXPECT_EQ(renderSvgApart(unsized, 64, true, 4096).fault, "has no size");
    EXPECT_EQ(renderSvgApart(HostileSvg::plain(), 64, true, 32).fault, "is larger than 32 pixels a side");
    EXPECT_EQ(renderSvgApart("not markup at all", 64, true, 4096).fault, "does not decode as SVG");
}

TEST(SvgRender, ADrawingThatCrashesTheRendererEndsOnlyItsOwnProcess) {
    // Followed link by link, these patterns overflow the renderer's stack.
    SvgRendered crashed = renderSvgApart(HostileSvg::chainedPatterns(1000), 64, true, 4096);
    EXPECT_FALSE(crashed.raster);
    EXPECT_EQ(crashed.fault, "fails to draw");
    EXPECT_TRUE(renderSvgApart(HostileSvg::plain(), 64, true, 4096).raster) << "the caller draws on";
}

TEST(SvgRender, WhatADocumentHoldsIsRefusedBeforeADocumentAroundItIsMeasured) {
    // Measured by what it draws, the document around would draw the convolution the
    // renderer fails on; it is refused for it first.
    const std::string around = HostileSvg::unsizedAround(HostileSvg::convolution(22));
    SvgRendered refused = renderSvgApart(HostileSvg::embedding(around, "data:image/svg+xml;base64,"), 64, true, 4096);
    EXPECT_EQ(refused.fault, "asks for a convolution order beyond 20");
}

TEST(SvgRender, TheCallersStopEndsTheDrawing) {
    std::atomic<int> asked = 0;
    SvgRenderLimits limits;
    limits.stop = [&] { return ++asked > 0; };
    SvgRendered stopped = renderSvgApart(HostileSvg::turbulence(1000000), 64, true, 4096, limits);
    EXPECT_FALSE(stopped.raster);
    EXPECT_EQ(stopped.fault, "takes more than 2 seconds to draw");
    EXPECT_EQ(asked, 1);
}

TEST(SvgRender, TheProcessorTimeLimitEndsADrawingWithoutEnd) {
    SvgRenderLimits limits;
    limits.seconds = 1;
    // A million octaves of noise over the whole field is hours of work.
    SvgRendered endless = renderSvgApart(HostileSvg::turbulence(1000000), 256, true, 4096, limits);
    EXPECT_FALSE(endless.raster);
    EXPECT_EQ(endless.fault, "takes more than 1 seconds to draw");
}

TEST(SvgRender, DrawingsAreMadeWhileAnotherThreadOfTheCallerAllocates) {
    // A copy forked from this process could inherit the allocator's lock held by the
    // other thread and wait on it for good; a fresh program holds no lock of ours.
    std::atomic<bool> done = false;
    std::thread busy([&done] {
        while (!done) {
            std::vector<std::unique_ptr<char[]>> blocks;
            for (int i = 0; i < 64; ++i) blocks.push_back(std::make_unique<char[]>(static_cast<std::size_t>(i) * 512 + 1));
        }
    });
    int drawn = 0;
    for (int i = 0; i < 20; ++i) drawn += renderSvgApart(HostileSvg::plain(), 32, true, 4096).raster ? 1 : 0;
    done = true;
    busy.join();
    EXPECT_EQ(drawn, 20);
}

TEST(SvgRender, TheMemoryLimitEndsADrawingThatNeedsMore) {
    SvgRenderLimits limits;
    limits.memoryBytes = 16 * 1024 * 1024;
    // 8192 by 8192 pixels are 256 MiB.
    SvgRendered large = renderSvgApart(HostileSvg::plain(), 8192, true, 8192, limits);
    EXPECT_FALSE(large.raster);
    EXPECT_TRUE(renderSvgApart(HostileSvg::plain(), 8192, true, 8192).raster) << "within the default limit";
}

TEST(SvgRender, APictureThatDrawsOnceDrawsEveryTimeOnEveryProcessor) {
    // Brand pictures drawn with the limits of a brand picture, at its size, as many
    // at once as the machine has processors and again and again: what the
    // renderer's workers reserve for each processor must not count against the
    // memory limit, nor their waiting against the processor time.
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    constexpr int rounds = 3;
    const std::string logos[] = {HostileSvg::shadowed(200, 3), HostileSvg::shadowed(200, 10)};
    std::atomic<int> drawn = 0;
    std::vector<std::string> faults(static_cast<std::size_t>(processors));
    std::vector<std::thread> drawing;
    for (int p = 0; p < processors; ++p)
        drawing.emplace_back([&, p] {
            for (int round = 0; round < rounds; ++round) {
                for (const auto& logo : logos) {
                    SvgRendered logoDrawn = renderSvgApart(logo, 1024, true, 4096);
                    if (logoDrawn.raster)
                        ++drawn;
                    else
                        faults[static_cast<std::size_t>(p)] = logoDrawn.fault;
                }
            }
        });
    for (auto& thread : drawing) thread.join();
    EXPECT_EQ(drawn, processors * rounds * 2);
    for (const auto& fault : faults) EXPECT_EQ(fault, "");
}

TEST(SvgRender, ADrawingOfTextEndsOnceTheFontLibrariesAreDoneWithIt) {
    // The drawing is done before the sort for its text.
    ::setenv(slowSortVariable, "1", 1);
    SvgRendered drawn = renderSvgApart(HostileSvg::longText(10), 64, true, 4096);
    ::unsetenv(slowSortVariable);
    EXPECT_TRUE(drawn.raster) << drawn.fault;
}

// This test program started as a drawing is started, with `parent` as the parent
// it is told of: what it answers on its pipe, and its exit status.
std::pair<std::string, int> startedToDraw(pid_t parent) {
    const std::string document = HostileSvg::plain();
    const int file = ::memfd_create("svg-document", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    EXPECT_EQ(::write(file, document.data(), document.size()), static_cast<ssize_t>(document.size()));
    ::lseek(file, 0, SEEK_SET);
    EXPECT_EQ(::fcntl(file, F_ADD_SEALS, svgwire::documentSeals()), 0);
    int answer[2];
    EXPECT_EQ(::pipe2(answer, O_CLOEXEC), 0);
    // Above the numbers they take in the child, so that no move overwrites another.
    const int document3 = ::fcntl(file, F_DUPFD_CLOEXEC, 10), answer4 = ::fcntl(answer[1], F_DUPFD_CLOEXEC, 10);
    ::close(file);
    ::close(answer[1]);
    vesk::test::ChildProcess::Options options;
    options.env = {std::string(svgwire::parentVariable) + "=" + std::to_string(parent)};
    options.descriptors = {{document3, svgwire::documentFd}, {answer4, svgwire::answerFd}};
    const std::string order = svgwire::orderText({64, true, 4096, 2, std::size_t{64} << 20});
    vesk::test::ChildProcess child("/proc/self/exe", {svgwire::childMarker, order}, options);
    ::close(document3);
    ::close(answer4);
    std::string answered;
    EXPECT_EQ(readAll(answer[0], answered), 0);
    ::close(answer[0]);
    return {answered, child.wait(60).value_or(-1)};
}

TEST(SvgRender, ADrawingStartedByAnotherThanTheParentItIsToldOfDrawsNothing) {
    // Its parent is this process: it draws, a header and 64 by 64 pixels.
    const auto [drawn, drawnStatus] = startedToDraw(::getpid());
    EXPECT_EQ(drawn.size(), sizeof(svgwire::Header) + 64 * 64 * 4);
    EXPECT_EQ(drawnStatus, 0);
    // Told of another parent, as when its own ended before the child took its end
    // signal: it ends at once.
    const auto [orphaned, orphanedStatus] = startedToDraw(1);
    EXPECT_EQ(orphaned, "");
    EXPECT_EQ(orphanedStatus, 1);
}

// A header as a drawing sends it, followed by `pixels` bytes.
std::string answerOf(svgwire::Header header, std::size_t pixels) {
    std::string bytes(sizeof header, '\0');
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes + std::string(pixels, '\x7f');
}

// What a drawing of a 64 by 64 document at 64 pixels is told, answered by a stand-in.
SvgRendered answeredBy(const std::string& answer, vesk::test::AfterAnswer after, const SvgRenderLimits& limits = {},
                       vesk::test::BeforeAnswer before = vesk::test::BeforeAnswer::nothing) {
    vesk::test::setStandInAnswer(answer, after, before);
    SvgRendered rendered = renderSvgApart(HostileSvg::plain(), 64, true, 4096, limits);
    vesk::test::clearStandInAnswer();
    return rendered;
}

TEST(SvgRender, OnlyWhatADrawingSendsIsTaken) {
    using svgwire::Header;
    using svgwire::Outcome;
    using vesk::test::AfterAnswer;
    const Header drawn{64, 64, 64, 64, Outcome::drawn, 0};
    struct Case {
        const char* name;
        std::string answer;
        std::string fault; // empty: drawn
    };
    const Case cases[] = {
        {"asSent", answerOf(drawn, 64 * 64 * 4), ""},
        {"refusedAsSent", answerOf({0, 0, 0, 0, Outcome::refusedConvolution, 0}, 0), "asks for a convolution order beyond 20"},
        {"tooLargeAsSent", answerOf({5000, 10, 0, 0, Outcome::tooLarge, 0}, 0), "is larger than 4096 pixels a side"},
        // Sizes whose product wraps past the bytes sent.
        {"negativeSizes", answerOf({64, 64, -1, -1048576, Outcome::drawn, 0}, 0), "fails to draw"},
        {"sizesNotOfTheDocument", answerOf({64, 64, 10, 10, Outcome::drawn, 0}, 400), "fails to draw"},
        {"sizeNotFinite", answerOf({std::nan(""), 64, 64, 64, Outcome::drawn, 0}, 64 * 64 * 4), "fails to draw"},
        {"sizeBeyondTheLargest", answerOf({8192, 8192, 64, 64, Outcome::drawn, 0}, 64 * 64 * 4), "fails to draw"},
        {"unknownOutcome", answerOf({0, 0, 0, 0, static_cast<Outcome>(99), 0}, 0), "fails to draw"},
        {"refusalWithPixels", answerOf({0, 0, 4, 4, Outcome::undecodable, 0}, 64), "fails to draw"},
        {"tooLargeThatFits", answerOf({64, 64, 0, 0, Outcome::tooLarge, 0}, 0), "fails to draw"},
        {"unusedSet", answerOf({64, 64, 64, 64, Outcome::drawn, 1}, 64 * 64 * 4), "fails to draw"},
        {"fewerPixels", answerOf(drawn, 64 * 64 * 4 - 1), "fails to draw"},
        {"morePixels", answerOf(drawn, 64 * 64 * 4 + 1), "fails to draw"},
        {"halfAHeader", answerOf(drawn, 0).substr(0, 12), "fails to draw"},
    };
    for (const auto& c : cases) {
        SvgRendered rendered = answeredBy(c.answer, AfterAnswer::end);
        EXPECT_EQ(rendered.fault, c.fault) << c.name;
        EXPECT_EQ(rendered.raster.has_value(), c.fault.empty()) << c.name;
        if (rendered.raster) {
            EXPECT_EQ(rendered.raster->pixels.size(), 64u * 64u) << c.name;
            EXPECT_EQ(rendered.raster->pixels.front(), 0x7f7f7f7fu) << c.name;
        }
    }
}

TEST(SvgRender, ADrawingThatDoesNotEndAfterItsAnswerIsEndedAtTheDeadline) {
    SvgRenderLimits limits;
    limits.seconds = 0.1;
    const std::string whole = answerOf({64, 64, 64, 64, svgwire::Outcome::drawn, 0}, 64 * 64 * 4);
    SvgRendered held = answeredBy(whole, vesk::test::AfterAnswer::holdOn, limits);
    EXPECT_FALSE(held.raster);
    EXPECT_EQ(held.fault, "takes more than 1 seconds to draw");
    // The caller's own budget ends the wait at once.
    limits.seconds = 1000;
    int asked = 0;
    limits.stop = [&] { return ++asked > 3; };
    SvgRendered stopped = answeredBy(whole, vesk::test::AfterAnswer::holdOn, limits);
    EXPECT_EQ(stopped.fault, "takes more than 1000 seconds to draw");
}

TEST(SvgRender, NothingADrawingWritesOutlivesItHoweverItEnds) {
    using vesk::test::AfterAnswer;
    // Each drawing is ended while a picture loader holds a temporary copy of its input.
    const std::string whole = answerOf({64, 64, 64, 64, svgwire::Outcome::drawn, 0}, 64 * 64 * 4);
    struct Case {
        const char* name;
        AfterAnswer after;
        double seconds;
        bool stopped; // by the caller, once the copy is there
        std::string fault;
    };
    const Case cases[] = {
        {"atTheDeadline", AfterAnswer::holdOn, 0.1, false, "takes more than 1 seconds to draw"},
        {"stoppedByTheCaller", AfterAnswer::holdOn, 1000, true, "takes more than 1000 seconds to draw"},
        // As its processor time or memory limit kills it.
        {"killed", AfterAnswer::killed, 2, false, "takes more than 2 seconds to draw"},
        {"endedWithoutClosingTheLoad", AfterAnswer::end, 2, false, ""},
    };
    for (const auto& c : cases) {
        vesk::test::ChildTempFolders temporary;
        const std::string folder = std::getenv("TMPDIR");
        SvgRenderLimits limits;
        limits.seconds = c.seconds;
        if (c.stopped) limits.stop = [&] { return vesk::test::holdsALoaderCopy(folder); };
        SvgRendered rendered = answeredBy(whole, c.after, limits, vesk::test::BeforeAnswer::holdLoaderCopy);
        EXPECT_EQ(rendered.fault, c.fault) << c.name;
        EXPECT_EQ(vesk::test::namesIn(folder), std::set<std::string>{}) << c.name;
    }
}

TEST(SvgRender, NothingADrawingWritesOutlivesItWhateverModesItLeaves) {
    vesk::test::ChildTempFolders temporary;
    const std::string folder = std::getenv("TMPDIR");
    vesk::test::openToEveryone(folder);
    const std::string whole = answerOf({64, 64, 64, 64, svgwire::Outcome::drawn, 0}, 64 * 64 * 4);
    // As a user whom the modes bind.
    const int drawn = vesk::test::runUnprivileged([&] {
        return answeredBy(whole, vesk::test::AfterAnswer::end, {}, vesk::test::BeforeAnswer::leaveRestrictedFolders).raster ? 0
                                                                                                                            : 1;
    });
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(vesk::test::namesIn(folder), std::set<std::string>{});
}

// Runs `body` on a thread of its own with a stack of `bytes`.
void onStackOf(std::size_t bytes, const std::function<void()>& body) {
    pthread_attr_t attributes;
    ASSERT_EQ(::pthread_attr_init(&attributes), 0);
    ASSERT_EQ(::pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    const auto run = [](void* given) -> void* {
        (*static_cast<const std::function<void()>*>(given))();
        return nullptr;
    };
    ASSERT_EQ(::pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)), 0);
    ::pthread_join(thread, nullptr);
    ::pthread_attr_destroy(&attributes);
}

TEST(SvgRender, AFolderADrawingLeftGoesWithTheNextWhateverItsDepth) {
    vesk::test::ChildTempFolders temporary;
    const std::string folder = std::getenv("TMPDIR");
    // Left by a caller that was killed: a chain of folders, each inside the last,
    // far deeper than a small stack takes a call a level, or a process descriptors.
    ASSERT_EQ(::mkdir((folder + "/vesk-drawing-d33pL7").c_str(), 0700), 0);
    int level = ::open((folder + "/vesk-drawing-d33pL7").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int depth = 0; depth < 19000 && level >= 0; ++depth) {
        const int below = ::mkdirat(level, "d", 0700) == 0 ? ::openat(level, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(level);
        level = below;
    }
    ASSERT_GE(level, 0);
    ::close(level);
    SvgRendered drawn;
    onStackOf(std::size_t{2} << 20, [&] { drawn = renderSvgApart(HostileSvg::plain(), 64, true, 4096); });
    EXPECT_TRUE(drawn.raster) << drawn.fault;
    EXPECT_EQ(vesk::test::namesIn(folder), std::set<std::string>{});
}

TEST(SvgRender, TheDrawingsSanitizerFindingsGoWhereTheCallersGo) {
    if (!leakCheckBuild()) GTEST_SKIP() << "only a sanitizer build has findings to report";
    // The leak check the drawing makes before it ends logs each thread it scans where
    // a finding would go; this process makes its own only when it ends.
    vesk::test::TempDir dir;
    const int findings = ::open((dir / "findings").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(findings, 0);
    const int before = sanitizerReportDescriptor();
    reportSanitizerFindingsTo(findings);
    const char* options = std::getenv("LSAN_OPTIONS");
    const std::string kept = options ? options : "";
    ::setenv("LSAN_OPTIONS", (kept + ":log_threads=1").c_str(), 1);
    SvgRendered drawn = renderSvgApart(HostileSvg::plain(), 64, true, 4096);
    ::setenv("LSAN_OPTIONS", kept.c_str(), 1);
    reportSanitizerFindingsTo(before);
    ::close(findings);
    EXPECT_TRUE(drawn.raster) << drawn.fault;
    const std::string reported = vesk::test::readFile(dir / "findings");
    EXPECT_NE(reported.find("Processing thread"), std::string::npos) << reported;
}

} // namespace
} // namespace platform
