#include "tests/support/HostileSvg.h"

#include "platform/core/Base64.h"

#include <zlib.h>

#include <algorithm>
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

std::string HostileSvg::pngClaiming(std::uint32_t width, std::uint32_t height, const std::string& comment) {
    std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    const std::string text = comment.empty() ? "" : pngChunk("tEXt", std::string("Comment\0", 8) + comment);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + text + pngChunk("IDAT", "") + pngChunk("IEND", "");
}

std::string HostileSvg::blankPng(std::uint32_t side) {
    // One bit a pixel, each row led by its filter byte.
    const std::string rows(static_cast<std::size_t>(side) * (1 + (side + 7) / 8), '\0');
    std::vector<char> packed(compressBound(static_cast<uLong>(rows.size())));
    auto size = static_cast<uLongf>(packed.size());
    ::compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), Z_BEST_SPEED);
    const std::string header = bigEndian(side) + bigEndian(side) + std::string("\x01\x00\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", std::string(packed.data(), size)) +
           pngChunk("IEND", "");
}

std::string HostileSvg::bmpClaiming(std::uint32_t width, std::uint32_t height) {
    const auto little = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
        return out;
    };
    // A file header, then an information header of 24 bits a pixel, uncompressed.
    return "BM" + little(54, 4) + little(0, 4) + little(54, 4) + little(40, 4) + little(width, 4) + little(height, 4) +
           little(1, 2) + little(24, 2) + std::string(24, '\0');
}

std::string HostileSvg::sizedDocument(std::uint32_t side) {
    const std::string n = std::to_string(side);
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + n + R"(" height=")" + n + R"("/>)";
}

std::string HostileSvg::pngMentioningSvg(std::uint32_t side) { return pngClaiming(side, side, std::string(50, 'x') + "<svg"); }

std::string HostileSvg::xpmPicture(int side) {
    const std::string row = "\"" + std::string(static_cast<std::size_t>(side), '.') + "\",\n";
    std::string picture = "/* XPM */\nstatic char* picture[] = {\n\"" + std::to_string(side) + " " + std::to_string(side) +
                          " 1 1\",\n\". c #808080\",\n";
    picture.reserve(picture.size() + row.size() * static_cast<std::size_t>(side));
    for (int i = 0; i < side; ++i) picture += row;
    return picture + "};\n";
}

std::string HostileSvg::embedding(const std::string& picture, const std::string& addressStart) {
    return head + "<image width=\"64\" height=\"64\" xlink:href=\"" + addressStart + platform::base64Encode(picture) +
           "\"/></svg>";
}

std::string HostileSvg::embeddedPng(std::uint32_t width, std::uint32_t height) {
    return embedding(pngClaiming(width, height), "data:image/png;base64,");
}

std::string HostileSvg::unsizedAround(const std::string& document) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="64" height="64"/><image width="64" height="64" )"
           R"(href="data:image/svg+xml;base64,)" +
           platform::base64Encode(document) + R"("/></svg>)";
}

std::string HostileSvg::defaultedImages(int levels, int count) {
    std::string document = plain();
    for (int level = 0; level < levels; ++level) {
        std::string next = "<!DOCTYPE svg [<!ATTLIST image href CDATA \"data:image/svg+xml;base64," +
                           platform::base64Encode(document) + "\">]>" + head;
        for (int i = 0; i < count; ++i) next += "<image width=\"64\" height=\"64\"/>";
        document = next + "</svg>";
    }
    return document;
}

std::string HostileSvg::nestedAddresses(int levels, bool sized, bool throughInclusions) {
    // What an attribute in double quotes cannot hold, and the escape itself.
    const auto escaped = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '%')
                out += "%25";
            else if (c == '"')
                out += "%22";
            else if (c == '<')
                out += "%3C";
            else if (c == '&')
                out += "%26";
            else
                out += c;
        }
        return out;
    };
    std::string document = plain();
    for (int level = 0; level < levels; ++level) {
        std::string content = "<image width='64' height='64' href=\"data:image/svg+xml," + escaped(document) + "\"/>";
        if (!sized) content = "<rect width='64' height='64' fill='none'/>" + content;
        if (throughInclusions)
            content = "<xi:include parse='xml' href=\"data:application/xml," +
                      escaped("<g xmlns='http://www.w3.org/2000/svg'>" + content + "</g>") + "\"/>";
        document = std::string("<svg xmlns='http://www.w3.org/2000/svg'") +
                   (throughInclusions ? " xmlns:xi='http://www.w3.org/2001/XInclude'" : "") +
                   (sized ? " width='64' height='64'>" : ">") + content + "</svg>";
    }
    return document;
}

