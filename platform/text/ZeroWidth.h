#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The length in bytes of the invisible character that starts at byte `i`, or
// 0: every character the shaper takes as default-ignorable (soft hyphens,
// zero-width spaces, joiners and non-joiners, marks, embeddings and isolates
// of direction, word joiners and the format characters after them, variation
// selectors, the grapheme joiner, byte order marks, tags). It gives each no
// advance and matches its lookups across them.
std::size_t zeroWidthAt(std::string_view text, std::size_t i);

// How many characters at each end of a long run of invisible characters a cut
// keeps as they are: more than the shaper reads around a run of text it is
// given (five characters each side), and more than any join or ligature of
// the fonts looks through.
constexpr std::size_t zeroWidthRunEnds = 8;

// A text with its long runs of invisible characters cut short, for the shaper.
// A run keeps its first and last `zeroWidthRunEnds` characters, the first
// and the last of each character it holds, what keeps the joiners read
// across it in their clusters (see `guardClusters`), and, beside joiners, the
// characters around each mark of direction it keeps (see `guardAroundMarks`),
// in their order; the rest goes. The
// controls of direction's state nest, so each counts and ends a run, but for
// isolates, embeddings and overrides, and their ends.
// In the middle of a run, of the pairs it opens and closes, all but the
// first and last of each kind in a row (the same isolate or embedding around
// the same characters of direction, and an embedding's joiners) go with what
// they hold (see `ZeroWidthRuns::leaveIsolatesOut`); in a row that holds
// embeddings beside isolates, selectors or the grapheme joiner, only those in
// the middle of pairs that come again and again side by side (see
// `markRepeats`). What stays is cut
// stretch by stretch between the pairs kept. A part of a cut for parts keeps,
// of the isolates that hold letters of direction, and of the pairs in runs
// whose embeddings pair, in each row it ends inside, the first and last of
// each kind within it, and of such a repeat, a whole time from where one
// starts, and reads such a one left out that it ends inside as it is (see
// `cutOf`). Isolates opened too deep for the levels of direction
// go wherever they are (see `deepIsolates`). What the shaper
// gives the text is unchanged: it skips the invisible characters while it
// matches, so a match across a run, or from either end into it, stops at the
// first character that stops it or matches, which the cut keeps, and a join
// looks only for the first and last joiner or non-joiner around a letter. A
// run then costs its few distinct characters, not its length (the shaper's
// skipping over a long run, from each character of it, is quadratic in the
// run).
class ZeroWidthRuns {
public:
    // What the cut is for: the text shaped whole, or its parts as well.
    enum class Use : unsigned char { whole, parts };

    ZeroWidthRuns() = default;
    // The text outlives `cut()` and `cutOf`; the offsets need only this.
    explicit ZeroWidthRuns(std::string_view text, Use use = Use::whole);

    std::string_view cut() const { return drops_.empty() ? text_ : std::string_view(owned_); }
    bool cutsAnything() const { return !drops_.empty(); }
    // The characters of text[from, to) the cut keeps, in it, the isolates
    // and embeddings left out that the part leaves open or ends, and the
    // holders left out (see `Holder`) that are the first or last of their
    // kind in a row the part ends inside: it measures and shapes as the part
    // of the text does, at about what the cut of the part costs. Only a cut
    // for parts.
    std::string cutOf(std::size_t from, std::size_t to) const;
    // Where byte `byte` of the text is in the cut: a character the cut left
    // out is where the next one kept is.
    std::size_t cutOffset(std::size_t byte) const;
    // Where byte `cutByte` of the cut is in the text.
    std::size_t textOffset(std::size_t cutByte) const;

private:
    // text[from, to) left out, after `before` bytes left out before it.
    struct Drop {
        std::size_t from, to, before;
    };
    // An isolate left out and its end, by where they start, and the one left
    // out that holds them.
    struct Pair {
        std::size_t open, close, parent;
    };
    // For the parts: an isolate that holds a letter of direction, or any pair
    // in a run whose embeddings pair, kept or left out, by where it and its
    // end start, the one that holds it, its group (its kind in its row) and
    // the row of those it holds.
    struct Holder {
        std::size_t open, close, parent;
        std::uint32_t group, rowInside;
        bool kept;
    };
    // The holders of a row at a run's top, from the first one's isolate to
    // the last one's end.
    struct TopRow {
        std::size_t from, to;
        std::uint32_t row;
    };
    // Holders of a row side by side, repeatHolders_[first, first + length),
    // that come again every `period` holders: all but the first and last time
    // are left out.
    struct Repeat {
        std::uint32_t row, first, length, period;
    };
    // What a part keeps at one of its ends: the rows of holders it cuts
    // short, outermost first, and the holder left out it ends inside, if any.
    struct PartEnd {
        std::vector<std::uint32_t> rows;
        std::size_t inside = noPair;
    };
    static constexpr std::size_t noPair = SIZE_MAX;
    enum class Fate : unsigned char { kept, left };
    struct Places;
    std::size_t cutRuns(std::size_t from, Places& places);
    void cutRun(Places& places);
    static void guardClusters(Places& places);
    static void guardAroundMarks(Places& places);
    void leaveIsolatesOut(Places& places);
    static void placeInRows(Places& places);
    static void findKinds(Places& places);
    void markEndsOfRows(Places& places);
    void markRepeats(std::size_t from, std::size_t to, Places& places);
    static void keepEvenCounts(std::size_t from, std::size_t to, Places& places);
    void cutStretches(Places& places);
    void cutStretch(const std::vector<std::size_t>& stretch, Places& places);
    void leaveOut(std::size_t from, std::size_t to);
    void linkPairs();
    void keepHolders(Places& places);
    void indexHolders();
    std::vector<std::size_t> pairsAcross(std::size_t byte) const;
    PartEnd partEnd(std::size_t byte) const;
    void restoreRows(const PartEnd& end, std::size_t from, std::size_t to, bool atStart,
                     std::vector<std::size_t>& restored) const;
    void restoreRepeat(const Repeat& repeat, std::size_t from, std::size_t to, bool atStart,
                       std::vector<std::size_t>& restored) const;
    void keepEvenCount(std::vector<std::uint32_t>::const_iterator in, std::vector<std::uint32_t>::const_iterator out,
                       std::vector<std::size_t>& restored) const;

    std::string_view text_;
    Use use_ = Use::whole;
    std::string owned_; // the cut, when it leaves anything out
    std::vector<Drop> drops_;
    std::vector<Pair> pairs_;
    std::size_t copied_ = 0;
    // For the parts: the holders in order of place; each group's holders in
    // order (from groupStart_); each row's groups in order of their first
    // holder and of their last one, backwards (from rowStart_); the rows at
    // the runs' tops.
    std::vector<Holder> holders_;
    std::vector<std::uint32_t> groupRow_, groupStart_, groupHolders_;
    std::vector<std::uint32_t> rowStart_, rowByFirst_, rowByLast_;
    std::vector<TopRow> topRows_;
    // The repeats, and each row's (from rowRepeatStart_).
    std::vector<Repeat> repeats_;
    std::vector<std::uint32_t> repeatHolders_, rowRepeatStart_, rowRepeats_;
    // How many of groupHolders_ before each are left out.
    std::vector<std::uint32_t> leftBefore_;
    std::uint32_t rows_ = 0;
};

// `text` cut as above, or nothing when it holds no run to cut.
bool cutZeroWidthRuns(std::string_view text, std::string& cut);

// `text` cut as above: `text` itself when nothing is cut, else a view of `buffer`.
std::string_view zeroWidthRunsShortened(std::string_view text, std::string& buffer);

} // namespace platform
