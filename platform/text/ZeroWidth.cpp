#include "platform/text/ZeroWidth.h"

#include "platform/text/DeepIsolates.h"

#include <algorithm>
#include <cstdint>
#include <memory>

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

// The first and the last place of each character in a run, made at the first
// long run and left empty after each.
struct ZeroWidthRuns::Places {
    static constexpr std::uint32_t none = UINT32_MAX;
    std::unique_ptr<std::uint32_t[]> first, last;
    std::vector<Character> run;
    // The isolates too deep to keep, and the first of them not yet reached.
    std::vector<std::size_t> deep;
    std::size_t nextDeep = 0;
};

// The length of an invisible character at `i` that a cut may leave out, else 0.
std::size_t cuttableAt(std::string_view text, std::size_t i) {
    const Found found = invisibleAt(text, i);
    return countsEachTime(found.code) ? 0 : found.length;
}

namespace {

// An isolate of direction and its end. Embeddings and overrides are not
// paired: the library that resolves direction gives the text around their
// pairs other levels when some go.
enum class Bracket { none, isolate, endOfIsolate };

Bracket bracketOf(char32_t code) {
    if (code < 0x2066 || code > 0x2069) return Bracket::none;
    return code == 0x2069 ? Bracket::endOfIsolate : Bracket::isolate;
}

} // namespace

ZeroWidthRuns::ZeroWidthRuns(std::string_view text) : text_(text) {
    Places places;
    places.deep = deepIsolates(text);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = cuttableAt(text, i);
        if (!length) {
            i = bracketOf(invisibleAt(text, i).code) == Bracket::none ? i + 1 : cutIsolates(i, places);
            continue;
        }
        // A control of direction ends a run: the marks on either side of it
        // belong to different levels, each run keeping its own.
        const std::size_t from = i;
        std::size_t count = 0;
        for (; length; length = cuttableAt(text, i)) {
            i += length;
            ++count;
        }
        // A run no longer than its two ends stays whole.
        if (count > 2 * zeroWidthRunEnds + 1) cutRun(from, i, places);
    }
    if (!drops_.empty()) owned_.append(text.substr(copied_));
}

// Marks what the run text[from, to) keeps and leaves the rest out.
void ZeroWidthRuns::cutRun(std::size_t from, std::size_t to, Places& places) {
    const std::string_view text = text_;
    std::vector<Character>& run = places.run;
    run.clear();
    for (std::size_t at = from; at < to;) {
        const Found found = invisibleAt(text, at);
        run.push_back({at, found.length, found.code});
        at += found.length;
    }
    constexpr std::uint32_t none = Places::none;
    if (!places.first) {
        places.first = std::make_unique<std::uint32_t[]>(indexCount);
        places.last = std::make_unique<std::uint32_t[]>(indexCount);
        std::fill_n(places.first.get(), indexCount, none);
    }
    std::uint32_t* first = places.first.get();
    std::uint32_t* last = places.last.get();
    for (std::size_t k = 0; k < run.size(); ++k) {
        const std::size_t index = indexOf(run[k].code);
        if (first[index] == none) first[index] = static_cast<std::uint32_t>(k);
        last[index] = static_cast<std::uint32_t>(k);
    }
    auto kept = [&](std::size_t k) {
        const std::size_t index = indexOf(run[k].code);
        return k < zeroWidthRunEnds || k + zeroWidthRunEnds >= run.size() || first[index] == k || last[index] == k;
    };
    for (std::size_t k = 0; k < run.size();) {
        if (kept(k)) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < run.size() && !kept(end)) ++end;
        leaveOut(run[k].at, run[end - 1].at + run[end - 1].length, false);
        k = end;
    }
    for (const Character& c : run) first[indexOf(c.code)] = none;
}

// Leaves text[from, to) out of the cut, the text before it since the last copied.
void ZeroWidthRuns::leaveOut(std::size_t from, std::size_t to, bool isolates) {
    if (drops_.empty()) owned_.reserve(text_.size());
    const std::size_t before = drops_.empty() ? 0 : drops_.back().before + (drops_.back().to - drops_.back().from);
    owned_.append(text_.substr(copied_, from - copied_));
    drops_.push_back({from, to, before, isolates});
    copied_ = to;
}

