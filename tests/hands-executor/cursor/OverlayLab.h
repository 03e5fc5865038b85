#pragma once

#include "hands-executor/cursor/VeskCursor.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SerialQueue.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hands::lab {

// The whole overlay on a manual clock stepped by frames of 1/60 s, over the desktop
// that VESK_DESKTOP describes. Glides run on a work queue of the lab's own, as the
// executor runs them, while this thread steps the clock.
class OverlayLab {
public:
    OverlayLab();
    ~OverlayLab();

    // The answer to an overlay op, or none when the op is not one of the overlay's.
    std::optional<platform::Json> answer(const std::string& op, const platform::Json& request);

private:
    platform::Json glide(const platform::Json& request);
    platform::Json state();
    platform::Json snapshot(const platform::Json& request);
    void frame();
    void settle();

    platform::ManualClock clock_;
    platform::RunLoop loop_{clock_};
    std::unique_ptr<platform::desktop::Desktop> desktop_;
    std::unique_ptr<platform::WindowServer> server_;
    std::unique_ptr<platform::Workspace> workspace_;
    std::unique_ptr<platform::Application> application_;
    Cancellation cancellation_;
    platform::SerialQueue work_{"cursor-lab.work"};
    std::unique_ptr<VeskCursor> cursor_;
    // Glides that did not wait; their answers are dropped.
    std::vector<std::future<std::string>> pending_;
};

} // namespace hands::lab
