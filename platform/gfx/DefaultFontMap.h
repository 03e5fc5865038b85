#pragma once

namespace platform {

// Lets this thread's default Pango font map (the one the SVG renderer lays text
// out with) go, and returns once it has gone with all it held; at once when no
// text was laid out. Pango answers a map's font requests on threads of its own,
// each holding the map until it is done, and nothing waits for the requests a
// layout did not need: the map goes when the last of them ends, on its thread.
void letDefaultFontMapGo();

} // namespace platform
