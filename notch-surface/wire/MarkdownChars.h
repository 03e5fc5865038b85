#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The renderer reads text as a list of characters, each a grapheme cluster as
// a reader sees it, so its markers compare one character at a time: the "*" of
// a keycap emoji or an "_" carrying an accent is no marker.
namespace notch {

class MDChars {
public:
    // A character of several scalars stands in the list as its first scalar
    // with this bit set: it equals no marker, and the tests of its kind
    // (blank, letter, number) read that first scalar.
    static constexpr char32_t clusterBit = 0x8000'0000;

    MDChars() = default;

    // Reads `utf8` in place of what the list held, keeping its room: one list
    // read line after line grows once.
    void assign(std::string_view utf8);

    std::size_t size() const { return codes_.size(); }
    bool empty() const { return codes_.empty(); }
    char32_t operator[](std::size_t i) const { return codes_[i]; }
    char32_t front() const { return codes_.front(); }
    auto begin() const { return codes_.begin(); }
    auto end() const { return codes_.end(); }

    // Characters [from, to), clamped to the list.
    MDChars sub(std::size_t from, std::size_t to) const;
    // Keeps only characters [from, to), in place; both within the list.
    void keep(std::size_t from, std::size_t to);
    // The text of characters [from, to), clamped to the list.
    std::string utf8(long from, long to) const;
    // Appends the text of character `i`.
    void appendTo(std::string& out, std::size_t i) const;
    // The text of characters [from, to); both within the list.
    std::string_view view(std::size_t from, std::size_t to) const {
        return std::string_view(text_).substr(start(from), start(to) - start(from));
    }
    // Appends the text of characters [from, to); both within the list.
    void appendTo(std::string& out, std::size_t from, std::size_t to) const;

private:
    // Where character `i` starts in `text_`; `size()` gives the end.
    std::size_t start(std::size_t i) const { return ascii_ ? i : starts_[i]; }

    std::string text_;
    std::u32string codes_;
    // Where each character starts in `text_`, and `text_`'s size last; left
    // empty for ASCII text, where every character is one byte.
    std::vector<std::uint32_t> starts_;
    bool ascii_ = false;
};

MDChars mdChars(std::string_view utf8);
std::string mdUtf8(const MDChars& chars, long from, long to);

// The space, the tab and the other Unicode space separators (not line breaks).
bool mdIsBlank(char32_t c);
// Characters that count as numbers in the Unicode sense (Nd, Nl, No).
bool mdIsNumber(char32_t c);
bool mdIsLetter(char32_t c);
bool mdIsLetterOrNumber(char32_t c);
// Removes the blanks from both ends of `chars`, in place.
void mdTrim(MDChars& chars);
// `chars` with blanks removed from both ends.
MDChars mdTrimmed(MDChars chars);

} // namespace notch
