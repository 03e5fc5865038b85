/*
 * Makes the fonts and attributes for markdown text and keeps them for reuse. `attrs` and
 * `codeAttrs` first ask `madeFor` for an earlier result and otherwise build one and append it to
 * `made_`. Bold serif text goes through `heavierSerif`, which tries one way after another to get
 * heavier strokes. What it learns about a font is kept in static maps shared by all styles, unlike
 * `made_`, which belongs to one style.
 */
#include "notch-surface/wire/MDStyle.h"

#include "notch-surface/wire/DecimalText.h"
#include "notch-surface/wire/MarkdownKeys.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace notch {

using platform::Font;
using platform::FontWeight;

Font MDStyle::font(double size, bool bold, bool italic) const {
    // `tokens` must be set before any font is asked for. Italic is dropped here for the interface
    // family; `attrs` slants that text instead.
    if (uiFamily) return tokens->uiFont(size, bold ? FontWeight::semibold : FontWeight::regular);
    Font f = tokens->serifFont(size);
    if (italic) f = f.withItalicTrait();
    // Comes after the italic trait, so the heavier form is derived from the italic face.
    if (bold) f = heavierSerif(f, size);
    return f;
}

const MDStyle::Made* MDStyle::madeFor(bool code, double size, bool bold, bool italic) const {
    for (const Made& m : made_) {
        // The style's fields are public and can change between calls, so they are compared along
        // with the arguments. Tokens are compared by address, not content.
        if (m.code == code && m.size == size && m.bold == bold && m.italic == italic && m.uiFamily == uiFamily &&
            m.tokens == tokens && m.ink == ink && m.codeInk == codeInk && m.codeBG == codeBG)
            return &m;
    }
    return nullptr;
}

const platform::TextAttributes& MDStyle::attrs(double size, bool bold, bool italic) const {
    if (const Made* m = madeFor(false, size, bold, italic)) return m->attrs;
    platform::TextAttributes a;
    a.font = font(size, bold, italic);
    a.foreground = ink;
    if (uiFamily && italic) a.obliqueness = synthObliqueness;
    made_.push_back({false, size, bold, italic, uiFamily, tokens, ink, codeInk, codeBG, std::move(a)});
    return made_.back().attrs;
}

const platform::TextAttributes& MDStyle::codeAttrs(double size) const {
    if (const Made* m = madeFor(true, size, false, false)) return m->attrs;
    platform::TextAttributes a;
    // Code is set a little smaller than the text around it: 14 gives 12.5, while 9 gives 8 and not
    // 7.5.
    a.font = Font::monospacedSystem(std::max(size - 1.5, 8.0));
    a.foreground = codeInk;
    a.background = codeBG;
    a.mark(mdCodeKey);
    // Stored under the size asked for, not the reduced one, because that is what `madeFor` is
    // given.
    made_.push_back({true, size, false, false, uiFamily, tokens, ink, codeInk, codeBG, std::move(a)});
    return made_.back().attrs;
}

MDStyle::Axes MDStyle::weightAxes(const Font& font) {
    static std::map<std::string, Axes> axisMemo;
    if (auto it = axisMemo.find(font.name()); it != axisMemo.end()) return it->second;
    Axes axes;
    for (auto tag : font.variationAxes()) {
        if (tag == wghtAxisTag) axes.wght = true;
        if (tag == opszAxisTag) axes.opsz = true;
    }
    axisMemo[font.name()] = axes;
    return axes;
}

Font MDStyle::heavierSerif(const Font& font, double size) {
    Font bold = font.withBoldTrait();
    // Asking for the trait does not prove that the family has a bold face, so the font that came
    // back is tested.
    if (bold.isBold()) return bold;
    Axes axes = weightAxes(font);
    if (axes.wght)
        if (auto f = varied(font, size, wghtAxisTag, serifBoldWght)) return *f;
    if (axes.opsz)
        if (auto f = opticalBold(font, size)) return *f;
    return font;
}

std::optional<Font> MDStyle::opticalBold(const Font& font, double size) {
    static std::map<std::string, Font> opticalBoldMemo;
    std::string key = font.name() + "|" + decimalText(serifBoldOpsz) + "|" + decimalText(size);
    if (auto it = opticalBoldMemo.find(key); it != opticalBoldMemo.end()) return it->second;
    auto small = varied(font, size, opszAxisTag, serifBoldOpsz);
    if (!small) return std::nullopt;
    double target = size;
    double smallX = drawnXHeight(*small);
    if (smallX > 0) {
        // If the body's x is 7 tall and the small optical size draws it 8 tall, r is 0.875 and a
        // 14-point font is remade at 12.25. A ratio of 1 or more leaves the size alone, so the
        // font is never enlarged.
        double r = drawnXHeight(font) / smallX;
        if (r < 1) target = r * size;
    }
    Font result = varied(font, target, opszAxisTag, serifBoldOpsz).value_or(*small);
    opticalBoldMemo.emplace(key, result);
    return result;
}

double MDStyle::drawnXHeight(const Font& font) {
    // Measures the drawn glyph, falling back on the font's stated x-height when there are no
    // bounds.
    if (auto bounds = font.glyphBounds(U'x')) return bounds->height;
    return font.metrics().xHeight;
}

std::optional<Font> MDStyle::varied(const Font& font, double size, std::uint32_t tag, double value) {
    return font.withVariation(tag, value, size);
}

} // namespace notch
