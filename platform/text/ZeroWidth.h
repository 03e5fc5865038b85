#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The length in bytes of the zero-width character that starts at byte `i`, or
// 0: the soft hyphen, the zero-width space, non-joiner and joiner, the marks of
// direction, the word joiner and the other invisible format characters after
// it, and the zero-width no-break space. HarfBuzz gives each no advance and
// matches its lookups across them.
std::size_t zeroWidthAt(std::string_view text, std::size_t i);

// The text with each run of zero-width characters kept as the distinct
// characters of the run, in their first order: what shaping the text gives
// does not change, and a run costs its few characters, not its length.
// Gives back `text` itself when nothing is dropped, else a view of `buffer`.
std::string_view zeroWidthRunsShortened(std::string_view text, std::string& buffer);

// How many of a run of one zero-width character repeated a text keeps when cut
// for measuring: the characters of the first and of the last of Pango's items a
// long run is split into (see PangoParagraph.cpp).
constexpr std::size_t zeroWidthRunItem = 32;
constexpr std::size_t zeroWidthRunKept = 2 * zeroWidthRunItem;

// The length in bytes of the zero-width character at byte `i` when a run of it
// may be cut short, else 0: every zero-width character but the isolates of
// direction and the deprecated format controls, which nest or switch a state,
// so that each one of them counts.
std::size_t cuttableZeroWidthAt(std::string_view text, std::size_t i);

// A text with each run of one zero-width character repeated cut to
// `zeroWidthRunKept` of it, for measuring on one line. No line breaks inside
// such a run and none of its characters takes room, and Pango's items of the
// text are alike but for items of the run's characters alone between them, so
// the cut text is as wide as the text and costs what its own length costs to
// measure.
class ZeroWidthRuns {
public:
    // The text outlives this.
    explicit ZeroWidthRuns(std::string_view text);

    std::string_view cut() const { return cut_; }
    // What text[from, to) becomes when cut on its own: a part of `cut()`.
    std::string_view cutOf(std::size_t from, std::size_t to) const;

private:
    struct Run {
        std::size_t from; // the run's bytes in the text
        std::size_t to;
        std::size_t cutAt; // where its one character is in `cut_`
        std::size_t length;
    };
    // The first run that ends after `byte`.
    const Run* runAfter(std::size_t byte) const;
    // Where a part of the text that starts, or ends, at `byte` starts or ends when cut.
    std::size_t cutStart(std::size_t byte) const;
    std::size_t cutEnd(std::size_t byte) const;

    std::string_view cut_; // the text itself when nothing is cut
    std::string owned_;
    std::vector<Run> runs_;
};

// `text` cut as above, or nothing when it holds no run to cut.
bool cutZeroWidthRuns(std::string_view text, std::string& cut);

} // namespace platform
