#include "notch-surface/wire/MarkdownInline.h"

#include "notch-surface/wire/MarkdownLinks.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace notch {

namespace {

bool isEscapable(char32_t c) { return c == '*' || c == '_' || c == '`' || c == '[' || c == ']' || c == '\\'; }

// The characters the scanner below treats other than as plain text: "*"
// below 64, and "[", "\\", "_" and "`" above.
bool startsMarkup(char32_t c) {
    constexpr std::uint64_t low = std::uint64_t{1} << '*';
    constexpr std::uint64_t high = (std::uint64_t{1} << ('[' - 64)) | (std::uint64_t{1} << ('\\' - 64)) |
                                   (std::uint64_t{1} << ('_' - 64)) | (std::uint64_t{1} << ('`' - 64));
    if (c < 64) return ((low >> c) & 1) != 0;
    return c < 128 && ((high >> (c - 64)) & 1) != 0;
}

// Where the links of c[..<to] can be. A "[" at `i` opens a link when the
// first unescaped "]" after it has "(" right behind it and a ")" comes later.
// A scan for that "]" reads every later position as a scan started there
// would: it starts just after a "[", which escapes nothing. So one scan, up to
// the first "]" with "(" behind it, answers every "[" it passes: a "[" before
// the last other "]" it met ends its label there and is literal. Runs of
// brackets that never form links are read once, not once a bracket.
class LinkSpans {
public:
    LinkSpans(const MDChars& c, long to) : c_(c), to_(to) {}

    // The closing "]" and ")" of the link the "[" at `i` opens, or -1 for both.
    std::pair<long, long> at(long i) {
        long from = i + 1;
        if (!covers(from)) scan(from);
        long r = from <= lastOther_ ? -1 : candidate_;
        if (r <= from) return {-1, -1};
        long p = parenFrom(r + 2);
        // No ")" after this "]": none after any later label's either.
        if (p < 0) noneAfter_ = i;
        return {p < 0 ? -1 : r, p};
    }

    // Whether the "[" at `k` is known to open no link, with no scan.
    bool literal(long k) const {
        if (noneAfter_ >= 0 && k > noneAfter_) return true;
        return covers(k + 1) && (k + 1 <= lastOther_ || candidate_ < 0);
    }

private:
    char32_t at32(long k) const { return c_[static_cast<std::size_t>(k)]; }
    bool covers(long from) const { return start_ >= 0 && from >= start_ && from <= (candidate_ >= 0 ? candidate_ : to_); }
    // The next of two characters at or after `k`, or the end.
    long nextOf(long k, char32_t a, char32_t b) const {
        auto first = c_.begin();
        return static_cast<long>(std::find_if(first + k, first + to_, [a, b](char32_t x) { return x == a || x == b; }) - first);
    }

    void scan(long from) {
        start_ = from;
        candidate_ = lastOther_ = -1;
        for (long k = nextOf(from, '\\', ']'); k < to_; k = nextOf(k + 1, '\\', ']')) {
            if (at32(k) == '\\') {
                ++k;
                if (k >= to_) break;
                continue;
            }
            if (k + 1 < to_ && at32(k + 1) == '(') {
                candidate_ = k;
                return;
            }
            lastOther_ = k;
        }
    }

    // The first ")" at or after `from`; the last answer holds for any start up to it.
    long parenFrom(long from) {
        if (parenStart_ >= 0 && from >= parenStart_ && from <= (paren_ >= 0 ? paren_ : to_)) return paren_;
        parenStart_ = from;
        long k = nextOf(from, ')', ')');
        paren_ = k < to_ ? k : -1;
        return paren_;
    }

    const MDChars& c_;
    long to_;
    // The last scan: where it started, the "]" with "(" behind it where it
    // stopped (or -1 at the end), and the last other "]" before that.
    long start_ = -1;
    long candidate_ = -1;
    long lastOther_ = -1;
    long parenStart_ = -1;
    long paren_ = -1;
    // A "[" after which no link can open.
    long noneAfter_ = -1;
};

// The closers of single-character emphasis ("*" and "_") ahead of an opener.
// For each marker it remembers the first closer at or after `start`, or that
// none lies in [start, pos). A scan for one marker also looks for the other
// while both stand at the same place, so text with openers of both kinds and
// no closers is read once, not once a marker. Queries come in increasing order
// and each starts just after an opener, never inside an escape, so a scan that
// began earlier reads every later position exactly as a fresh one would.
class EmphasisClosers {
public:
    EmphasisClosers(const MDChars& c, long to) : c_(c), to_(to) {}