std::string HostileSvg::percentEncoded(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == '"' || c == '<' || c == '&' || c == '#' || byte < 0x20 || byte >= 0x7F) {
            const char escaped[] = {'%', hex[byte >> 4], hex[byte & 15]};
            out.append(escaped, 3);
        } else {
            out += c;
        }
    }
    return out;
}

std::string HostileSvg::styledLevels(int levels, Holding holding) {
    // Attributes in single quotes, so that each level escapes little more than the
    // escapes of the levels inside it.
    std::string document =
        "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'><rect id='r' width='64' height='64'/></svg>";
    for (int level = 0; level < levels; ++level) {
        const std::string address = "data:image/svg+xml," + percentEncoded(document);
        std::string held;
        if (holding == Holding::picture) held = "<image width='64' height='64' href=\"" + address + "\"/>";
        if (holding == Holding::link) held = "<a href=\"" + address + "\"><rect width='64' height='64'/></a>";
        if (holding == Holding::element) held = "<use href=\"" + address + "#r\"/>";
        document =
            "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' style='opacity:1'><g id='r'>" + held + "</g></svg>";
    }
    return besideText(document);
}

std::string HostileSvg::crowdedElement(int attributes) {
    std::string rect = R"(<rect width="64" height="64")";
    for (int i = 0; i < attributes; ++i) rect += " a" + std::to_string(i) + "=\"1\"";
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" style="opacity:1">)" + rect + "/></svg>";
}

std::string HostileSvg::includedTextOver(const std::string& character, int count, int height) {
    std::string characters;
    for (int i = 0; i < count; ++i) characters += character;
    // The characters stand in the address as written, so that the document's own
    // parse reads what they stand for before the address is loaded.
    const std::string text = percentEncoded(R"(<text xmlns="http://www.w3.org/2000/svg" y="1000" font-size="1000">)") +
                             characters + percentEncoded("</text>");
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xi="http://www.w3.org/2001/XInclude">)"
           R"(<xi:include parse="xml" href="data:application/xml,)" +
           text + R"("/><rect width="10" height=")" + std::to_string(height) + R"("/></svg>)";
}

std::string HostileSvg::inclusionOf(const std::string& xml, const std::string& suffix, const std::string& fallback,
                                    const std::string& parse) {
    const std::string content = fallback.empty() ? "" : "<xi:fallback>" + fallback + "</xi:fallback>";
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xi="http://www.w3.org/2001/XInclude"><rect width="64" height="64"/>)"
           R"(<xi:include parse=")" +
           parse + R"(" href="data:application/xml,)" + percentEncoded(xml) + suffix + R"(">)" + content + "</xi:include></svg>";
}

std::string HostileSvg::linkedTo(const std::string& document) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><a href="data:image/svg+xml,)" +
           percentEncoded(document) + R"("><rect width="9" height="9"/></a></svg>)";
}

std::string HostileSvg::besideText(const std::string& document) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="200"><rect width="800" height="200" fill="white"/>)"
           R"(<text x="20" y="100" font-family="DejaVu Sans" font-size="48">First line</text>)"
           R"(<image width="64" height="64" href="data:image/svg+xml;base64,)" +
           platform::base64Encode(document) + R"("/></svg>)";
}

