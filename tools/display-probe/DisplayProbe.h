#pragma once

#include "platform/core/Json.h"
#include "platform/desktop/Desktop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

inline constexpr double MIN_PROBE_WINDOW_EDGE = 120;
// How long the probe pauses after starting a permission question.
inline constexpr double PROMPT_PAUSE_S = 0.4;

// The notch of one screen, from its top inset and the areas beside the camera housing.
struct NotchGeometry {
    double x = 0;
    double width = 0;
    double height = 0;
    bool hasNotch = false;
};
NotchGeometry notchOf(const platform::desktop::Screen& screen);

// display-probe: the privacy permissions, the pointer's screen and the front window,
// or every screen with its notch; one answer a run, always with "schema" 1.
class DisplayProbe {
public:
    DisplayProbe(platform::desktop::Desktop& desktop, std::vector<std::string> args);

    platform::Json run();

private:
    platform::Json permissionsMode();
    platform::Json windowMode();
    platform::Json screensMode();
    std::optional<platform::Json> candidate(const std::vector<platform::desktop::WindowInfo>& windows,
                                            std::optional<std::int32_t> pid) const;
    bool excluded(std::int32_t owner) const;
    bool hasArgument(const char* option) const;

    platform::desktop::Desktop& desktop_;
    std::vector<std::string> args_;
    std::int32_t excludePid_ = -1;
};

} // namespace tools