    // The first closer of `marker` at or after `from`, or -1.
    long find(char32_t marker, long from) {
        Memo& s = memo(marker);
        bool covers = s.start >= 0 && from >= s.start && from <= (s.found >= 0 ? s.found : s.pos);
        if (!covers) s = {from, from, -1};
        if (s.found >= 0) return s.found;
        if (s.pos >= to_) return -1;
        char32_t otherMarker = marker == '*' ? '_' : '*';
        Memo& o = memo(otherMarker);
        bool stale = o.start < 0 || (o.found >= 0 ? o.found < from : o.pos < from);
        if (stale && s.pos == from) o = {from, from, -1};
        bool both = o.found < 0 && o.pos == s.pos;
        for (long k = s.pos; k < to_; ++k) {
            k = both ? nextOf(k, marker, otherMarker) : nextOf(k, marker, marker);
            if (k >= to_) break;
            char32_t x = at(k);
            if (x == '\\') {
                ++k;
                continue;
            }
            if (!closes(k, x)) continue;
            if (x == marker) {
                s.found = s.pos = k;
                if (both) o.pos = k + 1;
                return k;
            }
            o.found = k;
            both = false;
        }
        s.pos = to_;
        if (both) o.pos = to_;
        return -1;
    }

    // Whether `marker` is known to close nowhere ahead: every later opener of it is literal.
    bool exhausted(char32_t marker) const {
        const Memo& s = marker == '*' ? star_ : underscore_;
        return s.start >= 0 && s.found < 0 && s.pos >= to_;
    }

private:
    struct Memo {
        long start = -1;
        long pos = -1;
        long found = -1;
    };

    Memo& memo(char32_t marker) { return marker == '*' ? star_ : underscore_; }
    char32_t at(long i) const { return c_[static_cast<std::size_t>(i)]; }
    // The next backslash or marker at or after `k`, or the end.
    long nextOf(long k, char32_t a, char32_t b) const {
        auto first = c_.begin();
        return static_cast<long>(
            std::find_if(first + k, first + to_, [a, b](char32_t x) { return x == '\\' || x == a || x == b; }) - first);
    }
    // Whether the marker at `k` may close: not after a space, and "_" not before a letter or digit.
    bool closes(long k, char32_t marker) const {
        if (k == 0 || at(k - 1) == ' ' || at(k - 1) == '\t') return false;
        return !(marker == '_' && k + 1 < static_cast<long>(c_.size()) && mdIsLetterOrNumber(at(k + 1)));
    }

    const MDChars& c_;
    long to_;
    Memo star_, underscore_;
};

// Where the run of stars through a position ends. Bold nested over one long
// run of stars asks at every level; the answer holds for any position in the
// run, so the run is read once, not once a level.
class StarRun {
public:
    explicit StarRun(const MDChars& c) : c_(c) {}

