#include "hands-executor/files/ReadText.h"
#include "platform/core/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any bytes a file may hold: a window stays inside what was read, never cuts a
// character at the limit, decodes as UTF-8 and always moves a paging caller on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t limit = 4 + data[0] % 61;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (bytes.size() > limit + 4) bytes = bytes.substr(0, limit + 4);

    auto window = hands::handsTextWindow(bytes, limit);
    if (!window) return 0;
    std::size_t readEnd = limit + window->skip;
    if (window->skip > 3 || window->skip > window->end || window->end > bytes.size()) std::abort();
    if (window->end > readEnd) std::abort();
    if (!platform::isValidUtf8(bytes.substr(window->skip, window->end - window->skip))) std::abort();
    bool more = readEnd < bytes.size();
    if (more && window->end == window->skip) std::abort();
    if (more && (static_cast<unsigned char>(bytes[window->end]) & 0xC0) == 0x80) std::abort();
    return 0;
}
