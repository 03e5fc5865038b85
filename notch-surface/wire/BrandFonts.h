#pragma once

#include <string>

namespace notch {

// Set once the brand fonts of a "fontsPath" folder were registered in this run.
extern bool brandFontsRegistered;

// Registers every ".ttf" and ".otf" regular file of `dir` (not recursive, suffixes
// case-sensitive; anything else so named, such as a FIFO, is passed over) for this process, once per run. A folder that cannot be
// listed leaves the flag unset so a later "config" can try again; one file that
// fails does not stop the rest.
void registerBrandFonts(const std::string& dir);

} // namespace notch
