// The library's C face. Each export checks its arguments and its thread, then
// hands the work to the parts that do it.
// The library builds with hidden symbols; these six are its face.
#pragma GCC visibility push(default)
#include "window-shim/vesk_window_shim.h"
#pragma GCC visibility pop

#include "window-shim/MissionControl.h"
#include "window-shim/SettingsWindow.h"
#include "window-shim/TransientWindow.h"
#include "window-shim/VeskCompanionMaterial.h"

#include "platform/core/MainThread.h"
#include "platform/desktop/SystemDesktop.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace {

// The cast is unchecked, so the pointer must really address a View. The result is null for a view
// in no window, which the callers test.
platform::Window* windowOf(void* view) { return static_cast<platform::View*>(view)->window(); }

} // namespace

extern "C" {

void* vesk_companion_material_create(void* view) {
    if (!view || !platform::isMainThread()) return nullptr;
    // Ownership leaves the unique_ptr here; when create gives null, release passes that null on to
    // the caller.
    return VeskCompanionMaterial::create(*static_cast<platform::View*>(view)).release();
}

int32_t vesk_companion_material_update(void* material, int32_t dark, int32_t visible, double x, double y, double width,
                                       double height, double radius) {
    if (!material || !platform::isMainThread()) return 0;
    // The braces fill CardRequest by position, so its field order must match this list. Any
    // non-zero flag counts as true: dark = 2 gives a dark card.
    CardRequest card{dark != 0, visible != 0, x, y, width, height, radius};
    return static_cast<VeskCompanionMaterial*>(material)->update(card) ? 1 : 0;
}

void vesk_companion_material_destroy(void* material) {
    if (!material || !platform::isMainThread()) return;
    // The cast back to the concrete type lets delete run the destructor, which takes the effect
    // view out of its window.
    delete static_cast<VeskCompanionMaterial*>(material);
}

int32_t vesk_mission_control_hide(void* view) {
    if (!view || !platform::isMainThread()) return 0;
    platform::Window* window = windowOf(view);
    if (!window) return 0;
    // Registering the same window again adds no second entry and still returns 1.
    MissionControl::registerWindow(*window);
    return 1;
}

int32_t vesk_window_transient_only(void* view) {
    if (!view || !platform::isMainThread()) return 0;
    platform::Window* window = windowOf(view);
    if (!window) return 0;
    makeTransientOnly(*window);
    return 1;
}

int32_t vesk_settings_window_frame(double record[5]) {
    if (!record) return 0;
    // No main-thread check here: the search reads the desktop and touches no view.
    auto found = SettingsWindow::largest(platform::desktop::systemDesktop());
    if (!found) return 0;
    std::copy(found->begin(), found->end(), record);
    return 1;
}

} // extern "C"
