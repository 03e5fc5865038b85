/*
 * Recognises numbered-item markers and reads the value of a table cell. The marker test takes a
 * start position, so it serves a whole line as well as the inside of a quote. The cell reader
 * first turns away ranges, counts and fractions, then gathers the digits of the whole cell,
 * settles whether the last separator is a decimal point, and applies suffix and sign last.
 */
#include "notch-surface/wire/MarkdownNumbers.h"

#include <charconv>
#include <cmath>

namespace notch {

std::optional<std::pair<std::string, int>> mdOrderedPrefix(const MDChars& c, std::size_t start) {
    std::size_t i = start;
    while (i < c.size() && i - start < 4 && mdIsNumber(c[i])) ++i;
    std::size_t digits = i - start;
    // The scan stops at the fourth digit, which is enough to refuse a year: "2024. x" gives 4.
    if (digits < 1 || digits > 3) return std::nullopt;
    if (i + 1 >= c.size() || (c[i] != '.' && c[i] != ')') || c[i + 1] != ' ') return std::nullopt;
    // "12) x" gives "12." and 4: two digits, the separator and the space.
    return std::make_pair(mdUtf8(c, static_cast<long>(start), static_cast<long>(i)) + ".", static_cast<int>(digits) + 2);
}

namespace {

bool isSpace(char32_t c) { return mdIsBlank(c) || c == '\n' || c == '\r' || c == 0x0b || c == 0x0c; }

char32_t lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// "\d\s*-\s*\d": a range such as "3-5" or "3 - 5".
bool hasRange(const MDChars& c) {
    // A number must stand before the hyphen, so "-12" is no range but "2024-05" is.
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (!(mdIsNumber(c[i]))) continue;
        std::size_t j = i + 1;
        while (j < c.size() && isSpace(c[j])) ++j;
        if (j >= c.size() || c[j] != '-') continue;
        ++j;
        while (j < c.size() && isSpace(c[j])) ++j;
        if (j < c.size() && mdIsNumber(c[j])) return true;
    }
    return false;
}

// "\d\s+(of|de)\s+\d", ignoring case: a count such as "3 of 5".
bool hasCount(const MDChars& c) {
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (!mdIsNumber(c[i])) continue;
        std::size_t j = i + 1, spaces = 0;
        while (j < c.size() && isSpace(c[j])) ++j, ++spaces;
        if (spaces == 0 || j + 1 >= c.size()) continue;
        char32_t a = lower(c[j]), b = lower(c[j + 1]);
        if (!((a == 'o' && b == 'f') || (a == 'd' && b == 'e'))) continue;
        j += 2;
        spaces = 0;
        while (j < c.size() && isSpace(c[j])) ++j, ++spaces;
        if (spaces > 0 && j < c.size() && mdIsNumber(c[j])) return true;
    }
    return false;
}

} // namespace

std::optional<double> mdNumericValue(const std::string& text) {
    MDChars c = mdTrimmed(mdChars(text));
    if (c.empty()) return std::nullopt;
    bool asciiDigit = false;
    for (char32_t ch : c) {
        if (ch >= '0' && ch <= '9') asciiDigit = true;
        // The en dash, the em dash and the slash: "3–5", "n/a" and "1/2" state no single number.
        if (ch == 0x2013 || ch == 0x2014 || ch == '/') return std::nullopt;
    }
    if (!asciiDigit || hasRange(c) || hasCount(c)) return std::nullopt;

    std::string digits;
    long lastSeparator = -1; // digits collected before the last separator
    long lastNumber = -1;    // index of the last number character
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (mdIsNumber(c[i])) {
            // A keycap digit ends here too: mdIsNumber reads its first scalar, but the cluster bit
            // puts its code above '9'.
            if (c[i] < '0' || c[i] > '9') return std::nullopt; // numerals other than 0 to 9
            digits.push_back(static_cast<char>(c[i]));
            lastNumber = static_cast<long>(i);
        } else if (c[i] == '.' || c[i] == ',') {
            lastSeparator = static_cast<long>(digits.size());
        }
    }
    if (digits.empty()) return std::nullopt;
    std::string number = digits;
    if (lastSeparator >= 0) {
        // One or two digits after the last separator make it a decimal point; otherwise separators
        // only group. "1,240" stays 1240, "1.240,50" becomes 1240.50, and "5." stays 5.
        std::size_t after = digits.size() - static_cast<std::size_t>(lastSeparator);
        if (after == 1 || after == 2)
            number = digits.substr(0, static_cast<std::size_t>(lastSeparator)) + "." +
                     digits.substr(static_cast<std::size_t>(lastSeparator));
    }
    // ".5" becomes "0.5".
    if (number.front() == '.') number.insert(number.begin(), '0');
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A digit string too large for a double fails here; the later isfinite test catches a product
    // that overflows through the multiplier.
    if (result.ec != std::errc() || result.ptr != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;

    // The multiplier must follow the number at once and end there.
    std::size_t suffix = static_cast<std::size_t>(lastNumber) + 1;
    if (suffix < c.size()) {
        char32_t m = lower(c[suffix]);
        bool standsAlone = suffix + 1 >= c.size() || !mdIsLetterOrNumber(c[suffix + 1]);
        if (m == 'k' && standsAlone) value *= 1'000;
        if (m == 'm' && standsAlone) value *= 1'000'000;
    }
    // The sign is taken from the first character of the cell, so a currency sign may follow it:
    // "-$12" gives -12. U+2212 is the typographic minus.
    if (c.front() == '-' || c.front() == 0x2212) value = -value;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace notch
