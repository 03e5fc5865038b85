// Loading large desktop descriptions and looking their records up: both must grow
// linearly with the number of windows, applications and processes.
#include "platform/desktop/DescriptionLoader.h"
#include "platform/desktop/Desktop.h"

#include <benchmark/benchmark.h>

#include <string>
#include <variant>

namespace {

using namespace platform::desktop;

// `apps` applications with `windowsPerApp` windows each and one helper process
// each; every other window is named in "windowOrder", back to front.
std::string description(int apps, int windowsPerApp) {
    std::string text = R"({"apps":[)";
    // Window numbers run on from one application to the next, so 2 applications with 3 windows
    // each get 1 to 3 and 4 to 6, and no number repeats.
    int number = 1;
    for (int a = 0; a < apps; ++a) {
        if (a) text += ',';
        // Application pids count up from 1000 and helper pids from 200000; the largest run here,
        // 40,000 applications, ends at 40999, so the two ranges do not meet.
        text.append(R"({"pid":)").append(std::to_string(1000 + a)).append(R"(,"bundleId":"com.example.app)");
        text.append(std::to_string(a)).append(R"(","policy":"regular","windows":[)");
        for (int w = 0; w < windowsPerApp; ++w, ++number) {
            if (w) text += ',';
            text.append(R"({"number":)").append(std::to_string(number));
            text.append(R"(,"bounds":{"x":0,"y":0,"width":100,"height":100},"title":"Window"})");
        }
        text += "]}";
    }
    text += R"(],"windowOrder":[)";
    // `number` is now one past the last window. Stepping down by two names 6, 4, 2 out of six
    // windows or 5, 3, 1 out of five; without windows the loop does not run and the array stays
    // empty.
    for (int n = number - 1; n >= 1; n -= 2) {
        if (n != number - 1) text += ',';
        text += std::to_string(n);
    }
    text += R"(],"processes":[)";
    for (int a = 0; a < apps; ++a) {
        if (a) text += ',';
        text.append(R"({"pid":)").append(std::to_string(200000 + a)).append(R"(,"parent":)");
        text.append(std::to_string(1000 + a)).append("}");
    }
    text += "]}";
    return text;
}

// A load error becomes an exception, so a failed load is not timed as if it were a fast one.
DesktopModel load(const std::string& text) {
    auto loaded = loadDescriptionText(text, "bench.json", "/tmp");
    if (auto* error = std::get_if<DescriptionError>(&loaded)) throw std::runtime_error(error->message());
    return std::get<DesktopModel>(std::move(loaded));
}

void BM_LoadWindows(benchmark::State& state) {
    // The argument counts windows, ten to an application: 20,000 means 2,000 applications.
    std::string text = description(static_cast<int>(state.range(0)) / 10, 10);
    for (auto _ : state) benchmark::DoNotOptimize(load(text));
    // With windows as the items, linear loading shows as about the same rate at both sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadWindows)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_LoadApps(benchmark::State& state) {
    std::string text = description(static_cast<int>(state.range(0)), 0);
    for (auto _ : state) benchmark::DoNotOptimize(load(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadApps)->Arg(4'000)->Arg(40'000)->Unit(benchmark::kMillisecond);

// Every application, window and parent process looked up once through the services.
void BM_LookUpEveryRecord(benchmark::State& state) {
    int apps = static_cast<int>(state.range(0));
    // One window per application makes window a + 1 belong to application a. The desktop is loaded
    // before the loop, so only the lookups are timed.
    Desktop desktop(load(description(apps, 1)), DesktopTime::real(), std::nullopt);
    for (auto _ : state) {
        int found = 0;
        for (int a = 0; a < apps; ++a) {
            found += desktop.workspace().application(1000 + a).has_value();
            found += desktop.workspace().parentPid(200000 + a).has_value();
            found += desktop.read([&](const DesktopModel& model) { return model.window(a + 1) != nullptr; });
        }
        // Each successful lookup adds 1, so 4,000 applications must give 12,000.
        if (found != 3 * apps) state.SkipWithError("a record was not found");
    }
    state.SetItemsProcessed(state.iterations() * apps * 3);
}
BENCHMARK(BM_LookUpEveryRecord)->Arg(4'000)->Arg(40'000)->Unit(benchmark::kMillisecond);

} // namespace