    // The first position at or after `k` that holds no star, or the end of the text.
    long endFrom(long k) {
        if (k < start_ || k >= end_) {
            start_ = end_ = k;
            while (end_ < static_cast<long>(c_.size()) && c_[static_cast<std::size_t>(end_)] == '*') ++end_;
        }
        return end_;
    }

private:
    const MDChars& c_;
    long start_ = 0;
    long end_ = 0;
};

// Appends the rendering of c[from..<to] to `out`. Nested spans go straight
// into the same string: appending their pieces there joins runs as appending
// a string of their own would.
void inlineInto(platform::AttributedString& out, const MDChars& c, long from, long to, const MDStyle& st, double size, bool bold,
                bool italic, int depth, StarRun& stars) {
    from = std::max(from, 0L);
    to = std::min(to, static_cast<long>(c.size()));
    if (from >= to) return;

    // Literal text waiting for the next styled piece: the characters
    // [spanFrom, spanTo) of the source, after `pending`, which holds what did
    // not come in one piece (text around an escape). Most literal text is one
    // stretch of the source and is never copied on its way to `out`.
    std::string pending;
    long spanFrom = -1, spanTo = -1;
    auto take = [&](long a, long b) {
        if (a == spanTo) {
            spanTo = b;
            return;
        }
        if (spanFrom >= 0) c.appendTo(pending, static_cast<std::size_t>(spanFrom), static_cast<std::size_t>(spanTo));
        spanFrom = a;
        spanTo = b;
    };
    const platform::TextAttributes* plain = nullptr;
    auto flush = [&] {
        if (pending.empty() && spanFrom < 0) return;
        if (!plain) plain = &st.attrs(size, bold, italic);
        if (pending.empty()) {
            out.append(c.view(static_cast<std::size_t>(spanFrom), static_cast<std::size_t>(spanTo)), *plain);
        } else {
            if (spanFrom >= 0) c.appendTo(pending, static_cast<std::size_t>(spanFrom), static_cast<std::size_t>(spanTo));
            out.append(pending, *plain);
            pending.clear();
        }
        spanFrom = spanTo = -1;
    };
    auto at = [&](long i) { return c[static_cast<std::size_t>(i)]; };

    LinkSpans links(c, to);
    EmphasisClosers emphasis(c, to);
    // Whether the character at `k` is plain text: it starts nothing, or it is a
    // single "*" or a "_" whose closers are known to be nowhere ahead, or a
    // "[" known to open no link.
    auto plainAt = [&](long k) {
        char32_t x = at(k);
        if (!startsMarkup(x)) return true;
        if (x == '*') return emphasis.exhausted('*') && !(k + 1 < to && at(k + 1) == '*');
        if (x == '[') return links.literal(k);
        return x == '_' && emphasis.exhausted('_');
    };

    long i = from;
    while (i < to) {
        char32_t ch = at(i);
        if (plainAt(i)) {
            // A stretch of plain characters is taken at once.
            long j = i + 1;
            while (j < to && plainAt(j)) ++j;
            take(i, j);
            i = j;
            continue;
        }
        if (ch == '\\' && i + 1 < to && isEscapable(at(i + 1))) {
            take(i + 1, i + 2);
            i += 2;
            continue;
        }
        if (ch == '`') {
            // In a run of backticks every one but the last meets a backtick
            // at once and stays literal: the run is taken whole.
            if (i + 1 < to && at(i + 1) == '`') {
                long last = i + 1;
                while (last + 1 < to && at(last + 1) == '`') ++last;
                take(i, last);
                i = last;
            }
            long j = i + 1;
            while (j < to && at(j) != '`') ++j;
            if (j < to && j > i + 1) {
                flush();
                out.append(mdUtf8(c, i + 1, j), st.codeAttrs(size));
                i = j + 1;
            } else {
                take(i, i + 1);
                ++i;
            }
            continue;
        }
        if (ch == '*' && i + 1 < to && at(i + 1) == '*') {
            if (depth >= 6) {
                // Too deep to open anything: the whole run of stars is literal.
                long end = std::min(stars.endFrom(i), to);
                take(i, end);
                i = end;
                continue;
            }
            long j = -1;
            for (long k = i + 2; k + 1 < to; ++k) {
                if (at(k) == '\\') {
                    ++k;
                    continue;
                }
                if (at(k) == '*' && at(k + 1) == '*') {
                    j = k;
                    break;
                }
            }
            // A closing run of three or more stars closes the bold with its
            // last two, so "***x***" is bold and italic together.
            if (j >= 0) j = std::min(stars.endFrom(j), to) - 2;
            if (j > i + 2) {
                flush();
                inlineInto(out, c, i + 2, j, st, size, true, italic, depth + 1, stars);
                i = j + 2;
            } else {
                take(i, i + 2);
                i += 2;
            }
            continue;
        }
        if (ch == '*' || ch == '_') {
            bool literal = i + 1 >= to || at(i + 1) == ' ' || at(i + 1) == '\t' || at(i + 1) == ch ||
                           (ch == '_' && i > 0 && mdIsLetterOrNumber(at(i - 1)));
            if (!literal && depth < 6) {
                long j = emphasis.find(ch, i + 1);
                if (j > i + 1) {
                    flush();
                    inlineInto(out, c, i + 1, j, st, size, bold, true, depth + 1, stars);
                    i = j + 1;
                    continue;
                }
            }
            take(i, i + 1);
            ++i;
            continue;
        }
        if (ch == '[') {
            auto [r, p] = links.at(i);
            if (p >= 0) {
                flush();
                std::size_t labelStart = out.length();
                inlineInto(out, c, i + 1, r, st, size, bold, italic, std::min(depth + 1, 5), stars);
                auto url = mdSafeURL(mdUtf8(c, r + 2, p));
                if (url && out.length() > labelStart) {
                    platform::TextAttributes linked;
                    // The plain body font: the style's regular, upright font.
                    linked.font = st.attrs(size, false, false).font;
                    linked.foreground = st.ink;
                    linked.link = *url;
                    out.setAttributes({labelStart, out.length() - labelStart}, linked);
                }
                i = p + 1;
                continue;
            }
            take(i, i + 1);
            ++i;
            continue;
        }
        // A backslash that escapes nothing is plain text, with what follows it.
        long j = i + 1;
        while (j < to && !startsMarkup(at(j))) ++j;
        take(i, j);
        i = j;
    }
    flush();
}

} // namespace

platform::AttributedString mdInline(const MDChars& c, long from, long to, const MDStyle& st, double size, bool bold, bool italic,
                                    int depth) {
    platform::AttributedString out;
    mdInlineAppend(out, c, from, to, st, size, bold, italic, depth);
    return out;
}

void mdInlineAppend(platform::AttributedString& out, const MDChars& c, long from, long to, const MDStyle& st, double size,
                    bool bold, bool italic, int depth) {
    StarRun stars(c);
    inlineInto(out, c, from, to, st, size, bold, italic, depth, stars);
}

} // namespace notch
