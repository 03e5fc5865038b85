#include "platform/gfx/SvgDrawingChild.h"
#include "tools/screen-ocr/ImageDecoder.h"
#include "tools/screen-ocr/ImageOrientation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int maxEdge = 64;

// One in-memory file, rewritten for every input: the decoders read a path.
int imageFile() {
    static int descriptor = ::memfd_create("image", MFD_CLOEXEC);
    return descriptor;
}

} // namespace

// A copy of the fuzzer started to draw an SVG draws and ends here.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    platform::drawSvgIfStartedToDraw(*argc, *argv);
    return 0;
}

// Arbitrary bytes as a picture the desktop readers were handed (PNG, JPEG, GIF,
// SVG, TIFF, ...): a picture comes back within its size bound and whole, or not at
// all, and no header makes the decoder claim more than the pixel limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int orientation = tools::exifOrientation(bytes);
    if (orientation < 1 || orientation > 8) std::abort();

    int file = imageFile();
    if (file < 0 || ::ftruncate(file, 0) != 0 || ::pwrite(file, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    auto image = tools::decodeDownscaled("/proc/self/fd/" + std::to_string(file), maxEdge);
    if (!image) return 0;
    if (image->width < 1 || image->height < 1 || image->width > maxEdge || image->height > maxEdge) std::abort();
    if (image->rgb.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 3) std::abort();
    return 0;
}
