/*
 * Reads of the settings and the frontmost application go straight to the desktop's model, while
 * every setter goes through one helper that pairs a settings field with the notifier to post.
 * Reduce motion and reduce transparency share a notifier, so its observers must read both again to
 * learn which one changed.
 */
#include "platform/ui/Workspace.h"

#include "platform/desktop/Desktop.h"

namespace platform {

namespace {

using desktop::Settings;

// The lambda's result tells whether the value differed: setting true over true returns false and
// posts nothing. Posting waits until the change call has returned, so observers never run inside
// the lambda.
void change(desktop::Desktop& desktop, bool Settings::*field, bool value, const Notifier<>& notifier) {
    bool changed = desktop.change([&](desktop::DesktopModel& model) {
        if (model.settings.*field == value) return false;
        model.settings.*field = value;
        return true;
    });
    if (changed) notifier.post();
}

} // namespace

std::optional<std::int32_t> Workspace::frontmostApplicationPid() const {
    return desktop_.read([](const desktop::DesktopModel& model) -> std::optional<std::int32_t> {
        const desktop::AppRecord* app = model.app(model.frontmostPid());
        // A terminated application can still be the frontmost record; it counts as none.
        if (!app || app->terminated) return std::nullopt;
        return app->pid;
    });
}

bool Workspace::reduceMotion() const { return desktop_.workspace().reduceMotion(); }
bool Workspace::reduceTransparency() const { return desktop_.workspace().reduceTransparency(); }
bool Workspace::darkAppearance() const { return desktop_.workspace().darkAppearance(); }
bool Workspace::menuBarHidden() const { return desktop_.workspace().menuBarHidden(); }

void Workspace::setReduceMotion(bool on) { change(desktop_, &Settings::reduceMotion, on, accessibilityDisplayOptionsDidChange); }

void Workspace::setReduceTransparency(bool on) {
    change(desktop_, &Settings::reduceTransparency, on, accessibilityDisplayOptionsDidChange);
}

void Workspace::setDarkAppearance(bool on) { change(desktop_, &Settings::darkAppearance, on, appearanceDidChange); }
void Workspace::setMenuBarHidden(bool on) { change(desktop_, &Settings::menuBarHidden, on, menuBarHiddenDidChange); }

} // namespace platform
