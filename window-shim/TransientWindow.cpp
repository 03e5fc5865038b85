/*
 * Switches a window to transient collection behavior by rewriting its current bits.
 */
#include "window-shim/TransientWindow.h"

#include "platform/ui/Window.h"
#include "platform/ui/WindowConstants.h"

void makeTransientOnly(platform::Window& window) {
    using namespace platform::CollectionBehavior;
    // Setting transient alone would leave managed or stationary set beside it.
    unsigned behavior = window.collectionBehavior() & ~(managed | transient | stationary);
    window.setCollectionBehavior(behavior | transient);
}
