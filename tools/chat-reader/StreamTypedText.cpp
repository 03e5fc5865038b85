#include "tools/chat-reader/StreamTypedText.h"

#include "platform/core/Text.h"

#include <cstdint>

namespace tools {

namespace {

std::uint64_t littleEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

} // namespace

std::optional<std::string_view> streamtypedStringBytes(std::string_view archive) {
    const auto className = archive.find("NSString");
    if (className == std::string_view::npos) return std::nullopt;
    const auto marker = archive.find('+', className + 8);
    if (marker == std::string_view::npos || marker + 1 >= archive.size()) return std::nullopt;

    const auto lengthByte = static_cast<unsigned char>(archive[marker + 1]);
    std::size_t start = marker + 2;
    std::uint64_t length = lengthByte;
    if (lengthByte == 0x81 || lengthByte == 0x82) {
        const std::size_t width = lengthByte == 0x81 ? 2 : 4;
        if (start + width > archive.size()) return std::nullopt;
        length = littleEndian(archive.substr(start, width));
        start += width;
    }
    if (length == 0 || length > archive.size() - start) return std::nullopt;

    return archive.substr(start, length);
}

std::optional<std::string> decodeStreamtypedString(std::string_view archive) {
    auto bytes = streamtypedStringBytes(archive);
    if (!bytes) return std::nullopt;
    // Repaired as the text column is: a message is never dropped for a stray byte.
    return platform::isValidUtf8(*bytes) ? std::string(*bytes) : platform::repairUtf8(*bytes);
}

} // namespace tools
