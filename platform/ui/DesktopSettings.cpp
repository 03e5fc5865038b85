#include "platform/ui/DesktopSettings.h"

#include "platform/ui/Workspace.h"

namespace platform {

void applyDesktop(desktop::Desktop& desktop, Workspace& workspace)
{
    auto settings = desktop.workspace();
    workspace.setReduceMotion(settings.reduceMotion());
    workspace.setReduceTransparency(settings.reduceTransparency());
    workspace.setDarkAppearance(settings.darkAppearance());
    workspace.setMenuBarHidden(settings.menuBarHidden());
}

} // namespace platform
