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
    // Entities that double at every level, ten levels deep.
    static std::string entityBomb();
    // The same document gzip-compressed, as an .svgz file holds it.
    static std::string compressed(const std::string& document);
    // A small, plain drawing: a black square on a white 64 by 64 field.
    static std::string plain();
};

} // namespace vesk::test
