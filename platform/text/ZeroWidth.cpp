#include "platform/text/ZeroWidth.h"

#include "platform/core/KeyedHash.h"
#include "platform/text/DeepIsolates.h"

#include <fribidi.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace platform {
namespace {

// The code point of an invisible character at `i` with its length, or 0.
struct Found {
    char32_t code;
    std::size_t length;
};

// The shaper's default-ignorables: Unicode's, but for the Hangul fillers it
// draws as spacing glyphs.
bool defaultIgnorable(char32_t c) {
    switch (c >> 8) {
    case 0x00: return c == 0x00AD;
    case 0x03: return c == 0x034F;
    case 0x06: return c == 0x061C;
    case 0x17: return c == 0x17B4 || c == 0x17B5;
    case 0x18: return c >= 0x180B && c <= 0x180F;
    case 0x20: return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F);
    case 0xFE: return c <= 0xFE0F || c == 0xFEFF;
    case 0xFF: return c >= 0xFFF0 && c <= 0xFFF8;
    default: return (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
    }
}

Found invisibleAt(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const auto more = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
    const unsigned lead = byte(i);
    if (lead < 0xC2) return {0, 0};
    char32_t code = 0;
    std::size_t length = 0;
    if (lead < 0xE0 && more(i + 1)) {
        code = ((lead & 0x1F) << 6) | (byte(i + 1) & 0x3F);
        length = 2;
    } else if (lead >= 0xE0 && lead < 0xF0 && more(i + 1) && more(i + 2)) {
        code = ((lead & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
        length = code >= 0x800 ? 3 : 0;
    } else if (lead >= 0xF0 && lead < 0xF5 && more(i + 1) && more(i + 2) && more(i + 3)) {
        code = ((lead & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
        length = code >= 0x10000 ? 4 : 0;
    }
    if (!length || !defaultIgnorable(code)) return {0, 0};
    return {code, length};
}

// The embeddings, overrides and isolates of direction and their ends, and the
// deprecated controls that switch a state: each one counts.
bool countsEachTime(char32_t code) { return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x206F); }

// A dense index of each invisible character, for the first and last of each in a run.
std::size_t indexOf(char32_t c) {
    if (c >= 0xE0000) return 70 + (c - 0xE0000);
    if (c >= 0x1D173) return 62 + (c - 0x1D173);
    if (c >= 0xFFF0) return 53 + (c - 0xFFF0);
    if (c == 0xFEFF) return 52;
    if (c >= 0xFE00) return 36 + (c - 0xFE00);
    if (c >= 0x2060) return 20 + (c - 0x2060);
    if (c >= 0x202A) return 15 + (c - 0x202A);
    if (c >= 0x200B) return 10 + (c - 0x200B);
    if (c >= 0x180B) return 5 + (c - 0x180B);
    if (c >= 0x17B4) return 3 + (c - 0x17B4);
    if (c == 0x061C) return 2;
    return c == 0x034F ? 1 : 0;
}
constexpr std::size_t indexCount = 70 + 0x1000;

// The bytes of an isolate of direction or its end.
constexpr std::size_t isolateLength = 3;

struct Character {
    std::size_t at;
    std::size_t length;
    char32_t code;
};

} // namespace

std::size_t zeroWidthAt(std::string_view text, std::size_t i) { return invisibleAt(text, i).length; }

namespace {

// An isolate a run opens and closes in its middle, by the places of its
// isolate and its end, the one that holds it, and whether it goes.
struct Nest {
    std::size_t open, close, parent;
    bool left;
    // What it is to the library resolving direction: pairs of one kind open
    // the same isolate around the same characters, in the same order, but
    // for those that library sets aside as neutral bounds.
    std::size_t kind;
    // Whether it holds a letter of direction, at any depth.
    bool letter;
    // Whether it is an embedding or holds one, at any depth.
    bool embedded;
};

} // namespace

// The first and the last place of each character in a run, made at the first
// long run and left empty after each, the run's characters with what becomes
// of each, and room for the work on each run, kept from run to run.
struct ZeroWidthRuns::Places {
    static constexpr std::uint32_t none = UINT32_MAX;
    std::unique_ptr<std::uint32_t[]> first, last;
    std::vector<Character> run;
    std::vector<Fate> fate;
    // The isolates too deep to keep, and the first of them not yet reached.
    std::vector<std::size_t> deep;
    std::size_t nextDeep = 0;
    std::vector<Nest> nests;
    std::vector<std::size_t> open, slots, enclosing, row, stretch;
    // The pairs by row, where each row's start, and the first and last pair
    // of each kind in the row at hand.
    std::vector<std::size_t> byRow, rowStart, kindFirst, kindLast, kindsSeen;
    // What each pair open holds so far, by depth, and the kinds so far, by
    // what a pair of each holds.
    std::vector<std::string> holds;
    std::unordered_map<std::string, std::size_t, KeyedHash, std::equal_to<>> kindOf;
    std::string lastHeld;
    std::vector<bool> endOfRow;
    // The characters of the run the cut keeps whatever else goes, and how
    // many of them come before each: whether run[from, to] holds one.
    std::vector<bool> guard;
    std::vector<std::uint32_t> guarded;
    bool guardedIn(std::size_t from, std::size_t to) const { return guarded[to + 1] > guarded[from]; }
    void countGuards() {
        guarded.assign(guard.size() + 1, 0);
        for (std::size_t k = 0; k < guard.size(); ++k) guarded[k + 1] = guarded[k] + (guard[k] ? 1 : 0);
    }
    // Whether the run is cut only to see what the cut keeps, and what became
    // of its characters before.
    bool trial = false;
    std::vector<Fate> before;
    // For the parts: each pair's holder, each row's number across the text,
    // and the group of each kind in the row at hand.
    std::vector<std::size_t> holderOf;
    std::vector<std::uint32_t> rowOf, groupOfKind;
    // Whether the run pairs embeddings: all its pairs are holders. Beside
    // isolates or selectors, in a row that holds embeddings, only pairs in the
    // middle of a repeat go.
    bool embeddingRun = false;
    bool repeatsOnly = false;
    // The repeats found, as rows' pairs byRow[first, first + length) that
    // repeat every `period`.
    struct Repeat {
        std::size_t first, length, period;
    };
    std::vector<Repeat> repeats;
    std::vector<bool> clean;
};

namespace {

// An isolate of direction and its end, or an embedding or override and the
// end of one.
enum class Bracket { none, isolate, endOfIsolate, embedding, endOfEmbedding };

Bracket bracketOf(char32_t code) {
    if (code >= 0x2066 && code <= 0x2069) return code == 0x2069 ? Bracket::endOfIsolate : Bracket::isolate;
    if (code >= 0x202A && code <= 0x202E) return code == 0x202C ? Bracket::endOfEmbedding : Bracket::embedding;
    return Bracket::none;
}

bool isEmbedding(Bracket bracket) { return bracket == Bracket::embedding || bracket == Bracket::endOfEmbedding; }

// What an end closes: it pairs only with the last one still open, so an end
// that would close others with it, or none, is left unpaired.
Bracket openedBy(Bracket end) { return end == Bracket::endOfIsolate ? Bracket::isolate : Bracket::embedding; }

// A character a run of invisible characters holds: one a cut may leave out,
// an isolate or embedding, or the end of one.
Found runCharacterAt(std::string_view text, std::size_t i) {
    const Found found = invisibleAt(text, i);
    if (!countsEachTime(found.code) || bracketOf(found.code) != Bracket::none) return found;
    return {0, 0};
}

// Whether the library resolving direction sets the character aside.
bool setAside(char32_t code) { return fribidi_get_bidi_type(code) == FRIBIDI_TYPE_BN; }

// A zero-width joiner or non-joiner: the shaper reads it as it joins letters.
bool isJoiner(char32_t code) { return code == 0x200C || code == 0x200D; }

// How many characters the shaper reads on each side of a run of text it is
// given.
constexpr std::size_t shaperContext = 5;

// A mark of direction: the invisible characters the library resolving
// direction reads as letters.
bool isMark(char32_t code) { return code == 0x200E || code == 0x200F || code == 0x061C; }

bool holdsMarksAndJoiners(const std::vector<Character>& run) {
    const auto holds = [&run](bool (*is)(char32_t)) {
        return std::any_of(run.begin(), run.end(), [is](const Character& c) { return is(c.code); });
    };
    return holds(isJoiner) && holds(isMark);
}

// Whether the shaper takes the character into the cluster of the one before
// it: the joiner, marks (variation selectors, the grapheme joiner) and tags.
bool continuesCluster(char32_t c) {
    return c == 0x200D || c == 0x034F || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F && c != 0x180E) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// The numbers below `count` sorted by their keys, below `keys`, each key's in
// order, into `order`, and where each key's start into `starts`, with the end
// after them: a counting sort, linear.
template <class Number, class KeyOf>
void sortByKey(std::size_t count, std::size_t keys, KeyOf keyOf, std::vector<Number>& starts, std::vector<Number>& order) {
    starts.assign(keys + 2, 0);
    for (std::size_t i = 0; i < count; ++i) ++starts[keyOf(i) + 2];
    for (std::size_t k = 2; k < starts.size(); ++k) starts[k] += starts[k - 1];
    order.resize(count);
    for (std::size_t i = 0; i < count; ++i) order[starts[keyOf(i) + 1]++] = static_cast<Number>(i);
    starts.pop_back();
}

} // namespace

ZeroWidthRuns::ZeroWidthRuns(std::string_view text, Use use) : text_(text), use_(use) {
    Places places;
    places.deep = deepIsolates(text);
    for (std::size_t i = 0; i < text.size();) i = runCharacterAt(text, i).length ? cutRuns(i, places) : i + 1;
    if (!drops_.empty()) owned_.append(text.substr(copied_));
    linkPairs();
    if (use_ == Use::parts) indexHolders();
}

// Cuts the run of invisible characters, embeddings and their ends included,
// that starts at `from`; returns its end. In a run of embeddings, characters
// the library resolving direction sets aside, and marks of direction, a pair
// of them reads as another of its kind, which holds the same marks and
// joiners. Beside isolates or characters that take the direction of what
// comes before them (selectors, the grapheme joiner), the levels a pair's
// characters resolve to change with what is around it: there, in a row that
// holds embeddings, only pairs in the middle of a repeat read as those around
// them (see `markRepeats`).
std::size_t ZeroWidthRuns::cutRuns(std::size_t from, Places& places) {
    std::vector<Character>& run = places.run;
    run.clear();
    bool embeddings = false, apart = true;
    for (std::size_t at = from;;) {
        const Found found = runCharacterAt(text_, at);
        if (!found.length) break;
        const bool embedding = isEmbedding(bracketOf(found.code));
        embeddings = embeddings || embedding;
        apart = apart && (embedding || setAside(found.code) || isMark(found.code));
        run.push_back({at, found.length, found.code});
        at += found.length;
    }
    places.embeddingRun = embeddings;
    places.repeatsOnly = embeddings && !apart;
    cutRun(places);
    return run.back().at + run.back().length;
}

// Cuts the run of invisible characters in `places`.
//
// Isolates too deep to keep go wherever they are. In the middle of a long run
// (its ends kept as the shaper reads them), an isolate, or an embedding, the
// run also closes holds only invisible characters: it draws nothing, and only
// its first and last among those side by side mark where the level changes,
// so the others go whole, and so on inside those kept. Then each stretch of
// the rest that no isolate, embedding or end kept divides is cut as a run of
// its own.
void ZeroWidthRuns::cutRun(Places& places) {
    std::vector<Character>& run = places.run;
    const std::size_t end = run.back().at + run.back().length;
    const bool reachesDeep = places.nextDeep < places.deep.size() && places.deep[places.nextDeep] < end;
    if (run.size() <= 2 * zeroWidthRunEnds + 1 && !reachesDeep) return;
    std::vector<Fate>& fate = places.fate;
    fate.assign(run.size(), Fate::kept);
    for (std::size_t k = 0; k < run.size(); ++k) {
        std::size_t& next = places.nextDeep;
        if (next < places.deep.size() && places.deep[next] == run[k].at) {
            fate[k] = Fate::left;
            ++next;
        }
    }
    guardClusters(places);
    places.countGuards();
    if (holdsMarksAndJoiners(run)) {
        places.before = fate;
        places.trial = true;
        leaveIsolatesOut(places);
        cutStretches(places);
        places.trial = false;
        guardAroundMarks(places);
        places.countGuards();
        fate = places.before;
    }
    leaveIsolatesOut(places);
    cutStretches(places);
    for (std::size_t k = 0; k < run.size();) {
        if (fate[k] == Fate::kept) {
            ++k;
            continue;
        }
        std::size_t last = k;
        while (last < run.size() && fate[last] != Fate::kept) ++last;
        leaveOut(run[k].at, run[last - 1].at + run[last - 1].length);
        k = last;
    }
}

// Where the shaper reads a run against its script's own direction (an
// override turning Arabic left to right), it turns the run cluster by
// cluster, each a character with the joiners, marks and tags after it, and
// keeps each cluster's order: a letter before the run reads the last joiner
// of the first cluster that holds one, and a letter after it the first joiner
// of the last. So the cut keeps, whatever else goes, the run's first cluster
// start, those two clusters' starts and those joiners, and the start of the
// cluster after the first: every joiner kept stays in the cluster it was in.
void ZeroWidthRuns::guardClusters(Places& places) {
    const std::vector<Character>& run = places.run;
    places.guard.assign(run.size(), false);
    if (std::none_of(run.begin(), run.end(), [](const Character& c) { return c.code == 0x200D; })) return;
    constexpr std::size_t none = SIZE_MAX;
    std::size_t head = none, firstJoiner = none, lastJoiner = none;
    std::size_t guards[6] = {none, none, none, none, none, none};
    enum { runStart, firstStart, firstLast, afterFirst, lastStart, lastFirst };
    const auto endCluster = [&](std::size_t next) {
        if (head == none || firstJoiner == none) return;
        if (guards[firstStart] == none) {
            guards[firstStart] = head;
            guards[firstLast] = lastJoiner;
            guards[afterFirst] = next;
        }
        guards[lastStart] = head;
        guards[lastFirst] = firstJoiner;
    };
    for (std::size_t k = 0; k < run.size(); ++k) {
        if (!continuesCluster(run[k].code)) {
            endCluster(k);
            head = k;
            firstJoiner = lastJoiner = none;
            if (guards[runStart] == none) guards[runStart] = k;
        }
        if (head != none && isJoiner(run[k].code)) {
            if (firstJoiner == none) firstJoiner = k;
            lastJoiner = k;
        }
    }
    endCluster(none);
    for (std::size_t k : guards)
        if (k != none) places.guard[k] = true;
}

// A mark of direction may start or end a run of text of another level or
// font in the middle of a run of invisible characters, and the shaper reads
// the characters on each side of a run of text it is given: a joiner there
// joins the letter of that run across the rest. Each mark the cut, as tried,
// keeps, keeps those characters around it as they are, so wherever such a
// run of text starts or ends, what the shaper reads beside it is unchanged:
// it starts or ends at the first or last of each mark at its level, which the
// cut keeps.
void ZeroWidthRuns::guardAroundMarks(Places& places) {
    const std::vector<Character>& run = places.run;
    std::vector<bool>& guard = places.guard;
    for (std::size_t k = 0; k < run.size(); ++k) {
        if (places.fate[k] != Fate::kept || !isMark(run[k].code)) continue;
        const std::size_t from = k >= shaperContext ? k - shaperContext : 0;
        std::fill(guard.begin() + static_cast<std::ptrdiff_t>(from),
                  guard.begin() + static_cast<std::ptrdiff_t>(std::min(run.size(), k + shaperContext + 1)), true);
    }
}

// Of the isolates the middle of the run opens and closes, leaves out all but
// the first and last of each kind in each row of them side by side, with all
// they hold; a cut for parts notes the holders (see `keepHolders`).
void ZeroWidthRuns::leaveIsolatesOut(Places& places) {
    const std::vector<Character>& run = places.run;
    std::vector<Fate>& fate = places.fate;
    if (run.size() <= 2 * zeroWidthRunEnds) return;
    // The pairs, and the ends or isolates left open among them, which divide
    // the rows at the middle's top. Each isolate takes its place among the
    // pairs as it opens, so they come in order of place.
    std::vector<Nest>& pairs = places.nests;
    std::vector<std::size_t>& open = places.open;
    std::vector<std::size_t>& slots = places.slots;
    pairs.clear();
    open.clear();
    slots.clear();
    for (std::size_t k = zeroWidthRunEnds; k + zeroWidthRunEnds < run.size(); ++k) {
        const Bracket bracket = fate[k] == Fate::kept ? bracketOf(run[k].code) : Bracket::none;
        if (bracket == Bracket::isolate || bracket == Bracket::embedding) {
            open.push_back(k);
            slots.push_back(pairs.size());
            pairs.push_back({k, SIZE_MAX, SIZE_MAX, false, 0, false, bracket == Bracket::embedding});
        } else if (bracket != Bracket::none) {
            if (!open.empty() && bracketOf(run[open.back()].code) == openedBy(bracket)) {
                pairs[slots.back()].close = k;
                open.pop_back();
                slots.pop_back();
            } else {
                open.push_back(k);
            }
        }
    }
    std::erase_if(pairs, [](const Nest& pair) { return pair.close == SIZE_MAX; });
    if (pairs.empty()) return;
    placeInRows(places);
    findKinds(places);
    places.repeats.clear();
    markEndsOfRows(places);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        Nest& pair = pairs[p];
        // The library links the runs of each level of isolates across the
        // text, takes a level's direction from the last isolate that opens it,
        // and reads the letters of direction nearest each run along its level:
        // one left out has, before and after it in its row, one kept of its
        // kind, so each level keeps what opens and holds it first and last.
        pair.left = (pair.parent != SIZE_MAX && pairs[pair.parent].left) ||
                    (!places.endOfRow[p] && !places.guardedIn(pair.open, pair.close));
        if (!pair.left) continue;
        if (pair.parent == SIZE_MAX || !pairs[pair.parent].left)
            std::fill(fate.begin() + static_cast<std::ptrdiff_t>(pair.open),
                      fate.begin() + static_cast<std::ptrdiff_t>(pair.close) + 1, Fate::left);
        if (!places.trial) pairs_.push_back({run[pair.open].at, run[pair.close].at, 0});
    }
    if (use_ == Use::parts && !places.trial) keepHolders(places);
}

// Notes each pair of the run that holds a letter of direction, or every pair
// where embeddings pair, kept or left out, with its group and row: a part that ends inside a row of them keeps the
// first and last of each group it holds.
void ZeroWidthRuns::keepHolders(Places& places) {
    const std::vector<Character>& run = places.run;
    const std::vector<Nest>& pairs = places.nests;
    places.holderOf.assign(pairs.size(), noPair);
    places.rowOf.assign(pairs.size() + places.open.size() + 1, UINT32_MAX);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const Nest& pair = pairs[p];
        if (!pair.letter && !places.embeddingRun) continue;
        // What holds a letter is held by one that holds it too.
        const std::size_t parent = pair.parent == SIZE_MAX ? noPair : places.holderOf[pair.parent];
        std::uint32_t& row = places.rowOf[places.row[p]];
        if (row == UINT32_MAX) {
            row = rows_++;
            if (parent != noPair)
                holders_[parent].rowInside = row;
            else
                topRows_.push_back({run[pair.open].at, run[pair.close].at, row});
        }
        if (parent == noPair) topRows_.back().to = run[pair.close].at;
        places.holderOf[p] = holders_.size();
        holders_.push_back({run[pair.open].at, run[pair.close].at, parent, UINT32_MAX, UINT32_MAX, !pair.left});
    }
    // Each holder's group, row by row from the pairs sorted by row: groups
    // are numbered as the first holder of each comes in its row.
    std::vector<std::uint32_t>& groupOfKind = places.groupOfKind;
    std::vector<std::size_t>& seen = places.kindsSeen;
    groupOfKind.assign(places.kindOf.size(), UINT32_MAX);
    for (std::size_t r = 0; r + 1 < places.rowStart.size(); ++r) {
        for (std::size_t k = places.rowStart[r]; k < places.rowStart[r + 1]; ++k) {
            const std::size_t p = places.byRow[k], h = places.holderOf[p];
            if (h == noPair) continue;
            std::uint32_t& group = groupOfKind[pairs[p].kind];
            if (group == UINT32_MAX) {
                group = static_cast<std::uint32_t>(groupRow_.size());
                groupRow_.push_back(places.rowOf[r]);
                seen.push_back(pairs[p].kind);
            }
            holders_[h].group = group;
        }
        for (std::size_t kind : seen) groupOfKind[kind] = UINT32_MAX;
        seen.clear();
    }
    for (const Places::Repeat& repeat : places.repeats) {
        const std::size_t first = places.byRow[repeat.first];
        repeats_.push_back({places.rowOf[places.row[first]], static_cast<std::uint32_t>(repeatHolders_.size()),
                            static_cast<std::uint32_t>(repeat.length), static_cast<std::uint32_t>(repeat.period)});
        for (std::size_t k = repeat.first; k < repeat.first + repeat.length; ++k)
            repeatHolders_.push_back(static_cast<std::uint32_t>(places.holderOf[places.byRow[k]]));
    }
}

// Lists each group's holders, and each row's groups by their first holder and
// by their last.
void ZeroWidthRuns::indexHolders() {
    const std::size_t groups = groupRow_.size();
    sortByKey(
        holders_.size(), groups, [this](std::size_t h) { return holders_[h].group; }, groupStart_, groupHolders_);
    // Groups are numbered as their first holder comes.
    sortByKey(
        groups, rows_, [this](std::size_t g) { return groupRow_[g]; }, rowStart_, rowByFirst_);
    std::vector<std::uint32_t> next(rowStart_.begin(), rowStart_.end() - 1);
    rowByLast_.resize(groups);
    std::vector<bool> seen(groups, false);
    for (std::size_t h = holders_.size(); h-- > 0;) {
        const std::uint32_t g = holders_[h].group;
        if (seen[g]) continue;
        seen[g] = true;
        rowByLast_[next[groupRow_[g]]++] = g;
    }
    sortByKey(
        repeats_.size(), rows_, [this](std::size_t r) { return repeats_[r].row; }, rowRepeatStart_, rowRepeats_);
    leftBefore_.assign(groupHolders_.size() + 1, 0);
    for (std::size_t k = 0; k < groupHolders_.size(); ++k)
        leftBefore_[k + 1] = leftBefore_[k] + (holders_[groupHolders_[k]].kept ? 0 : 1);
}

// Each pair's row: the pair that holds it, or the stretch of the middle's top
// between two characters left open.
void ZeroWidthRuns::placeInRows(Places& places) {
    std::vector<Nest>& pairs = places.nests;
    const std::vector<std::size_t>& unpaired = places.open;
    std::vector<std::size_t>& enclosing = places.enclosing;
    std::vector<std::size_t>& row = places.row;
    enclosing.clear();
    row.assign(pairs.size(), 0);
    std::size_t nextUnpaired = 0, rowsAtTop = 0;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        while (!enclosing.empty() && pairs[enclosing.back()].close < pairs[p].open) enclosing.pop_back();
        if (enclosing.empty()) {
            while (nextUnpaired < unpaired.size() && unpaired[nextUnpaired] < pairs[p].open) ++nextUnpaired, ++rowsAtTop;
            row[p] = pairs.size() + rowsAtTop;
        } else {
            pairs[p].parent = enclosing.back();
            row[p] = enclosing.back();
        }
        enclosing.push_back(p);
    }
}

