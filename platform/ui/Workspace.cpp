#include "platform/ui/Workspace.h"

namespace platform {

namespace {

void change(bool& field, bool value, const Notifier<>& notifier)
{
    if (field == value) return;
    field = value;
    notifier.post();
}

} // namespace

void Workspace::setReduceMotion(bool on) { change(reduceMotion_, on, accessibilityDisplayOptionsDidChange); }
void Workspace::setReduceTransparency(bool on) { change(reduceTransparency_, on, accessibilityDisplayOptionsDidChange); }
void Workspace::setDarkAppearance(bool on) { change(darkAppearance_, on, appearanceDidChange); }
void Workspace::setMenuBarHidden(bool on) { change(menuBarHidden_, on, menuBarHiddenDidChange); }

} // namespace platform
