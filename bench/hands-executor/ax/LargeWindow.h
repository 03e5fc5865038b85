/*
 * Builds the large window that several benchmarks share, so that their element counts can be
 * worked out from one number, the groups. The description is put together as Json, written out as
 * text, loaded into a model and handed to a Desktop that runs on the caller's manual clock. Titles
 * are numbered across the whole window, while `role` is asked with the place inside the group, 0
 * to 38, so the pattern of roles repeats in each group.
 */
#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/desktop/DescriptionLoader.h"
#include "platform/desktop/Desktop.h"

#include <functional>
#include <memory>
#include <string>

namespace vesk::bench {

// A trusted desktop whose frontmost app ("Large", pid 9) shows one window of
// `groups` groups of 39 controls "Control 0", "Control 1", ... each; `role` gives the
// role of the n-th control. 50 groups make 2,000 elements with the window and the
// groups.
inline std::unique_ptr<platform::desktop::Desktop> largeWindow(platform::ManualClock& clock, int groups,
                                                               const std::function<std::string(int index)>& role) {
    using platform::Json;
    Json rows = Json::array();
    // Rows are 18 points high and start at y = 20. The 50th group (g = 49) lies at 902 to 920,
    // within the window's height of 940; a 52nd would reach 956 and stick out.
    for (int g = 0; g < groups; ++g) {
        Json children = Json::array();
        // Title numbers go on from group to group: g = 9 and i = 38 give 9 * 39 + 38 = 389, the
        // last control of a 10-group window. That control's right edge is 10 + 760 + 18 = 788,
        // inside the group's 800.
        for (int i = 0; i < 39; ++i)
            children.push_back({{"role", role(i)},
                                {"title", std::string("Control ").append(std::to_string(g * 39 + i))},
                                {"actions", {"AXPress"}},
                                {"frame", {{"x", 10 + i * 20}, {"y", 20 + g * 18}, {"width", 18}, {"height", 16}}}});
        rows.push_back({{"role", "AXGroup"},
                        {"frame", {{"x", 0}, {"y", 20 + g * 18}, {"width", 800}, {"height", 18}}},
                        {"children", children}});
    }
    Json description = {
        {"screens", Json::parse(R"([{"id": 1, "frame": {"x": 0, "y": 0, "width": 1512, "height": 982}, "scale": 2}])")},
        {"permissions", {{"accessibility", true}, {"screenRecording", true}}},
        {"apps", Json::array({{{"pid", 9},
                               {"name", "Large"},
                               {"bundleId", "com.example.large"},
                               {"frontmost", true},
                               {"windows", Json::array({{{"number", 1},
                                                         {"title", "Large"},
                                                         {"color", "#f0f0f0"},
                                                         {"bounds", {{"x", 0}, {"y", 0}, {"width", 900}, {"height", 940}}},
                                                         {"element", {{"id", "w"}, {"children", rows}}}}})}}})}};
    auto loaded = platform::desktop::loadDescriptionText(description.dump(), "bench.json", ".");
    // std::get throws when loading did not yield a model. The clock comes by reference, so callers
    // declare it before the desktop, which is then destroyed first.
    return std::make_unique<platform::desktop::Desktop>(std::get<platform::desktop::DesktopModel>(std::move(loaded)),
                                                        platform::desktop::DesktopTime::manual(clock));
}

} // namespace vesk::bench