// An isolate that its end follows at once leaves the state of direction as it
// found it, counts of overflow included, and both are neutral to what lies
// around (or, overridden, as strong as what lies around); so such pairs go,
// again and again as they nest, from the middle of a long run of isolates and
// their ends, the run's ends kept as the shaper reads them. Isolates too deep
// to keep go wherever they are, and pair with nothing. Returns the run's end.
std::size_t ZeroWidthRuns::cutIsolates(std::size_t from, Places& places) {
    const std::string_view text = text_;
    std::vector<Character>& run = places.run;
    run.clear();
    for (std::size_t at = from;;) {
        const Found found = invisibleAt(text, at);
        if (bracketOf(found.code) == Bracket::none) break;
        run.push_back({at, found.length, found.code});
        at += found.length;
    }
    const std::size_t end = run.back().at + run.back().length;
    const bool reachesDeep = places.nextDeep < places.deep.size() && places.deep[places.nextDeep] < end;
    if (run.size() <= 2 * zeroWidthRunEnds + 1 && !reachesDeep) return end;
    enum class Fate : unsigned char { kept, tooDeep, closedAtOnce };
    std::vector<Fate> fate(run.size(), Fate::kept);
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < run.size(); ++k) {
        const std::vector<std::size_t>& deep = places.deep;
        std::size_t& next = places.nextDeep;
        if (next < deep.size() && deep[next] == run[k].at) {
            fate[k] = Fate::tooDeep;
            ++next;
        } else {
            kept.push_back(k);
        }
    }
    std::vector<std::size_t> open;
    for (std::size_t j = zeroWidthRunEnds; j + zeroWidthRunEnds < kept.size(); ++j) {
        const std::size_t k = kept[j];
        const bool closes = !open.empty() && bracketOf(run[k].code) == Bracket::endOfIsolate &&
                            bracketOf(run[open.back()].code) == Bracket::isolate;
        if (!closes) {
            open.push_back(k);
            continue;
        }
        fate[open.back()] = fate[k] = Fate::closedAtOnce;
        open.pop_back();
    }
    for (std::size_t k = 0; k < run.size();) {
        const Fate kind = fate[k];
        if (kind == Fate::kept) {
            ++k;
            continue;
        }
        std::size_t last = k;
        while (last < run.size() && fate[last] == kind) ++last;
        leaveOut(run[k].at, run[last - 1].at + run[last - 1].length, kind == Fate::closedAtOnce);
        k = last;
    }
    return end;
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

// The isolate left out that holds byte `byte` inside it, or none.
const ZeroWidthRuns::Drop* ZeroWidthRuns::isolatesAround(std::size_t byte) const {
    auto after = std::upper_bound(drops_.begin(), drops_.end(), byte, [](std::size_t b, const Drop& d) { return b <= d.from; });
    if (after == drops_.begin()) return nullptr;
    const Drop& drop = *(after - 1);
    return drop.isolates && byte < drop.to ? &drop : nullptr;
}

// Of isolates closed at once, text[from, to) holds the ends of some opened
// before it and opens some it does not close: those, in their order.
std::string ZeroWidthRuns::unmatchedIsolates(std::size_t from, std::size_t to) const {
    std::size_t ends = 0;
    std::vector<std::string_view> open;
    for (std::size_t at = from; at < to;) {
        const Found found = invisibleAt(text_, at);
        const std::string_view c = text_.substr(at, found.length);
        if (bracketOf(found.code) == Bracket::isolate)
            open.push_back(c);
        else if (!open.empty())
            open.pop_back();
        else
            ++ends;
        at += found.length;
    }
    std::string unmatched;
    for (; ends > 0; --ends) unmatched += "\u2069";
    for (std::string_view c : open) unmatched += c;
    return unmatched;
}

std::string ZeroWidthRuns::cutOf(std::size_t from, std::size_t to) const {
    if (from >= to) return {};
    // A part that starts or ends among isolates closed at once keeps those it
    // ends or leaves open, as the part itself does.
    const Drop* first = isolatesAround(from);
    const Drop* last = isolatesAround(to);
    if (first && first == last) return unmatchedIsolates(from, to);
    std::string part = first ? unmatchedIsolates(from, first->to) : std::string();
    const std::size_t start = cutOffset(from);
    part += cut().substr(start, cutOffset(to) - start);
    if (last) part += unmatchedIsolates(last->from, to);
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
