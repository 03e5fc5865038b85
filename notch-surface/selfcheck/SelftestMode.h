#pragma once

namespace notch {

// The self-check: builds its own surfaces, replays its script and ends the process itself.
[[noreturn]] void runSelftest();

} // namespace notch
