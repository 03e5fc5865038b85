#pragma once

#include "notch-surface/layout/MenuBarAccess.h"
#include "platform/desktop/Desktop.h"

#include <map>

namespace notch {

// The menu-bar reads answered by the desktop layer. The desktop announces no
// activations, so the observers are kept but only the periodic read runs.
class DesktopMenuBarAccess final : public MenuBarAccess {
public:
    explicit DesktopMenuBarAccess(platform::desktop::Desktop& desktop) : desktop_(desktop) {}

    bool processTrusted() override;
    std::optional<int> frontmostPid() override;
    int ownPid() override;
    std::optional<std::vector<Item>> menuBarItems(int pid, double timeout) override;
    bool menuBarAutoHides() override;
    int addActivationObserver(std::function<void()> callback) override;
    void removeActivationObserver(int handle) override;

private:
    platform::desktop::Desktop& desktop_;
    std::map<int, std::function<void()>> observers_;
    int nextObserver_ = 1;
};

} // namespace notch
