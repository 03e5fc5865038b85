/*
 * Copies an installed font into memory, overwrites its family name with another of equal length,
 * and writes the result to a new path. The table directory leads to the `name` table, whose byte
 * range is patched twice, once for single-byte text and once for UTF-16. No output is written
 * unless that table is found.
 */
#include "tests/platform/text/RenamedFont.h"

#include "tests/support/TempDir.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace vesk::test {

// Each byte passes through uint8_t because a negative char would sign-extend over the higher bits.
// Bytes 00 01 02 03 give 0x00010203.
static std::uint32_t be32(const std::string& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint32_t(std::uint8_t(s[at + 3]));
}

// `to` is exclusive, so a match straddling it stays. Resuming at `at + a.size()` relies on `b`
// being as long as `a`.
static void replaceAll(std::string& s, std::size_t from, std::size_t to, const std::string& a, const std::string& b) {
    for (std::size_t at = s.find(a, from); at != std::string::npos && at + a.size() <= to; at = s.find(a, at + a.size()))
        s.replace(at, a.size(), b);
}

bool writeRenamedFont(const std::string& path, const std::string& family) {
    const std::string original = "DejaVu Sans";
    if (family.size() != original.size()) return false;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string font = buffer.str();
    if (font.size() < 12) return false;
    // Same-length replacement inside the name table keeps every offset valid.
    std::size_t tables = std::size_t(std::uint8_t(font[4])) << 8 | std::uint8_t(font[5]);
    for (std::size_t i = 0; i < tables; ++i) {
        // Directory records of 16 bytes follow a 12-byte header, so record 2 starts at 44; its
        // offset and length sit 8 and 12 bytes in.
        std::size_t record = 12 + 16 * i;
        if (font.compare(record, 4, "name") != 0) continue;
        std::size_t offset = be32(font, record + 8), length = be32(font, record + 12);
        auto wide = [](const std::string& s) {
            std::string w;
            for (char c : s) w += std::string(1, '\0') + c;
            return w;
        };
        replaceAll(font, offset, offset + length, original, family);
        replaceAll(font, offset, offset + length, wide(original), wide(family));
        writeFile(path, font);
        return true;
    }
    return false;
}

} // namespace vesk::test
