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
};

// A kind of pair in a row.
struct RowKind {
    std::size_t row, kind;
    bool operator==(const RowKind&) const = default;
};
static_assert(std::has_unique_object_representations_v<RowKind>);

// Keyed: a text chooses its kinds.
struct RowKindHash {
    std::size_t operator()(const RowKind& kind) const {
        return keyedHash(std::string_view(reinterpret_cast<const char*>(&kind), sizeof kind));
    }
};

// The first and last pair of a kind.
struct RowEnds {
    std::size_t first, last;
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
    std::unordered_map<RowKind, RowEnds, RowKindHash> kinds;
    // What each pair open holds so far, by depth, and the kinds so far, by
    // what a pair of each holds.
    std::vector<std::string> holds;
    std::unordered_map<std::string, std::size_t, KeyedHash, std::equal_to<>> kindOf;
    std::vector<bool> endOfRow;
};

namespace {

// An isolate of direction and its end. Embeddings and overrides are not
// paired: the library that resolves direction gives the text around their
// pairs other levels when some go.
enum class Bracket { none, isolate, endOfIsolate };

Bracket bracketOf(char32_t code) {
    if (code < 0x2066 || code > 0x2069) return Bracket::none;
    return code == 0x2069 ? Bracket::endOfIsolate : Bracket::isolate;
}

// A character a run of invisible characters holds: one a cut may leave out,
// or an isolate or its end.
Found runCharacterAt(std::string_view text, std::size_t i) {
    const Found found = invisibleAt(text, i);
    if (!countsEachTime(found.code) || bracketOf(found.code) != Bracket::none) return found;
    return {0, 0};
}

} // namespace

ZeroWidthRuns::ZeroWidthRuns(std::string_view text, Use use) : text_(text), use_(use) {
    Places places;
    places.deep = deepIsolates(text);
    for (std::size_t i = 0; i < text.size();) i = runCharacterAt(text, i).length ? cutRun(i, places) : i + 1;
    if (!drops_.empty()) owned_.append(text.substr(copied_));
    linkPairs();
}

// Cuts the run of invisible characters that starts at `from`; returns its end.
//
// Isolates too deep to keep go wherever they are. In the middle of a long run
// (its ends kept as the shaper reads them), an isolate the run also closes
// holds only invisible characters: it draws nothing, and only its first and
// last among those side by side mark where the level changes, so the others
// go whole, and so on inside those kept. Then each stretch of the rest that no
// isolate or end kept divides is cut as a run of its own.
std::size_t ZeroWidthRuns::cutRun(std::size_t from, Places& places) {
    const std::string_view text = text_;
    std::vector<Character>& run = places.run;
    run.clear();
    for (std::size_t at = from;;) {
        const Found found = runCharacterAt(text, at);
        if (!found.length) break;
        run.push_back({at, found.length, found.code});
        at += found.length;
    }
    const std::size_t end = run.back().at + run.back().length;
    const bool reachesDeep = places.nextDeep < places.deep.size() && places.deep[places.nextDeep] < end;
    if (run.size() <= 2 * zeroWidthRunEnds + 1 && !reachesDeep) return end;
    std::vector<Fate>& fate = places.fate;
    fate.assign(run.size(), Fate::kept);
    for (std::size_t k = 0; k < run.size(); ++k) {
        std::size_t& next = places.nextDeep;
        if (next < places.deep.size() && places.deep[next] == run[k].at) {
            fate[k] = Fate::left;
            ++next;
        }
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
    return end;
}

// Of the isolates the middle of the run opens and closes, leaves out all but
// the first and last of each kind in each row of them side by side, with all
// they hold; a cut for parts keeps all that hold letters of direction.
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
        if (bracket == Bracket::isolate) {
            open.push_back(k);
            slots.push_back(pairs.size());
            pairs.push_back({k, SIZE_MAX, SIZE_MAX, false, 0, false});
        } else if (bracket == Bracket::endOfIsolate) {
            if (!open.empty() && bracketOf(run[open.back()].code) == Bracket::isolate) {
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
    markEndsOfRows(places);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        Nest& pair = pairs[p];
        // The library links the runs of each level of isolates across the
        // text, takes a level's direction from the last isolate that opens it,
        // and reads the letters of direction nearest each run along its level:
        // one left out has, before and after it in its row, one kept of its
        // kind, so each level keeps what opens and holds it first and last.
        pair.left =
            (pair.parent != SIZE_MAX && pairs[pair.parent].left) || (!places.endOfRow[p] && !(use_ == Use::parts && pair.letter));
        if (!pair.left) continue;
        if (pair.parent == SIZE_MAX || !pairs[pair.parent].left)
            std::fill(fate.begin() + static_cast<std::ptrdiff_t>(pair.open),
                      fate.begin() + static_cast<std::ptrdiff_t>(pair.close) + 1, Fate::left);
        pairs_.push_back({run[pair.open].at, run[pair.close].at, 0});
    }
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
    const auto closeInnermost = [&] {
        Nest& pair = pairs[inside.back()];
        const std::string& held = holds[inside.size() - 1];
        auto known = places.kindOf.find(held);
        if (known == places.kindOf.end()) known = places.kindOf.emplace(held, places.kindOf.size()).first;
        pair.kind = known->second;
        inside.pop_back();
        if (inside.empty()) return;
        add(holds[inside.size() - 1], 'p', pair.kind);
        pairs[inside.back()].letter = pairs[inside.back()].letter || pair.letter;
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
        const FriBidiCharType type = fribidi_get_bidi_type(run[k].code);
        if (type == FRIBIDI_TYPE_BN) continue;
        Nest& holder = pairs[inside.back()];
        holder.letter = holder.letter || FRIBIDI_IS_LETTER(type);
        add(holds[inside.size() - 1], 'c', type);
    }
}

// Marks the first and last pair of each kind in each row.
void ZeroWidthRuns::markEndsOfRows(Places& places) {
    const std::vector<Nest>& pairs = places.nests;
    auto& kinds = places.kinds;
    kinds.clear();
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const auto [at, added] = kinds.try_emplace({places.row[p], pairs[p].kind}, RowEnds{p, p});
        at->second.last = p;
    }
    places.endOfRow.assign(pairs.size(), false);
    for (const auto& [kind, ends] : kinds) places.endOfRow[ends.first] = places.endOfRow[ends.last] = true;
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
        if (first[index] != j && last[index] != j) places.fate[stretch[j]] = Fate::left;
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

std::string ZeroWidthRuns::cutOf(std::size_t from, std::size_t to) const {
    if (from >= to) return {};
    if (pairs_.empty()) return std::string(cut().substr(cutOffset(from), cutOffset(to) - cutOffset(from)));
    // The part keeps the isolates left out that it ends or leaves open, where
    // they are, as the part itself holds them.
    std::vector<std::size_t> kept;
    const std::vector<std::size_t> atStart = pairsAcross(from);
    for (auto p = atStart.rbegin(); p != atStart.rend(); ++p)
        if (pairs_[*p].close < to) kept.push_back(pairs_[*p].close);
    for (std::size_t p : pairsAcross(to))
        if (pairs_[p].open >= from) kept.push_back(pairs_[p].open);
    std::sort(kept.begin(), kept.end());
    std::string part;
    std::size_t start = cutOffset(from);
    for (std::size_t at : kept) {
        const std::size_t place = cutOffset(at);
        part += cut().substr(start, place - start);
        part += text_.substr(at, zeroWidthAt(text_, at));
        start = place;
    }
    part += cut().substr(start, cutOffset(to) - start);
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
