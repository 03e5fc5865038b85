// screen-ocr on a screenshot of text beside the tesseract command-line tool on the
// same file: both as whole processes, start-up and language loading included.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/tools/screen-ocr/TextPicture.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using vesk::test::ChildProcess;

const std::string& screenshot() {
    static vesk::test::TempDir dir;
    static const std::string path = [] {
        std::string file = dir / "screen-1512x982.png";
        vesk::test::writePng(vesk::test::screenshotOfText(1512, 982), file);
        return file;
    }();
    return path;
}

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

BENCHMARK(screenOcrFile)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(tesseractCommandLine, eng, "eng")->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(tesseractCommandLine, eng_por, "eng+por")->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
