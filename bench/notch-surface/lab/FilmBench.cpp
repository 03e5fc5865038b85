// One film event on a real surface, as a film applies it between two frames,
// the two film tables, one measured frame and one whole film. Goals: a
// 20-character "type", a 20-count "backspace" and a resting view on a focused
// row each under 2 ms; both tables built with every event resolved under 1 ms;
// one stepped, measured frame without its picture under 0.3 ms; send-1line in
// the classic design recorded with its pictures under 1 s on one core; a sheet
// of 24 window captures cropped to 420 × 120 pt decoded, drawn and encoded
// under 300 ms.
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/lab/FilmRecording.h"
#include "notch-surface/lab/LabMachine.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

using notch::FilmLab;
using platform::Json;

constexpr std::string_view twenty = "and tell her why: th";

// A film lab on a surface of its own, set up as the snapshot mode sets it up,
// with the compose row of a resting reply focused.
struct BenchFilm {
    BenchFilm() {
        notch::runMode = notch::RunMode::snapshot;
        notch::labEnabled = true;
        run.send(notch::snapshotGeometry());
        run.send(notch::snapshotConfig());
        machine.surface.rollFilm(true);
        lab.turnPrefix = "film-bench-classic";
        lab.apply(FilmLab::view("a", FilmLab::restingAsk()));
        lab.apply(FilmLab::focus());
    }
    vesk::test::TempDir dir;
    platform::ManualClock clock;
    notch::LabMachine machine{clock};
    notch::SnapshotRun run{machine.surface, dir.path()};
    FilmLab lab{machine.surface, dir.path(), "bench", [this] { return run.nextSeq(); }, run.compositor()};
};

void BM_ApplyType20(benchmark::State& state) {
    BenchFilm bench;
    const Json type = FilmLab::type(twenty);
    const Json backspace = {{"t", "backspace"}, {"count", 20}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.lab.apply(type));
        state.PauseTiming();
        bench.lab.apply(backspace);
        state.ResumeTiming();
    }
}

void BM_ApplyBackspace20(benchmark::State& state) {
    BenchFilm bench;
    const Json type = FilmLab::type(twenty);
    const Json backspace = {{"t", "backspace"}, {"count", 20}};
    for (auto _ : state) {
        state.PauseTiming();
        bench.lab.apply(type);
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench.lab.apply(backspace));
    }
}

void BM_ApplyRestingViewOnAFocusedRow(benchmark::State& state) {
    BenchFilm bench;
    const Json view = FilmLab::view("a", FilmLab::restingAsk());
    for (auto _ : state) benchmark::DoNotOptimize(bench.lab.apply(view));
}

// Both tables made afresh, and every event of every film resolved as a film
// resolves it before applying it.
void BM_Tables(benchmark::State& state) {
    BenchFilm bench;
    for (auto _ : state) {
        std::size_t events = 0;
        for (const auto& table : {FilmLab::buildBuiltins(), FilmLab::buildCompanionFilms()}) {
            for (const auto& script : table) {
                for (const char* list : {"setup", "at"}) {
                    for (const auto& event : script[list]) {
                        benchmark::DoNotOptimize(bench.lab.resolved(event));
                        ++events;
                    }
                }
            }
        }
        state.counters["events"] = static_cast<double>(events);
    }
}

// The two halves of it: the building, and the resolving of the tables kept.
void BM_TablesBuiltOnly(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(FilmLab::buildBuiltins());
        benchmark::DoNotOptimize(FilmLab::buildCompanionFilms());
    }
}

void BM_TablesResolvedOnly(benchmark::State& state) {
    BenchFilm bench;
    for (auto _ : state) {
        for (const auto* table : {&FilmLab::builtins(), &FilmLab::companionFilms()}) {
            for (const auto& script : *table) {
                for (const char* list : {"setup", "at"}) {
                    for (const auto& event : script[list]) benchmark::DoNotOptimize(bench.lab.resolved(event));
                }
            }
        }
    }
}

const Json& namedFilm(const std::string& name) {
    for (const auto* table : {&FilmLab::builtins(), &FilmLab::companionFilms()}) {
        for (const auto& script : *table) {
            if (script["_film"] == name) return script;
        }
    }
    throw std::invalid_argument("no film " + name);
}

// One frame of the film after another, stepped and measured as the film loop
// does it, without pictures; the film starts again from its rest when it ends.
void measuredFrame(benchmark::State& state, const std::string& name, const std::string& design) {
    BenchFilm bench;
    const Json& script = namedFilm(name);
    std::optional<notch::FilmRecording> recording;
    recording.emplace(bench.lab, script, design, false);
    recording->recordStart();
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (!recording->nextFrame()) {
            state.PauseTiming();
            recording.reset();
            recording.emplace(bench.lab, script, design, false);
            recording->recordStart();
            state.ResumeTiming();
        }
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_MeasuredFrameSend1Line(benchmark::State& state) { measuredFrame(state, "send-1line", "classic"); }
void BM_MeasuredFrameReader(benchmark::State& state) { measuredFrame(state, "reader", "classic"); }
void BM_MeasuredFrameCmpLiveCards(benchmark::State& state) { measuredFrame(state, "cmp-live-cards", "companion"); }

// The whole film with its pictures, its record file and its line.
void BM_WholeFilmSend1LineClassic(benchmark::State& state) {
    BenchFilm bench;
    const Json& script = namedFilm("send-1line");
    for (auto _ : state) benchmark::DoNotOptimize(bench.lab.film(script, "classic", bench.dir.path()));
    state.counters["frames"] = static_cast<double>(FilmLab::lengthFrame(script) + 1);
}

// 24 captures of the resting reply's window, as a film's cells hold them.
void BM_Sheet24Cells(benchmark::State& state) {
    BenchFilm bench;
    const double canvasH = bench.machine.surface.snapshot().layout.windowSize.height;
    auto picture = bench.lab.composite()(canvasH, "bench");
    if (!picture) {
        state.SkipWithError("no capture");
        return;
    }
    const std::string png = *picture->pngData();
    std::vector<FilmLab::Cell> cells;
    for (std::int64_t k = -1; k < 23; ++k) cells.push_back({k, png, bench.lab.facts(k, {"type +3ch"}).json});
    const platform::Rect crop{120, 0, 420, 120};
    const Json summary = bench.lab.film({{"_film", "sheet"}, {"ms", 20}}, "classic", bench.dir.path()).value();
    const std::string path = bench.dir / "sheet.png";
    for (auto _ : state) FilmLab::writeSheet(cells, crop, 653, canvasH, "sheet-classic", summary, path);
    state.counters["capturePx"] = picture->width() * picture->height();
}

} // namespace

BENCHMARK(BM_Sheet24Cells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasuredFrameSend1Line)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasuredFrameReader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasuredFrameCmpLiveCards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFilmSend1LineClassic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyType20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyBackspace20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyRestingViewOnAFocusedRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TablesBuiltOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TablesResolvedOnly)->Unit(benchmark::kMicrosecond);
