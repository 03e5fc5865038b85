#pragma once

namespace platform {
class Window;
}

// Makes a window transient for Spaces and Mission Control: among the managed,
// transient and stationary collection bits only transient stays set; every other
// bit is kept.
void makeTransientOnly(platform::Window& window);
