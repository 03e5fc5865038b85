#pragma once

#include "platform/gfx/Path.h"

typedef struct _cairo cairo_t;

namespace platform {

// Makes `path` cairo's current path, in the context's current mapping.
void setCairoPath(cairo_t* cr, const Path& path);

} // namespace platform
