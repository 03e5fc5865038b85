#pragma once

#include "notch-surface/layout/DesktopMenuBarAccess.h"
#include "notch-surface/surface/Surface.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

namespace notch {

// The machine an offline mode runs its one surface on: the desktop the
// environment describes, its window server and settings, this process as an
// accessory application (no Dock icon, no menu bar of its own) and a main loop
// on the given clock.
struct LabMachine {
    explicit LabMachine(platform::Clock& clock);

    platform::Clock& clock;
    platform::RunLoop loop;
    platform::desktop::Desktop& desktop;
    platform::WindowServer server;
    platform::Workspace workspace;
    DesktopMenuBarAccess menuBar;
    platform::Application application;
    Surface surface;
};

} // namespace notch
