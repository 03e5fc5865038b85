// reminders.list through the gate and the simulated Reminders, then the result
// decoding, over one list of 10 and of 10,000 reminders. The goal: at most 25 ms at
// 10,000, with as many Apple events as at 10 (the handler reads each property once per
// list). The "events" counter shows the count per run.
#include "hands-executor/scripts/ScriptEngine.h"
#include "hands-executor/scripts/ScriptRequest.h"
#include "hands-executor/scripts/ScriptResults.h"
#include "platform/desktop/Desktop.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace platform::desktop;
namespace scripts = hands::HandsScripts;

namespace {

DesktopModel remindersDesk(int count) {
    DesktopModel model;
    AppRecord app;
    app.pid = 600;
    app.bundleId = "com.apple.reminders";
    app.name = "Reminders";
    model.apps.push_back(app);
    model.permissions.automation["com.apple.reminders"] = automationStatus::granted;
    model.scripted.reminderLists = {{"l1", "Inbox", "iCloud"}};
    for (int i = 0; i < count; ++i)
        model.scripted.reminders.push_back({"r" + std::to_string(i), "Reminder " + std::to_string(i), "l1", i % 3 == 0,
                                            i % 2 ? std::optional<std::string>("2024-05-01T09:30:00Z") : std::nullopt,
                                            std::nullopt, std::nullopt, i % 5 ? "" : "notes"});
    return model;
}

void remindersList(benchmark::State& state) {
    platform::ManualClock clock(1714555800, 0);
    Desktop desktop(remindersDesk(static_cast<int>(state.range(0))), DesktopTime::manual(clock));
    scripts::Engine engine(desktop);
    scripts::Request request =
        scripts::parse(platform::Json{{"verb", "reminders.list"}, {"list", "Inbox"}, {"includeCompleted", true}});
    const CompiledScript& script = engine.script(scripts::App::reminders);
    std::size_t events = 0;
    for (auto _ : state) {
        engine.gate().begin(clock.uptime() + 30, [] { return false; });
        HandlerCall call = script.executeHandler(scripts::handler(request.verb), request.arguments);
        scripts::Record record = engine.gate().end();
        if (!call.answer) throw std::runtime_error("reminders.list failed: " + call.error->dump());
        benchmark::DoNotOptimize(scripts::decode(request, *call.answer));
        events = record.sent.size();
    }
    state.counters["events"] = static_cast<double>(events);
}

// The two halves apart, to show where the time goes: the handler with its events and
// the building of the answer, and the decoding of a ready answer.
void remindersListHandler(benchmark::State& state) {
    platform::ManualClock clock(1714555800, 0);
    Desktop desktop(remindersDesk(static_cast<int>(state.range(0))), DesktopTime::manual(clock));
    scripts::Engine engine(desktop);
    scripts::Request request =
        scripts::parse(platform::Json{{"verb", "reminders.list"}, {"list", "Inbox"}, {"includeCompleted", true}});
    const CompiledScript& script = engine.script(scripts::App::reminders);
    for (auto _ : state) {
        engine.gate().begin(clock.uptime() + 30, [] { return false; });
        HandlerCall call = script.executeHandler(scripts::handler(request.verb), request.arguments);
        engine.gate().end();
        benchmark::DoNotOptimize(call);
    }
}

void remindersListDecode(benchmark::State& state) {
    platform::ManualClock clock(1714555800, 0);
    Desktop desktop(remindersDesk(static_cast<int>(state.range(0))), DesktopTime::manual(clock));
    scripts::Engine engine(desktop);
    scripts::Request request =
        scripts::parse(platform::Json{{"verb", "reminders.list"}, {"list", "Inbox"}, {"includeCompleted", true}});
    engine.gate().begin(clock.uptime() + 30, [] { return false; });
    HandlerCall call = engine.script(scripts::App::reminders).executeHandler(scripts::handler(request.verb), request.arguments);
    engine.gate().end();
    if (!call.answer) throw std::runtime_error("reminders.list failed");
    for (auto _ : state) benchmark::DoNotOptimize(scripts::decode(request, *call.answer));
}

} // namespace

BENCHMARK(remindersList)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(remindersListHandler)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(remindersListDecode)->Arg(10000)->Unit(benchmark::kMillisecond);
