#pragma once

namespace notch {

// The window probe: builds its own surface, reports its window and ends the process itself.
[[noreturn]] void runProbe();

} // namespace notch
