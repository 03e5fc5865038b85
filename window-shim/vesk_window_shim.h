#ifndef VESK_WINDOW_SHIM_H
#define VESK_WINDOW_SHIM_H

/*
 * The window shim: native helpers the desktop host loads into its own process.
 *
 * Conventions of every function:
 * - Views are the host's own view objects (platform::View), passed as untyped
 *   pointers; the material handle is an untyped pointer made by
 *   vesk_companion_material_create.
 * - Pointers are trusted as given: the library keeps no registry to check them.
 *   A caller passes NULL or a pointer to a live view of this process, and a
 *   material handle only between its create and its destroy (never after, never
 *   twice). A settings frame record is writable room for five doubles.
 * - NULL makes a call do nothing and return 0 or NULL.
 * - Every function but vesk_settings_window_frame acts only on the main thread
 *   (the process's first thread); called from another thread it does nothing and
 *   returns 0 or NULL.
 * - Boolean results are 1 (true) or 0 (false).
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Companion material: a vibrancy material behind everything in the view's
 * window, moved, sized and cut to the host's card.
 */

/* A new material for the window of `view`, hidden; NULL when the view is in no
 * window or the window has no content view. The caller owns the handle and gives
 * it back with vesk_companion_material_destroy. The material holds the view, the
 * window and its content view weakly. */
void* vesk_companion_material_create(void* view);

/* Shows the material at x, y, width × height (points in the content view's
 * bounds, origin at its top-left corner, y down) with circular corners of
 * `radius` (at most half the shorter side), dark when `dark` is non-zero.
 * visible 0, a size of 0 or less, or a non-finite number hide it instead.
 * 1 while the material is still attached to its window's content view (shown or
 * hidden as asked); 0 once it has come loose (view or window gone, view moved to
 * another window, content view replaced): the material is then removed, and the
 * caller destroys the handle and creates a new one. */
int32_t vesk_companion_material_update(void* material, int32_t dark, int32_t visible, double x, double y, double width,
                                       double height, double radius);

/* Removes the material from its window and frees it; the handle is invalid afterwards. */
void vesk_companion_material_destroy(void* material);

/*
 * Window utilities.
 */

/* Hides the view's window (alpha 0) whenever Mission Control is on screen and
 * shows it (alpha 1) when it closes; the first check comes with the next change of
 * the active space. 1 when registered, 0 when the view is in no window. */
int32_t vesk_mission_control_hide(void* view);

/* Makes the view's window transient: it follows the active space and stays out of
 * Mission Control. 1 when done, 0 when the view is in no window. */
int32_t vesk_window_transient_only(void* view);

/* Fills record[0..4] with the largest System Settings window on screen: x, y,
 * width, height (global bounds, origin at the top left of the main display, y
 * down, in points) and its window number. 0 when there is none; the record is then
 * left untouched. May be called from any thread. */
int32_t vesk_settings_window_frame(double record[5]);

#ifdef __cplusplus
}
#endif

#endif
