#include "tests/support/HostileSvg.h"

#include "platform/core/Base64.h"

#include <zlib.h>

#include <vector>

namespace vesk::test {
namespace {

const std::string head =
    R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="64">)";

std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string pngChunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const auto crc =
        static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc);
}

} // namespace

std::string HostileSvg::chainedPatterns(int count) {
    std::string svg = head + "<defs>";
    for (int i = 0; i < count; ++i) {
        svg += "<pattern id=\"p" + std::to_string(i) + "\" width=\"1\" height=\"1\"><rect width=\"1\" height=\"1\"";
        if (i + 1 < count) svg += " fill=\"url(#p" + std::to_string(i + 1) + ")\"";
        svg += "/></pattern>";
    }
    return svg + "</defs><rect width=\"64\" height=\"64\" fill=\"url(#p0)\"/></svg>";
}

std::string HostileSvg::nestedPatterns(int count) {
    std::string svg = head;
    for (int i = 0; i < count; ++i) svg += "<pattern id=\"n" + std::to_string(i) + "\" width=\"1\" height=\"1\">";
    svg += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < count; ++i) svg += "</pattern>";
    return svg + "<rect width=\"64\" height=\"64\" fill=\"url(#n0)\"/></svg>";
}

std::string HostileSvg::manyTexts(int count) {
    std::string svg = head;
    for (int i = 0; i < count; ++i) svg += "<text x=\"1\" y=\"10\">t</text>";
    return svg + "</svg>";
}

std::string HostileSvg::embeddedPng(std::uint32_t width, std::uint32_t height) {
    std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    const std::string png = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", "") + pngChunk("IEND", "");
    return head + "<image width=\"64\" height=\"64\" xlink:href=\"data:image/png;base64," + platform::base64Encode(png) +
           "\"/></svg>";
}

std::string HostileSvg::entityBomb() {
    std::string doctype = "<!DOCTYPE svg [<!ENTITY e0 \"ha\">";
    for (int i = 1; i <= 10; ++i)
        doctype += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i - 1) + ";&e" + std::to_string(i - 1) + ";\">";
    return doctype + "]>" + head + "<text x=\"1\" y=\"10\">&e10;</text></svg>";
}

std::string HostileSvg::compressed(const std::string& document) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<char> out(deflateBound(&stream, static_cast<uLong>(document.size())) + 64);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(document.data()));
    stream.avail_in = static_cast<uInt>(document.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    std::string bytes(out.data(), stream.total_out);
    deflateEnd(&stream);
    return bytes;
}

std::string HostileSvg::plain() {
    return head + "<rect width=\"64\" height=\"64\" fill=\"white\"/><rect x=\"16\" y=\"16\" width=\"32\" height=\"32\" "
                  "fill=\"black\"/></svg>";
}

} // namespace vesk::test
