#include "platform/core/Json.h"
#include "platform/core/LineFramer.h"

#include <cstddef>
#include <cstdint>

// Frames arbitrary bytes into lines, parses each and writes back what parsed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LineFramer framer(
        4096,
        [](std::string_view line) {
            if (auto value = platform::parseJsonLine(line)) {
                (void)platform::writeJson(*value, platform::KeyOrder::sorted);
            }
        },
        [] {});
    framer.feed(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
