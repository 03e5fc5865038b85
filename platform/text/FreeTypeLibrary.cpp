#include "platform/text/FreeTypeLibrary.h"

namespace platform {
namespace {

// Started once, on first use, and kept for the life of the process: faces
// handed to cairo may be closed from its caches at any time until exit.
struct Shared {
    Shared() { FT_Init_FreeType(&library); }
    std::mutex mutex;
    FT_Library library = nullptr;
};

Shared& shared() {
    static Shared instance;
    return instance;
}

} // namespace

FreeTypeLibrary::FreeTypeLibrary() : lock_(shared().mutex), handle_(shared().library) {}

} // namespace platform
