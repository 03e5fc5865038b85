#pragma once

#include <cstdint>
#include <string>

namespace vesk::test {

// SVG documents that overwhelm a renderer that takes them whole, and one that
// does not, for the tests of the bounds every SVG reader keeps.
struct HostileSvg {
    // `count` patterns, each filling its content with the next: drawing the first
    // follows them all, one inside another.
    static std::string chainedPatterns(int count);
    // `count` patterns nested in one another's content.
    static std::string nestedPatterns(int count);
    // `count` text elements.
    static std::string manyTexts(int count);
    // A PNG whose header claims `width` by `height` pixels, embedded as a data address.
    static std::string embeddedPng(std::uint32_t width, std::uint32_t height);
    // The bytes of a PNG whose header claims `width` by `height` pixels (and holds
    // none), with `comment` in a text chunk after the header when given.
    static std::string pngClaiming(std::uint32_t width, std::uint32_t height, const std::string& comment = "");
    // The bytes of a PNG `side` pixels square, blank, that decodes: small, and many
    // megabytes once decoded.
    static std::string blankPng(std::uint32_t side);
    // The bytes of a BMP whose header claims `width` by `height` pixels (and holds none).
    static std::string bmpClaiming(std::uint32_t width, std::uint32_t height);
    // An empty document `side` pixels square.
    static std::string sizedDocument(std::uint32_t side);
    // The bytes of a PNG `side` pixels square (holding none) whose text mentions an SVG
    // root near its start, which the loaders' reading of its bytes passes over.
    static std::string pngMentioningSvg(std::uint32_t side);
    // The text of an XPM picture `side` pixels square, of one colour: its loader keeps
    // a temporary copy of all of it until it has read it.
    static std::string xpmPicture(int side);
    // A document that draws `picture` from an address that starts with `addressStart`
    // (such as "data:image/png;base64,"), the picture base64-encoded after it.
    static std::string embedding(const std::string& picture, const std::string& addressStart);
    // A document without a size of its own, drawn at the size of a square it draws,
    // that draws `document` beside it.
    static std::string unsizedAround(const std::string& document);
    // `levels` documents, each drawing the one below `count` times through one
    // declared default address: small, and count^levels drawings.
    static std::string defaultedImages(int levels, int count);
    // `levels` documents, each embedding the one below as a percent-encoded address,
    // so that each level adds only a little text. Not `sized`, each has no size of its
    // own and is drawn at the size of a square it draws. `throughInclusions`, what each
    // draws is XML it includes from an address of its own.
    static std::string nestedAddresses(int levels, bool sized = true, bool throughInclusions = false);
    // How each level of styledLevels holds the next: as a picture it draws, behind a
    // link the renderer never follows, or as a document it draws an element of.
    enum class Holding { picture, link, element };
    // `levels` sized documents, each restyled by a style attribute and holding the one
    // below as `holding` says, in a percent-encoded address, drawn beside text.
    static std::string styledLevels(int levels, Holding holding);
    // A sized document restyled by a style attribute, with one rect of `attributes`
    // attributes.
    static std::string crowdedElement(int attributes);
    // A document without a size of its own, drawn at the size of a line of `count`
    // times `character` 1000 pixels high, which it includes as XML from an address that
    // holds the characters as written (a character reference is read by the document's
    // own parse), and of a column `height` tall.
    static std::string includedTextOver(const std::string& character, int count, int height);
    // A document without a size of its own including `xml` from a data address ending
    // in `suffix`, with `fallback` as what it includes when the address cannot be
    // loaded, and `parse` as how it is read ("xml" or "text").
    static std::string inclusionOf(const std::string& xml, const std::string& suffix, const std::string& fallback = "",
                                   const std::string& parse = "xml");
    // A sized document holding `document` behind a link, in a percent-encoded address.
    static std::string linkedTo(const std::string& document);
    // A document with a line of text, "First line", drawing `document` as a 64 by 64
    // picture.
    static std::string besideText(const std::string& document);
    // Every byte of `text` that an address in an attribute cannot hold as it is
    // percent-encoded.
    static std::string percentEncoded(const std::string& text);
    // A line of text beside a picture drawn from an address of `count` ampersands.
    static std::string ampersands(int count);
    // Entities that double at every level, ten levels deep.
    static std::string entityBomb();
    // The same document gzip-compressed, as an .svgz file holds it.
    static std::string compressed(const std::string& document);
    // A rect filtered by one primitive: `primitive` is its whole element.
    static std::string filtered(const std::string& primitive);
    // A convolution of `order` by `order` ones (the renderer fails beyond 20).
    static std::string convolution(int order);
    // Noise of `octaves` octaves.
    static std::string turbulence(long long octaves);
    // A dilation of `radius`.
    static std::string morphology(int radius);
    // `count` rects, each blurred by `deviation`.
    static std::string blurredRects(int count, double deviation);
    // One path of `segments` lines that zigzag across the field, each crossing the others.
    static std::string crossingPath(int segments);
    // `levels` groups, each using the one below `fanout` times: fanout^levels rects drawn.
    static std::string useChain(int levels, int fanout);
    // A line `length` long dashed every `dash`.
    static std::string dashedLine(double length, double dash);
    // One text element of `characters` letters in words of five.
    static std::string longText(int characters);
    // A small, plain drawing: a black square on a white 64 by 64 field.
    static std::string plain();
    // `layers` fields `side` pixels square, each filled with noise of ten octaves (the
    // most allowed): within every bound, and many seconds of drawing.
    static std::string noiseLayers(int side, int layers);
    // An ordinary logo: a disc `side` pixels across casting a shadow blurred by `deviation`.
    static std::string shadowed(int side, double deviation);
};

} // namespace vesk::test
