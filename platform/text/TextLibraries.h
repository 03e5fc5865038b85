#pragma once

namespace platform {

// Releases the process's Pango font map and context and empties the map's caches;
// no text is laid out after it. In the sanitizer builds it runs at exit (and before
// a program's own leak check), so that the check reports only what was lost.
void releaseTextLibraries();

} // namespace platform