// Each pair's kind, from the isolate it opens and what it holds right inside
// it: the characters the library resolving direction does not set aside, and
// the pairs, by their kinds.
void ZeroWidthRuns::findKinds(Places& places) {
    const std::vector<Character>& run = places.run;
    std::vector<Nest>& pairs = places.nests;
    std::vector<std::size_t>& inside = places.enclosing;
    std::vector<std::string>& holds = places.holds;
    inside.clear();
    places.kindOf.clear();
    const auto add = [&](std::string& to, char tag, std::uint64_t value) {
        to += tag;
        to.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    // A pair that holds what the one closed before it holds is of its kind,
    // as in a row of pairs alike: no key to hash.
    std::string& lastHeld = places.lastHeld;
    std::size_t lastKind = 0;
    lastHeld.clear();
    const auto closeInnermost = [&] {
        Nest& pair = pairs[inside.back()];
        const std::string& held = holds[inside.size() - 1];
        if (held != lastHeld) {
            auto known = places.kindOf.find(held);
            if (known == places.kindOf.end()) known = places.kindOf.emplace(held, places.kindOf.size()).first;
            lastHeld = held;
            lastKind = known->second;
        }
        pair.kind = lastKind;
        inside.pop_back();
        if (inside.empty()) return;
        add(holds[inside.size() - 1], 'p', pair.kind);
        pairs[inside.back()].letter = pairs[inside.back()].letter || pair.letter;
        pairs[inside.back()].embedded = pairs[inside.back()].embedded || pair.embedded;
    };
    for (std::size_t k = pairs.front().open, next = 0; k <= pairs.back().close || !inside.empty(); ++k) {
        while (!inside.empty() && pairs[inside.back()].close < k) closeInnermost();
        if (next < pairs.size() && pairs[next].open == k) {
            if (holds.size() <= inside.size()) holds.emplace_back();
            holds[inside.size()].clear();
            add(holds[inside.size()], 'i', run[k].code);
            inside.push_back(next++);
            continue;
        }
        if (inside.empty() || bracketOf(run[k].code) != Bracket::none) continue;
        Nest& holder = pairs[inside.back()];
        // An embedding's joiners are read by the letters beside the run: the
        // shaper's text of one level runs through it.
        if (isJoiner(run[k].code) && bracketOf(run[holder.open].code) == Bracket::embedding)
            add(holds[inside.size() - 1], 'j', run[k].code);
        const FriBidiCharType type = fribidi_get_bidi_type(run[k].code);
        if (type == FRIBIDI_TYPE_BN) continue;
        holder.letter = holder.letter || FRIBIDI_IS_LETTER(type);
        add(holds[inside.size() - 1], 'c', type);
    }
}

// Marks the first and last pair of each kind in each row, and where only
// repeats go, in a row that holds embeddings, every pair but those in the
// middle of a repeat (see `markRepeats`).
void ZeroWidthRuns::markEndsOfRows(Places& places) {
    const std::vector<Nest>& pairs = places.nests;
    const std::vector<std::size_t>& row = places.row;
    // The pairs sorted by row, each row's in order of place: rows are
    // numbered below the pairs and the characters left open.
    const std::size_t rows = pairs.size() + places.open.size() + 1;
    std::vector<std::size_t>& start = places.rowStart;
    std::vector<std::size_t>& byRow = places.byRow;
    sortByKey(
        pairs.size(), rows, [&row](std::size_t p) { return row[p]; }, start, byRow);
    places.endOfRow.assign(pairs.size(), false);
    places.kindFirst.assign(places.kindOf.size(), noPair);
    places.kindLast.resize(places.kindOf.size());
    std::vector<std::size_t>& seen = places.kindsSeen;
    for (std::size_t r = 0; r < rows; ++r) {
        const auto from = byRow.begin() + static_cast<std::ptrdiff_t>(start[r]);
        const auto to = byRow.begin() + static_cast<std::ptrdiff_t>(start[r + 1]);
        if (places.repeatsOnly && std::any_of(from, to, [&pairs](std::size_t p) { return pairs[p].embedded; })) {
            markRepeats(start[r], start[r + 1], places);
            continue;
        }
        for (std::size_t k = start[r]; k < start[r + 1]; ++k) {
            const std::size_t p = byRow[k], kind = pairs[p].kind;
            if (places.kindFirst[kind] == noPair) {
                places.kindFirst[kind] = p;
                seen.push_back(kind);
            }
            places.kindLast[kind] = p;
        }
        for (std::size_t kind : seen) {
            places.endOfRow[places.kindFirst[kind]] = places.endOfRow[places.kindLast[kind]] = true;
            places.kindFirst[kind] = noPair;
        }
        keepEvenCounts(start[r], start[r + 1], places);
        seen.clear();
    }
}

// Keeps one more pair of each kind in the row byRow[from, to) of which an odd
// number would go: the library resolving direction reads a grapheme joiner
// right after an isolate one way or the other by how many came before, so
// only as many as keep that count even go.
void ZeroWidthRuns::keepEvenCounts(std::size_t from, std::size_t to, Places& places) {
    const std::vector<Nest>& pairs = places.nests;
    std::vector<std::size_t>& firstGoing = places.kindFirst;
    std::vector<std::size_t>& going = places.kindLast;
    for (std::size_t k = from; k < to; ++k) {
        const std::size_t p = places.byRow[k], kind = pairs[p].kind;
        if (places.endOfRow[p] || places.guardedIn(pairs[p].open, pairs[p].close)) continue;
        if (firstGoing[kind] == noPair) {
            firstGoing[kind] = p;
            going[kind] = 0;
        }
        ++going[kind];
    }
    for (std::size_t kind : places.kindsSeen) {
        if (firstGoing[kind] != noPair && going[kind] % 2 == 1) places.endOfRow[firstGoing[kind]] = true;
        firstGoing[kind] = noPair;
    }
}

// The longest repeats a row holds, of up to this many pairs.
constexpr std::size_t longestRepeated = 4;

// Marks each pair of the row in byRow[from, to) but those in the middle of a
// repeat: where some pairs come again and again, side by side with nothing
// between them but characters set aside (not joiners, which the shaper
// reads), all but the first and last time go. Beside isolates, or characters
// that take the direction of what comes before them, the levels of a pair's
// characters hang on what is around it; in a repeat, what is around each time
// is the same, so the times in the middle go and what is around the rest is
// as it was.
void ZeroWidthRuns::markRepeats(std::size_t from, std::size_t to, Places& places) {
    const std::vector<Character>& run = places.run;
    const std::vector<Nest>& pairs = places.nests;
    const std::vector<std::size_t>& byRow = places.byRow;
    // clean[k]: nothing but characters set aside between the pair at k and the next.
    std::vector<bool>& clean = places.clean;
    clean.assign(to - from, false);
    for (std::size_t k = from; k + 1 < to; ++k) {
        bool nothing = true;
        for (std::size_t c = pairs[byRow[k]].close + 1; c < pairs[byRow[k + 1]].open && nothing; ++c)
            nothing = places.fate[c] == Fate::kept && setAside(run[c].code) && !isJoiner(run[c].code);
        clean[k - from] = nothing;
    }
    // Whether the pair at k and the one `period` after it are alike and side
    // by side with those between.
    const auto again = [&](std::size_t k, std::size_t period) {
        return k + period < to && clean[k - from] && pairs[byRow[k]].kind == pairs[byRow[k + period]].kind;
    };
    for (std::size_t k = from; k < to; ++k) places.endOfRow[byRow[k]] = true;
    for (std::size_t i = from; i < to;) {
        std::size_t period = 1;
        for (; period <= longestRepeated; ++period) {
            std::size_t k = i;
            while (k < i + 2 * period && again(k, period)) ++k;
            if (k == i + 2 * period) break;
        }
        if (period > longestRepeated) {
            ++i;
            continue;
        }
        std::size_t end = i + 2 * period;
        while (again(end, period)) ++end;
        end += period;
        // The last time's pairs are side by side too.
        for (std::size_t k = end - period; k + 1 < end; ++k)
            if (!clean[k - from]) end = k + 1;
        const std::size_t times = (end - i) / period;
        if (times < 3) {
            ++i;
            continue;
        }
        // The first and the last time, with what is left after it, stay, and
        // one more where an odd number would go (see `keepEvenCounts`).
        const std::size_t going = (times - 2) / 2 * 2;
        for (std::size_t k = i + period; k < i + (1 + going) * period; ++k) places.endOfRow[byRow[k]] = false;
        if (use_ == Use::parts && !places.trial) places.repeats.push_back({i, end - i, period});
        i = end;
    }
}

// Cuts each long stretch of the characters the run keeps that a kept isolate
// or end does not divide: it keeps its first and last `zeroWidthRunEnds`
// characters and the first and the last of each character it holds.
void ZeroWidthRuns::cutStretches(Places& places) {
    const std::vector<Character>& run = places.run;
    std::vector<Fate>& fate = places.fate;
    std::vector<std::size_t>& stretch = places.stretch;
    stretch.clear();
    for (std::size_t k = 0; k <= run.size(); ++k) {
        const bool divides = k == run.size() || (fate[k] == Fate::kept && bracketOf(run[k].code) != Bracket::none);
        if (!divides) {
            if (fate[k] == Fate::kept) stretch.push_back(k);
            continue;
        }
        if (stretch.size() > 2 * zeroWidthRunEnds + 1) cutStretch(stretch, places);
        stretch.clear();
    }
}

void ZeroWidthRuns::cutStretch(const std::vector<std::size_t>& stretch, Places& places) {
    const std::vector<Character>& run = places.run;
    constexpr std::uint32_t none = Places::none;
    if (!places.first) {
        places.first = std::make_unique<std::uint32_t[]>(indexCount);
        places.last = std::make_unique<std::uint32_t[]>(indexCount);
        std::fill_n(places.first.get(), indexCount, none);
    }
    std::uint32_t* first = places.first.get();
    std::uint32_t* last = places.last.get();
    for (std::size_t j = 0; j < stretch.size(); ++j) {
        const std::size_t index = indexOf(run[stretch[j]].code);
        if (first[index] == none) first[index] = static_cast<std::uint32_t>(j);
        last[index] = static_cast<std::uint32_t>(j);
    }
    for (std::size_t j = zeroWidthRunEnds; j + zeroWidthRunEnds < stretch.size(); ++j) {
        const std::size_t index = indexOf(run[stretch[j]].code);
        if (first[index] != j && last[index] != j && !places.guardedIn(stretch[j], stretch[j]))
            places.fate[stretch[j]] = Fate::left;
    }
    for (std::size_t k : stretch) first[indexOf(run[k].code)] = none;
}

// Leaves text[from, to) out of the cut, the text before it since the last copied.
void ZeroWidthRuns::leaveOut(std::size_t from, std::size_t to) {
    if (drops_.empty()) owned_.reserve(text_.size());
    const std::size_t before = drops_.empty() ? 0 : drops_.back().before + (drops_.back().to - drops_.back().from);
    owned_.append(text_.substr(copied_, from - copied_));
    drops_.push_back({from, to, before});
    copied_ = to;
}

// Links each isolate left out, in order of place as the runs leave them, to
// the one that holds it.
void ZeroWidthRuns::linkPairs() {
    std::vector<std::size_t> enclosing;
    for (std::size_t p = 0; p < pairs_.size(); ++p) {
        while (!enclosing.empty() && pairs_[enclosing.back()].close < pairs_[p].open) enclosing.pop_back();
        pairs_[p].parent = enclosing.empty() ? noPair : enclosing.back();
        enclosing.push_back(p);
    }
}

std::size_t ZeroWidthRuns::cutOffset(std::size_t byte) const {
    // The last drop that starts before `byte`.
    auto after = std::upper_bound(drops_.begin(), drops_.end(), byte, [](std::size_t b, const Drop& d) { return b <= d.from; });
    if (after == drops_.begin()) return byte;
    const Drop& drop = *(after - 1);
    if (byte < drop.to) return drop.from - drop.before;
    return byte - (drop.before + (drop.to - drop.from));
}

std::size_t ZeroWidthRuns::textOffset(std::size_t cutByte) const {
    // The last drop whose place in the cut is at or before `cutByte`.
    auto after = std::upper_bound(drops_.begin(), drops_.end(), cutByte,
                                  [](std::size_t b, const Drop& d) { return b < d.from - d.before; });
    if (after == drops_.begin()) return cutByte;
    const Drop& drop = *(after - 1);
    return cutByte + drop.before + (drop.to - drop.from);
}

// The isolates left out whose end lies on the other side of `byte`, from the
// outermost in.
std::vector<std::size_t> ZeroWidthRuns::pairsAcross(std::size_t byte) const {
    std::vector<std::size_t> across;
    auto after = std::upper_bound(pairs_.begin(), pairs_.end(), byte, [](std::size_t b, const Pair& p) { return b <= p.open; });
    std::size_t p = after == pairs_.begin() ? noPair : static_cast<std::size_t>(after - pairs_.begin()) - 1;
    while (p != noPair && pairs_[p].close < byte) p = pairs_[p].parent;
    for (; p != noPair; p = pairs_[p].parent) across.push_back(p);
    return {across.rbegin(), across.rend()};
}

// The rows of holders a part's end at `byte` cuts short: the row at the
// run's top around it and those inside each holder kept around it, up to the
// first holder left out around it.
ZeroWidthRuns::PartEnd ZeroWidthRuns::partEnd(std::size_t byte) const {
    PartEnd end;
    auto after =
        std::upper_bound(holders_.begin(), holders_.end(), byte, [](std::size_t b, const Holder& h) { return b <= h.open; });
    std::size_t h = after == holders_.begin() ? noPair : static_cast<std::size_t>(after - holders_.begin()) - 1;
    while (h != noPair && holders_[h].close < byte) h = holders_[h].parent;
    std::vector<std::size_t> around;
    for (; h != noPair; h = holders_[h].parent) around.push_back(h);
    if (!around.empty()) {
        end.rows.push_back(groupRow_[holders_[around.back()].group]);
    } else {
        auto top = std::upper_bound(topRows_.begin(), topRows_.end(), byte,
                                    [](std::size_t b, const TopRow& row) { return b <= row.from; });
        if (top != topRows_.begin() && byte <= (top - 1)->to) end.rows.push_back((top - 1)->row);
    }
    for (auto o = around.rbegin(); o != around.rend(); ++o) {
        if (!holders_[*o].kept) {
            end.inside = *o;
            break;
        }
        if (holders_[*o].rowInside != UINT32_MAX) end.rows.push_back(holders_[*o].rowInside);
    }
    return end;
}

// Adds the holders left out that are the first or last of their group within
// text[from, to), in the rows `end` cuts short: those whose first holder
// starts before the part's end, or, at its start, whose last ends after it.
void ZeroWidthRuns::restoreRows(const PartEnd& end, std::size_t from, std::size_t to, bool atStart,
                                std::vector<std::size_t>& restored) const {
    const auto byOpen = [this](std::uint32_t h, std::size_t b) { return holders_[h].open < b; };
    for (std::uint32_t row : end.rows) {
        const std::vector<std::uint32_t>& order = atStart ? rowByLast_ : rowByFirst_;
        for (std::uint32_t k = rowStart_[row]; k < rowStart_[row + 1]; ++k) {
            const std::uint32_t g = order[k];
            const auto first = groupHolders_.begin() + groupStart_[g], last = groupHolders_.begin() + groupStart_[g + 1];
            if (atStart ? holders_[*(last - 1)].open < from : holders_[*first].open >= to) break;
            auto in = std::lower_bound(first, last, from, byOpen);
            auto out = std::lower_bound(in, last, to, byOpen);
            if (out != in && holders_[*(out - 1)].close + isolateLength > to) --out;
            if (out == in) continue;
            for (std::uint32_t h : {*in, *(out - 1)})
                if (!holders_[h].kept) restored.push_back(h);
            if (rowRepeatStart_[row] == rowRepeatStart_[row + 1]) keepEvenCount(in, out, restored);
        }
        for (std::uint32_t k = rowRepeatStart_[row]; k < rowRepeatStart_[row + 1]; ++k)
            restoreRepeat(repeats_[rowRepeats_[k]], from, to, atStart, restored);
    }
}

// Adds one more holder left out of those of one group in groupHolders_
// [in, out) when, but for the first and last, an odd number of them are left
// out: the part leaves out as many of a kind as keep the count even, as a
// cut does (see `keepEvenCounts`).
void ZeroWidthRuns::keepEvenCount(std::vector<std::uint32_t>::const_iterator in, std::vector<std::uint32_t>::const_iterator out,
                                  std::vector<std::size_t>& restored) const {
    const std::size_t first = static_cast<std::size_t>(in - groupHolders_.begin());
    const std::size_t last = static_cast<std::size_t>(out - groupHolders_.begin()) - 1;
    if (last <= first + 1) return;
    // Left out between the first and the last.
    if ((leftBefore_[last] - leftBefore_[first + 1]) % 2 == 0) return;
    const auto between = leftBefore_.begin() + static_cast<std::ptrdiff_t>(first + 1);
    const auto next = std::upper_bound(between, leftBefore_.begin() + static_cast<std::ptrdiff_t>(last), *between);
    restored.push_back(groupHolders_[static_cast<std::size_t>(next - leftBefore_.begin()) - 1]);
}

// Adds the holders left out of a repeat that text[from, to) cuts short which
// its own cut would keep: a whole time at its start, or at its end, from
// where a time starts, so that what follows it, or comes before it, is the
// next time of the repeat, as in the repeat.
void ZeroWidthRuns::restoreRepeat(const Repeat& repeat, std::size_t from, std::size_t to, bool atStart,
                                  std::vector<std::size_t>& restored) const {
    const auto first = repeatHolders_.begin() + repeat.first, last = first + repeat.length;
    const std::size_t period = repeat.period;
    std::size_t begin = 0, end = 0;
    if (atStart) {
        // The holders at or after the part's start.
        const std::size_t s = static_cast<std::size_t>(
            std::partition_point(first, last, [&](std::uint32_t h) { return holders_[h].open < from; }) - first);
        if (s == 0 || s == repeat.length) return;
        begin = s;
        end = std::min<std::size_t>(repeat.length, (s + 2 * period - 1) / period * period);
    } else {
        // The holders wholly before the part's end.
        const std::size_t t = static_cast<std::size_t>(
            std::partition_point(first, last, [&](std::uint32_t h) { return holders_[h].close + isolateLength <= to; }) - first);
        if (t <= period || t == repeat.length) return;
        begin = (t - period) / period * period;
        end = t;
    }
    for (std::size_t k = begin; k < end; ++k)
        if (!holders_[first[k]].kept) restored.push_back(first[k]);
}

std::string ZeroWidthRuns::cutOf(std::size_t from, std::size_t to) const {
    if (from >= to) return {};
    if (pairs_.empty()) return std::string(cut().substr(cutOffset(from), cutOffset(to) - cutOffset(from)));
    // Inside a holder left out, the part is read as it is: from its start to
    // the holder's end, and from the holder's isolate to the part's end.
    const PartEnd start = partEnd(from), end = partEnd(to);
    const std::size_t head = start.inside == noPair ? from : holders_[start.inside].close + isolateLength;
    const std::size_t tail = end.inside == noPair ? to : holders_[end.inside].open;
    if (head >= tail) return std::string(text_.substr(from, to - from));
    struct Insert {
        std::size_t at;
        std::string_view bytes;
    };
    std::vector<Insert> inserts;
    // The isolates left out that the part ends or leaves open, where they are.
    for (std::size_t p : pairsAcross(from))
        if (pairs_[p].close < to && pairs_[p].close >= head)
            inserts.push_back({pairs_[p].close, text_.substr(pairs_[p].close, isolateLength)});
    for (std::size_t p : pairsAcross(to))
        if (pairs_[p].open >= from && pairs_[p].open < tail)
            inserts.push_back({pairs_[p].open, text_.substr(pairs_[p].open, isolateLength)});
    // The first and last holder of each group in the rows the part cuts short,
    // where they are: as one kept of the group, which reads the same to the
    // library resolving direction.
    std::vector<std::size_t> restored;
    restoreRows(start, from, to, true, restored);
    restoreRows(end, from, to, false, restored);
    std::sort(restored.begin(), restored.end());
    restored.erase(std::unique(restored.begin(), restored.end()), restored.end());
    for (std::size_t h : restored) {
        const Holder& kept = holders_[groupHolders_[groupStart_[holders_[h].group]]];
        const std::size_t at = cutOffset(kept.open);
        if (holders_[h].open >= head && holders_[h].close + isolateLength <= tail)
            inserts.push_back({holders_[h].open, cut().substr(at, cutOffset(kept.close) + isolateLength - at)});
    }
    std::stable_sort(inserts.begin(), inserts.end(), [](const Insert& a, const Insert& b) { return a.at < b.at; });
    std::string part(text_.substr(from, head - from));
    std::size_t copied = cutOffset(head);
    for (const Insert& insert : inserts) {
        const std::size_t place = cutOffset(insert.at);
        part += cut().substr(copied, place - copied);
        part += insert.bytes;
        copied = place;
    }
    part += cut().substr(copied, cutOffset(tail) - copied);
    part += text_.substr(tail, to - tail);
    return part;
}

bool cutZeroWidthRuns(std::string_view text, std::string& cut) {
    ZeroWidthRuns runs(text);
    if (!runs.cutsAnything()) return false;
    cut.assign(runs.cut());
    return true;
}

std::string_view zeroWidthRunsShortened(std::string_view text, std::string& buffer) {
    return cutZeroWidthRuns(text, buffer) ? std::string_view(buffer) : text;
}

} // namespace platform
