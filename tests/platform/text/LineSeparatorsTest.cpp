#include "platform/text/LineSeparators.h"
#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

bool isSeparatorByte(char c) { return c == '\n' || c == '\r'; }

// The text of each line the layout sets that holds more than line breaks,
// without them.
std::vector<std::string> laidOutLines(const std::string& text) {
    TextAttributes plain;
    plain.font = Font::system(14);
    const AttributedString attributed(text, plain);
    const TextLayout layout(attributed, 0);
    std::vector<std::string> lines;
    for (const LineFragment& fragment : layout.lineFragments()) {
        const std::size_t from = attributed.byteOffset(fragment.range.location);
        std::string line = text.substr(from, attributed.byteOffset(fragment.range.end()) - from);
        for (const char* separator : {"\u2028", "\u2029"})
            for (std::size_t at; (at = line.find(separator)) != std::string::npos;) line.erase(at, 3);
        std::erase_if(line, isSeparatorByte);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The text between the separators found, where it is not empty.
std::vector<std::string> linesBetweenSeparators(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    auto add = [&](std::size_t to) {
        if (to > from) lines.push_back(text.substr(from, to - from));
    };
    for (const LineSeparator& separator : lineSeparators(text)) {
        add(separator.start);
        from = separator.end;
    }
    add(text.size());
    return lines;
}

} // namespace

// Every control character, the separators of lines and paragraphs and the
// invisible characters between words, alone and one after another: the layout
// sets each stretch of text between the separators found on a line of its own,
// and nothing else breaks a line.
TEST(LineSeparators, AreWhereTheLayoutEndsALine) {
    std::vector<std::string> characters;
    for (int c = 0x01; c < 0x80; ++c)
        if (c < 0x20 || c == 0x7F) characters.emplace_back(1, static_cast<char>(c));
    for (int c = 0x80; c < 0xA0; ++c) characters.push_back(std::string("\xC2") + static_cast<char>(c));
    for (const char* other : {"\u2028", "\u2029", "\u00A0", "\u200B", "\u2060", "\uFEFF", "\u00AD", "\u061C", "\u2066"})
        characters.emplace_back(other);
    for (const std::string& c : characters) {
        const std::string text = "AAAA" + c + "BBBB";
        EXPECT_EQ(laidOutLines(text), linesBetweenSeparators(text)) << testing::PrintToString(text);
    }
    for (const std::string text : {"a\r\nb", "a\n\rb", "a\r\r\nb\n\nc", "\r\na\u2028\u2029b\r", "a\u2029\r\nb\u0085c\vd\fe"})
        EXPECT_EQ(laidOutLines(text), linesBetweenSeparators(text)) << testing::PrintToString(text);
}
