#include "platform/gfx/DefaultFontMap.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

struct Gone {
    std::mutex lock;
    std::condition_variable changed;
    bool gone = false;
};

// An object's data goes last as it is finalized, after the map let go of all it held.
void markGone(gpointer data) {
    auto* gone = static_cast<Gone*>(data);
    std::lock_guard hold(gone->lock);
    gone->gone = true;
    gone->changed.notify_all();
}

} // namespace

void letDefaultFontMapGo() {
    // Asking for the default map when none was made would make one.
    if (!g_type_class_peek(PANGO_TYPE_FC_FONT_MAP)) return;
    Gone gone;
    g_object_set_data_full(G_OBJECT(pango_cairo_font_map_get_default()), "platform-gone", &gone, markGone);
    pango_cairo_font_map_set_default(nullptr);
    std::unique_lock hold(gone.lock);
    gone.changed.wait(hold, [&] { return gone.gone; });
}

} // namespace platform
