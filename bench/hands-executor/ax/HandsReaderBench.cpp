/*
 * Measures what it costs to read the usual attributes of a window's children through a
 * HandsReader. The window is written as JSON text, loaded into a DesktopModel and wrapped in a
 * Desktop on a manual clock. The benchmark looks that window up by its id, then asks for its
 * children and reads five things from each one.
 */
#include "hands-executor/ax/HandsLabels.h"
#include "hands-executor/ax/HandsReader.h"
#include "platform/desktop/DescriptionLoader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace platform::desktop;

// A window of `count` labelled buttons, as a large look reads it.
std::unique_ptr<Desktop> windowOfButtons(int count, platform::ManualClock& clock) {
    std::string children;
    // Buttons stand 40 to a row on a 20-point grid: number 45 gets x = 5 * 20 = 100 and y = 1 * 20
    // = 20. With 400 buttons the last ends at x 798 and y 198, inside the 800 by 600 window.
    for (int i = 0; i < count; ++i) {
        if (i) children += ",";
        children += R"({"role": "AXButton", "title": "Button )" + std::to_string(i) + R"(", "actions": ["AXPress"],
          "frame": {"x": )" +
                    std::to_string(i % 40 * 20) + R"(, "y": )" + std::to_string(i / 40 * 20) + R"(, "width": 18, "height": 18}})";
    }
    auto loaded = loadDescriptionText(R"({"permissions": {"accessibility": true}, "apps": [{"pid": 9, "windows": [{"number": 1,
      "bounds": {"x": 0, "y": 0, "width": 800, "height": 600}, "element": {"id": "w", "children": [)" +
                                          children + "]}}]}]}",
                                      "bench.json", ".");
    // std::get throws if the loader gave something other than a model, so a broken description
    // cannot be timed as an empty window.
    return std::make_unique<Desktop>(std::get<DesktopModel>(std::move(loaded)), DesktopTime::manual(clock));
}

// Role, label, value, enabled flag and frame of every element of a 400-element window:
// the reads one look makes of each recorded element.
void BM_ReadLookOf400Elements(benchmark::State& state) {
    platform::ManualClock clock;
    auto desktop = windowOfButtons(400, clock);
    // The pid 9 and the id "w" must match the description text above.
    Element window{9, desktop->read([](const DesktopModel& m) { return m.elementNamed(9, "w"); })};
    for (auto _ : state) {
        hands::HandsReader reader(*desktop, hands::handsMessagingTimeout, std::nullopt);
        for (Element element : reader.children(window)) {
            auto role = reader.string(element, "AXRole").value_or("");
            benchmark::DoNotOptimize(hands::handsLabel(reader, element, role));
            benchmark::DoNotOptimize(hands::handsScalar(reader.value(element, "AXValue")));
            benchmark::DoNotOptimize(reader.boolean(element, "AXEnabled"));
            benchmark::DoNotOptimize(reader.frame(element));
        }
    }
    // Items are elements, not single reads; the 400 must stay equal to the count given to
    // windowOfButtons.
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_ReadLookOf400Elements)->Unit(benchmark::kMillisecond);

} // namespace
