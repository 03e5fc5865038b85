/*
 * Keeps laid-out text in three tables: single cut lines, lines split into characters, and wrapped
 * blocks. A request is turned into a byte key and passed to remember, which returns the stored
 * entry or builds and stores a new one. Colour belongs to the key for lines and blocks but not for
 * split characters, whose ink is given when they are drawn.
 */
#include "notch-surface/view/CompanionLineCache.h"

#include "notch-surface/view/DrawnText.h"
#include "platform/core/Text.h"

#include <cstring>
#include <initializer_list>

namespace notch {
namespace {

// Appends the raw bytes, so values that would print alike after rounding still get separate keys.
void appendNumber(std::string& key, double value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    key.append(bytes, sizeof value);
}

// The font as the text system picks it, then the numbers, then the text. The
// description names the face, features and variations; the size and the file
// go in exactly, since the description rounds one and leaves out the other.
std::string keyOf(const platform::Font& font, std::initializer_list<double> numbers, const std::string& text) {
    // Whatever changes the layout must go into this key, or a stale entry would be returned. The
    // free-form text comes last so that it can't run into the numbers.
    std::string key = font.description();
    key += '\n';
    key += font.face().file;
    key += '\n';
    appendNumber(key, static_cast<double>(font.face().index));
    appendNumber(key, font.pointSize());
    for (const auto& [tag, value] : font.variations()) appendNumber(key, value);
    for (double number : numbers) appendNumber(key, number);
    key += text;
    return key;
}

template <typename Table, typename Make>
const typename Table::mapped_type& remember(Table& table, std::string key, Make&& make) {
    if (auto found = table.find(key); found != table.end()) return found->second;
    // Clearing comes before the insertion so the new entry survives: with 128 stored, the next new
    // key leaves a table of one. References to the old entries end here.
    if (table.size() >= CompanionLineCache::capacity) table.clear();
    return table.emplace(std::move(key), make()).first->second;
}

} // namespace

const CompanionLineCache::Line& CompanionLineCache::line(const std::string& text, const platform::Font& font,
                                                         const platform::Color& color, double width) {
    return remember(lines_, keyOf(font, {color.red, color.green, color.blue, color.alpha, width}, text), [&] {
        Line made;
        std::string shown = DrawnText::tailTruncated(text, font, width);
        // The width of the text after cutting, not the limit, since alignment is worked out from
        // it.
        made.width = DrawnText::size(shown, font).width;
        if (DrawnText::drawable(shown, font)) {
            made.layout.emplace(DrawnText::layout(shown, font, color));
            made.layout->keepShapes();
        }
        return made;
    });
}

const CompanionLineCache::Spread& CompanionLineCache::spread(const std::string& text, const platform::Font& font) {
    return remember(spreads_, keyOf(font, {}, text), [&] {
        Spread made;
        // Measured as a whole, so it can differ slightly from the sum of the character widths, for
        // example through kerning.
        made.width = DrawnText::size(text, font).width;
        std::size_t start = 0;
        // Splits at grapheme ends rather than bytes, so a letter and its combining accent stay
        // together.
        for (std::size_t end : platform::graphemeEnds(text)) {
            std::string character = text.substr(start, end - start);
            start = end;
            Glyph glyph;
            glyph.width = DrawnText::size(character, font).width;
            if (DrawnText::drawable(character, font)) {
                glyph.layout.emplace(DrawnText::layout(character, font, std::nullopt));
                glyph.layout->keepShapes();
            }
            // Added even without a layout, because its width still moves the following characters
            // along.
            made.glyphs.push_back(std::move(glyph));
        }
        return made;
    });
}

const platform::TextLayout& CompanionLineCache::wrapped(const std::string& text, const platform::Font& font,
                                                        const platform::Color& color, double width) {
    // The width is part of the key because it decides the line breaks.
    return remember(blocks_, keyOf(font, {color.red, color.green, color.blue, color.alpha, width}, text), [&] {
        platform::TextAttributes attributes;
        attributes.font = font;
        attributes.foreground = color;
        platform::TextLayout made(platform::AttributedString(text, attributes), width);
        made.keepShapes();
        return made;
    });
}

} // namespace notch