std::string HostileSvg::ampersands(int count) {
    return head +
           "<rect width=\"64\" height=\"64\" fill=\"white\"/><text x=\"4\" y=\"40\" font-size=\"20\">Read</text><image href=\"" +
           std::string(static_cast<std::size_t>(count), '&') + "\"/></svg>";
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

std::string HostileSvg::filtered(const std::string& primitive) {
    return head + "<filter id=\"f\">" + primitive +
           "</filter><rect width=\"64\" height=\"64\" fill=\"red\" filter=\"url(#f)\"/></svg>";
}

std::string HostileSvg::convolution(int order) {
    std::string kernel;
    for (int i = 0; i < order * order; ++i) kernel += i ? " 1" : "1";
    return filtered("<feConvolveMatrix order=\"" + std::to_string(order) + "\" kernelMatrix=\"" + kernel + "\"/>");
}

std::string HostileSvg::turbulence(long long octaves) {
    return filtered("<feTurbulence baseFrequency=\"0.05\" numOctaves=\"" + std::to_string(octaves) + "\"/>");
}

std::string HostileSvg::morphology(int radius) {
    return filtered("<feMorphology operator=\"dilate\" radius=\"" + std::to_string(radius) + "\"/>");
}

std::string HostileSvg::blurredRects(int count, double deviation) {
    std::string svg = head + "<filter id=\"f\"><feGaussianBlur stdDeviation=\"" + std::to_string(deviation) + "\"/></filter>";
    for (int i = 0; i < count; ++i) svg += "<rect width=\"64\" height=\"64\" filter=\"url(#f)\"/>";
    return svg + "</svg>";
}

std::string HostileSvg::crossingPath(int segments) {
    std::string d = "M0 0";
    for (int i = 0; i < segments; ++i) {
        const int y = i * 64 / std::max(1, segments);
        d += i % 2 ? " L0 " + std::to_string(64 - y) : " L64 " + std::to_string(y);
    }
    return head + "<path d=\"" + d + "\" fill-rule=\"evenodd\"/></svg>";
}

std::string HostileSvg::useChain(int levels, int fanout) {
    std::string svg = head + "<defs><rect id=\"u0\" width=\"1\" height=\"1\"/>";
    for (int level = 1; level <= levels; ++level) {
        svg += "<g id=\"u" + std::to_string(level) + "\">";
        for (int i = 0; i < fanout; ++i)
            svg += "<use xlink:href=\"#u" + std::to_string(level - 1) + "\" x=\"" + std::to_string(i) + "\"/>";
        svg += "</g>";
    }
    return svg + "</defs><use xlink:href=\"#u" + std::to_string(levels) + "\"/></svg>";
}

std::string HostileSvg::dashedLine(double length, double dash) {
    return head + "<path d=\"M" + std::to_string(-length / 2) + " 32 L" + std::to_string(length / 2) +
           " 32\" stroke=\"black\" stroke-dasharray=\"" + std::to_string(dash) + "\"/></svg>";
}

std::string HostileSvg::longText(int characters) {
    std::string words;
    for (int i = 0; i < characters; ++i) words += i % 5 == 4 ? "e " : "w";
    return head + "<text x=\"0\" y=\"20\" font-size=\"10\">" + words + "</text></svg>";
}

std::string HostileSvg::plain() {
    return head + "<rect width=\"64\" height=\"64\" fill=\"white\"/><rect x=\"16\" y=\"16\" width=\"32\" height=\"32\" "
                  "fill=\"black\"/></svg>";
}

std::string HostileSvg::noiseLayers(int side, int layers) {
    const std::string size = std::to_string(side);
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + size + R"(" height=")" + size +
                      R"("><filter id="n"><feTurbulence baseFrequency="0.05" numOctaves="10"/></filter>)";
    for (int i = 0; i < layers; ++i)
        svg += R"svg(<rect width=")svg" + size + R"svg(" height=")svg" + size + R"svg(" filter="url(#n)"/>)svg";
    return svg + "</svg>";
}

std::string HostileSvg::shadowed(int side, double deviation) {
    const std::string size = std::to_string(side);
    const std::string half = std::to_string(side / 2);
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + size + R"(" height=")" + size + R"("><filter id="s">)" +
           R"(<feGaussianBlur in="SourceAlpha" stdDeviation=")" + std::to_string(deviation) +
           R"("/><feOffset dx="2" dy="3"/><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>)" +
           R"(<circle cx=")" + half + R"(" cy=")" + half + R"(" r=")" + std::to_string(side * 2 / 5) +
           R"svg(" fill="black" filter="url(#s)"/></svg>)svg";
}

} // namespace vesk::test
