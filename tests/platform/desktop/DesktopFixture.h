#pragma once

#include "platform/desktop/DescriptionLoader.h"
#include "platform/desktop/Desktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vesk::test {

inline std::string sampleDescriptionPath() { return std::string(VESK_SOURCE_DIR) + "/tests/fixtures/desktop/sample.json"; }

// A desktop built in process from description text, living on a manual clock so that
// latencies and time-outs pass in virtual time.
// The same on a time of the test's own making (a manual clock that also does
// something as it steps).
inline std::unique_ptr<platform::desktop::Desktop> desktopFrom(const std::string& json, platform::desktop::DesktopTime time) {
    auto loaded = platform::desktop::loadDescriptionText(json, "test.json", ".");
    if (auto* error = std::get_if<platform::desktop::DescriptionError>(&loaded)) {
        ADD_FAILURE() << error->message();
        return std::make_unique<platform::desktop::Desktop>(platform::desktop::DesktopModel{}, std::move(time));
    }
    return std::make_unique<platform::desktop::Desktop>(std::move(std::get<platform::desktop::DesktopModel>(loaded)),
                                                        std::move(time));
}

inline std::unique_ptr<platform::desktop::Desktop> desktopFrom(const std::string& json, platform::ManualClock& clock) {
    return desktopFrom(json, platform::desktop::DesktopTime::manual(clock));
}

inline std::unique_ptr<platform::desktop::Desktop> sampleDesktop(platform::ManualClock& clock) {
    auto loaded = platform::desktop::loadDescriptionFile(sampleDescriptionPath());
    if (auto* error = std::get_if<platform::desktop::DescriptionError>(&loaded)) {
        ADD_FAILURE() << error->message();
        return std::make_unique<platform::desktop::Desktop>(platform::desktop::DesktopModel{},
                                                            platform::desktop::DesktopTime::manual(clock));
    }
    return std::make_unique<platform::desktop::Desktop>(std::move(std::get<platform::desktop::DesktopModel>(loaded)),
                                                        platform::desktop::DesktopTime::manual(clock));
}

// The element an application's description calls `name`.
inline platform::desktop::Element named(const platform::desktop::Desktop& desktop, std::int32_t pid, const std::string& name) {
    auto node = desktop.read([&](const platform::desktop::DesktopModel& model) { return model.elementNamed(pid, name); });
    EXPECT_NE(node, 0u) << "no element " << name;
    return {pid, node};
}

} // namespace vesk::test
