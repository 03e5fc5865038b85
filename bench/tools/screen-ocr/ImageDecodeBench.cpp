// Decoding pictures for screen-ocr: a large screenshot shrunk as it is decoded,
// beside the system loader decoding it whole and then scaling, and the whole
// program on a header that claims 46,000 by 46,000 pixels. Each reports the most
// memory held at once.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/tools/screen-ocr/TextPicture.h"
#include "tools/screen-ocr/ImageDecoder.h"

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <functional>

namespace {

vesk::test::TempDir& folder() {
    static vesk::test::TempDir dir;
    return dir;
}

// 8000 by 6000 pixels: four times the pixels of the largest laptop screen.
const std::string& largeScreenshot() {
    static const std::string path = [] {
        std::string file = folder() / "screen-8000x6000.png";
        vesk::test::writePng(vesk::test::screenshotOfText(8000, 6000), file);
        return file;
    }();
    return path;
}

std::string chunk(const std::string& type, const std::string& data) {
    auto bigEndian = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    std::string typed = type + data;
    auto crc =
        static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc);
}

const std::string& headerBomb() {
    static const std::string path = [] {
        // 46,000 (0xb3b0) each way, eight-bit colour, not interlaced.
        const std::string header("\x00\x00\xb3\xb0\x00\x00\xb3\xb0\x08\x02\x00\x00\x00", 13);
        std::string file = folder() / "bomb.png";
        vesk::test::writeFile(file, "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", "") + chunk("IEND", ""));
        return file;
    }();
    return path;
}

// Runs `work` in a child process and gives the most memory it held, in megabytes.
double peakMegabytesOf(const std::function<void()>& work) {
    pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void decodeShrinkingRowByRow(benchmark::State& state) {
    const std::string& file = largeScreenshot();
    for (auto _ : state) benchmark::DoNotOptimize(tools::decodeDownscaled(file, 1600));
    state.counters["peak_MB"] = peakMegabytesOf([&] { tools::decodeDownscaled(file, 1600); });
}

void systemLoaderWholeThenScaled(benchmark::State& state) {
    const std::string& file = largeScreenshot();
    auto load = [&] {
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_size(file.c_str(), 1600, 1600, nullptr);
        if (pixbuf) g_object_unref(pixbuf);
    };
    for (auto _ : state) load();
    state.counters["peak_MB"] = peakMegabytesOf(load);
}

void screenOcrOnHeaderBomb(benchmark::State& state) {
    const std::string& file = headerBomb();
    long peakKb = 0;
    for (auto _ : state) {
        vesk::test::ChildProcess child(vesk::test::programPath("screen-ocr"), {"--file", file});
        child.closeStdin();
        auto lines = child.readAllLines(120);
        if (child.wait(120) != 0 || lines.empty()) state.SkipWithError("the program failed");
        peakKb = std::max(peakKb, child.peakMemoryKb().value_or(0));
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

} // namespace

// First, while this process is small: a spawned child's peak counts the memory of
// the process that spawned it, until it starts the program.
BENCHMARK(screenOcrOnHeaderBomb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(decodeShrinkingRowByRow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(systemLoaderWholeThenScaled)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
