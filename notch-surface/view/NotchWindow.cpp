#include "notch-surface/view/NotchWindow.h"

namespace notch {

NotchWindow::NotchWindow(platform::Application& application, const platform::Rect& contentRect, unsigned styleMask)
    : platform::Window(application, contentRect, styleMask) {}

} // namespace notch
