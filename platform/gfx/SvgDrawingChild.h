#pragma once

namespace platform {

// The first call in main of every program that draws SVGs: renderSvgApart
// (platform/gfx/SvgRender.h) draws in a fresh copy of the program, which draws
// here, sends its answer and ends without returning. Any other start returns at
// once, whatever its environment and descriptors hold, and lets the program start
// drawings of its own; a program that never calls it draws none.
void drawSvgIfStartedToDraw(int argc, char** argv);

} // namespace platform
