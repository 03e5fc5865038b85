#include "platform/gfx/SvgStandIn.h"

#include "platform/core/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

// An empty document drawn at `extent`, or an address nothing is drawn from: what a
// picture is measured as in the document that draws it, so that measuring the
// document decodes no picture and reads no level inside it again.
std::string standIn(const std::optional<PictureExtent>& extent) {
    if (!extent) return "data:,";
    return "data:image/svg+xml;base64," +
           base64Encode(R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + std::to_string(extent->width) + R"(" height=")" +
                        std::to_string(extent->height) + R"("/>)");
}

// The address of XML holding `bytes`, to stand in an attribute of a document
// whose own bytes are UTF-8 (`utf8`) or not: what the renderer reads as text is
// escaped, and a character past ASCII stands as it is only where it is read as
// the same bytes. Each level thus adds to the address about what it adds to the
// document, however deep the inclusions nest.
std::string inclusionAddress(std::string_view bytes, bool utf8) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string address = "data:,";
    address.reserve(address.size() + bytes.size() + bytes.size() / 8);
    const auto escape = [&](unsigned char c) {
        const char escaped[] = {'%', hex[c >> 4], hex[c & 15]};
        address.append(escaped, 3);
    };
    // Characters that stand as they are, taken a run at a time.
    static const auto plain = [] {
        std::array<bool, 256> table{};
        for (int c = 0x20; c < 0x7F; ++c)
            table[c] = std::string_view("%#<&\"'").find(static_cast<char>(c)) == std::string_view::npos;
        return table;
    }();
    for (std::size_t i = 0; i < bytes.size();) {
        if (i != 0) {
            const std::size_t run = i, last = bytes.size() - 1;
            while (i < last && plain[static_cast<unsigned char>(bytes[i])]) ++i;
            address.append(bytes.data() + run, i - run);
        }
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            const bool end = i == 0 || i + 1 == bytes.size();
            if (c < 0x20 || c == 0x7F || (c == ' ' && end) ||
                std::string_view("%#<&\"'").find(static_cast<char>(c)) != std::string_view::npos)
                escape(c);
            else
                address += static_cast<char>(c);
            ++i;
            continue;
        }
        // One character of UTF-8 that the document may hold: its length, or 0.
        const std::size_t length = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        std::uint32_t code = length ? c & (0x7F >> length) : 0;
        bool whole = utf8 && length && i + length <= bytes.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        whole = whole && code >= least[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE &&
                code != 0xFFFF;
        if (whole) {
            address.append(bytes.substr(i, length));
            i += length;
        } else {
            escape(c);
            ++i;
        }
    }
    return address;
}

// The address of the element named `fragment` in a document holding `bytes`, to
// stand in an attribute as inclusionAddress does; nothing where the fragment holds
// what an attribute would read otherwise.
std::optional<std::string> referenceAddress(std::string_view bytes, bool utf8, std::string_view fragment) {
    const bool plain = std::all_of(fragment.begin(), fragment.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
               c == ':';
    });
    if (!plain) return std::nullopt;
    return inclusionAddress(bytes, utf8) + "#" + std::string(fragment);
}

} // namespace platform
