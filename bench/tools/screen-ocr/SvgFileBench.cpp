// screen-ocr on SVG files as a whole process: each hostile document the SVG
// readers are tested on and each ordinary one (charts, pages, drawings), with the
// time, the processor time of the program and its drawing together, and the most
// memory either held. The label is what it answered.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HostileSvg.h"
#include "tests/support/OrdinarySvg.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

using vesk::test::HostileSvg;

vesk::test::TempDir& folder() {
    static vesk::test::TempDir dir;
    return dir;
}

// Each made when its benchmark runs: the generators' own constants are not yet
// made while benchmarks are registered.
struct HostileFile {
    const char* name;
    std::string (*make)();
};
const HostileFile hostileFiles[] = {
    {"nested.svg", [] { return HostileSvg::nestedPatterns(1000); }},
    {"chained.svg", [] { return HostileSvg::chainedPatterns(1000); }},
    {"texts.svg", [] { return HostileSvg::manyTexts(100000); }},
    {"picture.svg", [] { return HostileSvg::embeddedPng(20000, 20000); }},
    {"entities.svg", [] { return HostileSvg::entityBomb(); }},
    {"chained.svgz", [] { return HostileSvg::compressed(HostileSvg::chainedPatterns(1000)); }},
    {"prologue.svg", [] { return "GIF-like noise " + HostileSvg::chainedPatterns(1000); }},
    {"convolution.svg", [] { return HostileSvg::convolution(22); }},
    {"turbulence.svg", [] { return HostileSvg::turbulence(1000000); }},
    {"blurs.svg", [] { return HostileSvg::blurredRects(5000, 300); }},
    {"crossing.svg", [] { return HostileSvg::crossingPath(20000); }},
    {"uses.svg", [] { return HostileSvg::useChain(8, 10); }},
    {"morphology.svg", [] { return HostileSvg::morphology(1600); }},
    {"dashes.svg", [] { return HostileSvg::dashedLine(2e6, 0.01); }},
    {"text.svg", [] { return HostileSvg::longText(4000000); }},
    {"defaults.svg", [] { return HostileSvg::defaultedImages(6, 50); }},
    {"ampersands.svg", [] { return HostileSvg::ampersands(4 << 20); }},
    {"nested-addresses.svg", [] { return HostileSvg::nestedAddresses(1000); }},
    {"upper-case-picture.svg",
     [] { return HostileSvg::embedding(HostileSvg::pngClaiming(9000, 9000), "DATA:image/png;BASE64,"); }},
    {"ms-bmp-picture.svg",
     [] { return HostileSvg::embedding(HostileSvg::bmpClaiming(9000, 9000), "data:image/x-ms-bmp;base64,"); }},
    {"png-mentioning-svg.svg", [] { return HostileSvg::embedding(HostileSvg::pngMentioningSvg(9000), "data:;base64,"); }},
    {"large-document.svg", [] { return HostileSvg::embedding(HostileSvg::sizedDocument(9000), "data:image/svg+xml;base64,"); }},
    {"xpm-copy.svgz",
     [] { return HostileSvg::compressed(HostileSvg::embedding(HostileSvg::xpmPicture(4000), "data:image/x-xpixmap;base64,")); }},
    {"linked-levels.svg", [] { return HostileSvg::styledLevels(600, HostileSvg::Holding::link); }},
    {"element-levels.svg", [] { return HostileSvg::styledLevels(450, HostileSvg::Holding::element); }},
    {"linked-crowded-element.svg",
     [] { return HostileSvg::besideText(HostileSvg::linkedTo(HostileSvg::crowdedElement(200000))); }},
    {"wide-text.svg", [] { return HostileSvg::besideText(HostileSvg::includedTextOver("&#xFF37;", 12, 8800)); }},
    {"fragment-inclusion.svg",
     [] {
         return HostileSvg::besideText(
             HostileSvg::inclusionOf(R"(<rect xmlns="http://www.w3.org/2000/svg" width="9000" height="9000"/>)", "#x"));
     }},
};

// What the answer line says, shortly.
std::string summary(const std::string& line) {
    auto answer = platform::parseJsonLine(line);
    if (!answer) return "no answer";
    if (!answer->value("ok", false)) return answer->value("reason", "");
    return "ok, " + std::to_string(answer->value("chars", 0LL)) + " characters";
}

void screenOcrOnSvg(benchmark::State& state, const std::string& name, const std::function<std::string()>& make) {
    const std::string path = folder() / name;
    vesk::test::writeFile(path, make());
    double cpuSeconds = 0;
    long peakKb = 0;
    std::string answer;
    for (auto _ : state) {
        vesk::test::ChildProcess child(vesk::test::programPath("screen-ocr"), {"--file", path});
        child.closeStdin();
        auto lines = child.readAllLines(120);
        if (child.wait(120) != 0 || lines.size() != 1) state.SkipWithError("the program did not answer in one line");
        cpuSeconds = child.processorSeconds().value_or(0);
        peakKb = child.peakMemoryKb().value_or(0);
        answer = lines.empty() ? "" : lines.front();
    }
    state.counters["cpu_s"] = cpuSeconds;
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    state.SetLabel(summary(answer));
}

void registerFile(const std::string& kind, const std::string& name, std::function<std::string()> make) {
    const std::string file = kind + "-" + name;
    benchmark::RegisterBenchmark(("screenOcrSvg/" + kind + "/" + name).c_str(),
                                 [file, make](benchmark::State& state) { screenOcrOnSvg(state, file, make); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
}

// The files are written when their benchmark runs, inside the run's own folder.
const bool registered = [] {
    for (const auto& file : hostileFiles) registerFile("hostile", file.name, file.make);
    for (const auto& svg : vesk::test::ordinarySvgs()) registerFile("ordinary", svg.name, [&svg] { return svg.document; });
    return true;
}();

} // namespace
