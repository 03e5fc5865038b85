#pragma once

// Internal to the text module: the one FreeType library of the process.
// Threads may share a FreeType library only while opening and closing faces
// is serialised, so the library is only reached through its lock.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace platform {

class FreeTypeLibrary {
public:
    // Holds the library's lock until this goes.
    FreeTypeLibrary();

    // nullptr when FreeType could not start; FreeType's calls then fail cleanly.
    FT_Library handle() const { return handle_; }

private:
    std::unique_lock<std::mutex> lock_;
    FT_Library handle_ = nullptr;
};

} // namespace platform
