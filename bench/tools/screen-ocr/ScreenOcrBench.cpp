// screen-ocr on a screenshot of text beside the tesseract command-line tool on the
// same file: both as whole processes, start-up and language loading included.
#include "bench/support/PeerRatio.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/tools/screen-ocr/TextPicture.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using vesk::test::ChildProcess;

vesk::test::TempDir& pictures() {
    static vesk::test::TempDir dir;
    return dir;
}

const std::string& screenshot() {
    static const std::string path = [] {
        std::string file = pictures() / "screen-1512x982.png";
        vesk::test::writePng(vesk::test::screenshotOfText(1512, 982), file);
        return file;
    }();
    return path;
}

// A window-sized picture, below the size at which several recognisers share the lines.
const std::string& windowShot() {
    static const std::string path = [] {
        std::string file = pictures() / "window-756x491.png";
        vesk::test::writePng(vesk::test::screenshotOfText(756, 491), file);
        return file;
    }();
    return path;
}

// Keeps every core busy while it lives, as other programs' builds do.
class BusyCores {
public:
    explicit BusyCores(bool busy) {
        if (!busy) return;
        for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i)
            spinners_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCores() {
        stop_ = true;
        for (auto& spinner : spinners_) spinner.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
};

void runToEnd(const std::string& program, const std::vector<std::string>& args, benchmark::State& state) {
    ChildProcess child(program, args);
    child.closeStdin();
    auto lines = child.readAllLines(120);
    if (child.wait(120) != 0 || lines.empty()) state.SkipWithError("the program failed");
}

void screenOcrFile(benchmark::State& state) {
    const std::string& file = screenshot();
    for (auto _ : state) runToEnd(vesk::test::programPath("screen-ocr"), {"--file", file}, state);
}

// The tool's default language, and the two languages screen-ocr reads.
void tesseractCommandLine(benchmark::State& state, const char* languages) {
    const std::string& file = screenshot();
    for (auto _ : state) runToEnd("/usr/bin/tesseract", {file, "-", "-l", languages}, state);
}

// screen-ocr and the tesseract command (screen-ocr's two languages) turn about on the
// same picture; range(0) picks the window-sized picture (0) or the screenshot (1),
// range(1) keeps every core busy meanwhile.
void screenOcrBesideTesseract(benchmark::State& state) {
    const std::string& file = state.range(0) ? screenshot() : windowShot();
    BusyCores busy(state.range(1) != 0);
    vesk::bench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { runToEnd(vesk::test::programPath("screen-ocr"), {"--file", file}, state); });
        ratio.peer([&] { runToEnd("/usr/bin/tesseract", {file, "-", "-l", "eng+por"}, state); });
    }
    ratio.report(state);
}

BENCHMARK(screenOcrBesideTesseract)
    ->ArgNames({"screen", "busy"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
// Under load the tool's own spinning threads take it past a minute a run: fewer rounds.
BENCHMARK(screenOcrBesideTesseract)
    ->ArgNames({"screen", "busy"})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK(screenOcrFile)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(tesseractCommandLine, eng, "eng")->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(tesseractCommandLine, eng_por, "eng+por")->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
