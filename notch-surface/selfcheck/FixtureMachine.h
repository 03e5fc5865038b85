#pragma once

#include "notch-surface/layout/DesktopMenuBarAccess.h"
#include "notch-surface/surface/Surface.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <memory>

namespace notch::selfcheck {

// The machine every fixture surface of the run lives on: one 1512 by 982 screen
// at backing scale 2, an empty desktop, and a loop on a clock nobody advances,
// so no timer or display link ever fires and sections step frames themselves.
struct FixtureMachine {
    FixtureMachine();

    platform::ManualClock clock;
    platform::RunLoop loop{clock};
    platform::desktop::Desktop desktop;
    platform::WindowServer server{desktop};
    platform::Workspace workspace{desktop};
    DesktopMenuBarAccess menuBar{desktop};
    platform::Application application{server, workspace, clock, 4242};

    std::unique_ptr<Surface> makeSurface();
};

} // namespace notch::selfcheck
