/*
 * Gives the fuzzer's bytes to the description loader and, if a model comes out, walks its elements
 * breadth first from the running applications. Each visited element has its attributes read and is
 * pressed, so the later reads meet a desktop that earlier presses may have changed. The results
 * are discarded, since only a crash, a hang or a sanitizer report matters.
 */
#include "platform/desktop/DescriptionLoader.h"
#include "platform/desktop/DescriptionWriter.h"
#include "platform/desktop/Desktop.h"

#include <cstddef>
#include <cstdint>
#include <deque>

// Loads arbitrary text as a desktop description. A fault must come back as an error;
// a description that loads must serve every element and write itself back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::desktop;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto loaded = loadDescriptionText(text, "fuzz.json", ".");
    auto* model = std::get_if<DesktopModel>(&loaded);
    if (!model) return 0;
    platform::ManualClock clock;
    Desktop desktop(std::move(*model), DesktopTime::manual(clock));
    auto ax = desktop.accessibility();
    std::deque<Element> queue;
    for (const auto& app : desktop.workspace().runningApplications()) queue.push_back(Element::application(app.pid));
    // Visited elements are not remembered, so one reachable by two paths is queued twice. The cap
    // of 2000 ends the walk even if children lead back to a parent.
    for (std::size_t visited = 0; !queue.empty() && visited < 2000; ++visited) {
        Element element = queue.front();
        queue.pop_front();
        for (const char* name : {"AXRole", "AXTitle", "AXValue", "AXPosition", "AXSize", "AXParent", "AXWindow"})
            (void)ax.copyAttribute(element, name);
        (void)ax.performAction(element, "AXPress");
        auto children = ax.copyAttribute(element, "AXChildren");
        if (children.value)
            for (Element child : children.value->asElementList().value_or(std::vector<Element>{})) queue.push_back(child);
    }
    (void)platform::writeJson(describeModel(desktop.snapshot()));
    return 0;
}
