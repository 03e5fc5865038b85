/*
 * Checks that a styled string keeps its text, its UTF-16 ranges and its byte offsets in step while
 * runs split, merge, move and shrink. The first tests compare small strings with results worked
 * out by hand. The later ones generate strings from fixed seeds and compare one operation with a
 * plainer way to the same value: a moved append with a copied one, a cut with a rebuilt prefix, a
 * look-up with a scan, one pass over many ranges with a call for each.
 */
#include "platform/text/AttributedString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {
// The colour is the one thing set here, so two results with the same colour compare equal and the
// runs that carry them can merge.
TextAttributes colored(Color c) {
    TextAttributes a;
    a.foreground = c;
    return a;
}
const std::string emoji = "\xF0\x9F\x98\x80"; // two UTF-16 units
} // namespace

TEST(AttributedString, CountsUtf16AndMergesEqualNeighbours) {
    AttributedString s;
    s.append("ab", colored(Color::white()));
    s.append(emoji, colored(Color::white()));
    s.append("\xC3\xA9", colored(Color::black()));
    // The accented letter takes two bytes but one UTF-16 unit, so the length is 5 while the text
    // holds 8 bytes.
    EXPECT_EQ(s.length(), 2u + 2u + 1u);
    ASSERT_EQ(s.runs().size(), 2u);
    // The two white appends share one run of 2 + 2 units; the black letter starts its own at unit
    // 4.
    EXPECT_EQ(s.runs()[0].range, (TextRange{0, 4}));
    EXPECT_EQ(s.runs()[1].range, (TextRange{4, 1}));
    EXPECT_EQ(s.substring({2, 2}), emoji);
    EXPECT_EQ(s.attributesAt(4).foreground, Color::black());
    // An empty append adds no run even though its colour is new, so a run of length zero does not
    // appear.
    s.append("", colored(Color::clear()));
    EXPECT_EQ(s.runs().size(), 2u);
}

TEST(AttributedString, ModifiesARangeBySplittingRunsAndMergesBack) {
    AttributedString s("hello " + emoji + " world", colored(Color::white()));
    TextRange middle{6, 2};
    s.modifyAttributes(middle, [](TextAttributes& a) { a.link = "https://example.com"; });
    ASSERT_EQ(s.runs().size(), 3u);
    EXPECT_EQ(s.substring(s.runs()[1].range), emoji);
    EXPECT_EQ(s.runs()[1].attributes.link, "https://example.com");
    // The emoji is four bytes but two units, so the last run starts at byte 10 while its UTF-16
    // location is 8.
    EXPECT_EQ(s.runs()[2].byteStart, 6u + 4u);
    // Without the link the middle run equals both neighbours again, so three runs must fold back
    // into one.
    s.modifyAttributes(middle, [](TextAttributes& a) { a.link.reset(); });
    EXPECT_EQ(s.runs().size(), 1u);
    // Ranges past the end are clipped, empty ones change nothing.
    s.modifyAttributes({100, 5}, [](TextAttributes& a) { a.kern = 1; });
    s.modifyAttributes({3, 0}, [](TextAttributes& a) { a.kern = 1; });
    EXPECT_EQ(s.runs().size(), 1u);
}

TEST(AttributedString, AppendsAnotherStringAndVisitsRunsClipped) {
    AttributedString a("one ", colored(Color::white()));
    AttributedString b("two", colored(Color::black()));
    // The mark goes on the "t" alone, so b reaches the append with two runs, and the join has to
    // shift both by the four units before them.
    b.modifyAttributes({0, 1}, [](TextAttributes& t) { t.mark("veskMarkdownCode"); });
    a.append(b);
    EXPECT_EQ(a.string(), "one two");
    std::vector<std::string> seen;
    // Units 2 to 5 are asked for, so "one " is entered halfway and the final "o" at unit 6 is left
    // out. The byte bounds given to the callback are already clipped, and they index the whole
    // string, not the run.
    a.forEachRun({2, 4}, [&](const AttributedString::Run& run) {
        seen.push_back(a.string().substr(run.byteStart, run.byteEnd - run.byteStart));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"e ", "t", "w"}));
    EXPECT_TRUE(a.attributesAt(4).has("veskMarkdownCode"));
    EXPECT_FALSE(a.attributesAt(5).has("veskMarkdownCode"));
}

TEST(AttributedString, AppendingByMoveGivesWhatAppendingACopyGives) {
    // Pieces of one, two and four bytes under a few attributes, so joins merge
    // equal runs across the seam or keep them apart, and offsets shift.
    const std::string pieces[] = {"a", "bc", "\xC3\xA9", emoji, ""};
    const Color colours[] = {Color::white(), Color::black(), Color::clear()};
    // A fixed seed repeats the same draws on each run, so a failure can be reproduced. Unsigned
    // arithmetic wraps by definition, and the shift drops the low bits, which repeat soonest in a
    // generator of this kind.
    std::uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto generated = [&] {
        AttributedString s;
        // Zero to five pieces, so empty heads and tails occur too. The order in which the two
        // arguments draw is left to the compiler; the comparison does not depend on it.
        for (std::size_t n = next() % 6; n > 0; --n) s.append(pieces[next() % 5], colored(colours[next() % 3]));
        return s;
    };
    for (int round = 0; round < 2'000; ++round) {
        AttributedString head = generated();
        AttributedString tail = generated();
        AttributedString copied = head;
        // The copy has to be appended first, because the move below empties the tail.
        copied.append(tail);
        AttributedString moved = head;
        // The amounts are drawn without looking at the tail, so a reservation too small or too
        // large must not change the result.
        moved.reserveMore(next() % 8, next() % 3);
        moved.append(std::move(tail));
        EXPECT_EQ(moved, copied);
        // The moved-from string must be truly empty, with text, length and runs agreeing, which is
        // more than a move promises by itself.
        EXPECT_TRUE(tail.empty());
        EXPECT_EQ(tail.length(), 0u);
        EXPECT_TRUE(tail.runs().empty());
    }
}

TEST(AttributedString, TruncatingGivesWhatBuildingThePrefixGives) {
    // Cuts at every piece's end and inside runs, across runs of one, two and
    // four bytes; what is appended after a cut joins as it would have.
    const std::string pieces[] = {"a", "bc", "\xC3\xA9", emoji};
    const Color colours[] = {Color::white(), Color::black()};
    std::uint32_t seed = 11;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 2'000; ++round) {
        std::vector<std::pair<std::string, Color>> parts;
        for (std::size_t n = next() % 7; n > 0; --n) parts.emplace_back(pieces[next() % 4], colours[next() % 2]);
        // Keeps from none to all of the pieces, both ends included, so a cut to nothing and a cut
        // that removes nothing are both tried.
        std::size_t keep = parts.empty() ? 0 : next() % (parts.size() + 1);
        AttributedString whole, prefix;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            whole.append(parts[k].first, colored(parts[k].second));
            if (k < keep) prefix.append(parts[k].first, colored(parts[k].second));
        }
        AttributedString cut = whole;
        // Equal neighbours merge, so a piece's end may lie inside a run: white "a" and white "bc"
        // form one run of three units, and keeping one piece cuts it at unit 1.
        cut.truncate(prefix.length());
        EXPECT_EQ(cut, prefix);
        // The extra letter shows whether the last run was left with the right end: it must join a
        // white run and start a new one after a black run.
        cut.append("x", colored(Color::white()));
        prefix.append("x", colored(Color::white()));
        EXPECT_EQ(cut, prefix);
    }
    AttributedString s("abc", colored(Color::white()));
    s.truncate(1);
    EXPECT_EQ(s, AttributedString("a", colored(Color::white())));
    // A length beyond the end leaves the string as it is.
    s.truncate(5);
    EXPECT_EQ(s.string(), "a");
    s.truncate(0);
    EXPECT_TRUE(s.empty() && s.runs().empty() && s.length() == 0);
}

TEST(AttributedString, LooksUpEveryOffsetAsAWalkOverTheRunsFindsIt) {
    // Strings of a few runs to many, so look-ups land near the end and far from it.
    const std::string pieces[] = {"a", "bc", "\xC3\xA9", emoji};
    const Color colours[] = {Color::white(), Color::black(), Color::clear()};
    std::uint32_t seed = 5;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 300; ++round) {
        AttributedString s;
        for (std::size_t n = next() % 40; n > 0; --n) s.append(pieces[next() % 4], colored(colours[next() % 3]));
        for (std::size_t location = 0; location < s.length(); ++location) {
            const AttributedString::Run* holder = nullptr;
            // Ranges are half open, so an offset on a border belongs to the run that starts there.
            for (const auto& run : s.runs())
                if (run.range.location <= location && location < run.range.end()) holder = &run;
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(s.attributesAt(location), holder->attributes);
            std::size_t units = location - holder->range.location;
            std::string_view inRun = std::string_view(s.string()).substr(holder->byteStart, holder->byteEnd - holder->byteStart);
            std::size_t bytes = 0;
            while (units > 0) {
                auto lead = static_cast<unsigned char>(inRun[bytes]);
                // The first byte of a UTF-8 character tells its width. This holds because the walk
                // starts at a run's start and steps over whole characters.
                std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                std::size_t taken = width == 4 ? 2 : 1;
                // One unit left before a four-byte character means the offset is between its
                // halves; the walk stops with a unit left over, and the byte check is skipped.
                if (taken > units) break;
                bytes += width;
                units -= taken;
            }
            // Offsets between the halves of a surrogate pair are no character's start.
            if (units == 0) {
                // In a run of "a", the emoji and "bc", unit 3 of the run is the "b", five bytes
                // in.
                EXPECT_EQ(s.byteOffset(location), holder->byteStart + bytes);
            }
        }
    }
}

// Changing many ranges in one pass gives exactly what one call a range gives,
// joins, splits and empty ranges included, over text with multi-byte characters.
TEST(AttributedString, ManyRangesAtOnceMatchOneCallEach) {
    std::uint32_t seed = 7;
    auto next = [&](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    // Multi-byte characters of one UTF-16 unit: a link never starts inside a surrogate pair.
    const std::vector<std::string> pieces = {"ab", "c", "\xE2\x82\xAC", "\xC3\xA9", "de f", " "};
    const std::vector<Color> inks = {Color::white(), Color::black(), Color::clear()};
    for (int trial = 0; trial < 300; ++trial) {
        AttributedString base;
        for (std::uint32_t k = 0, n = 1 + next(30); k < n; ++k)
            base.append(pieces[next(static_cast<std::uint32_t>(pieces.size()))], colored(inks[next(3)]));
        std::vector<TextRange> ranges;
        // Ranges come out in ascending order without overlap: each starts zero to three units
        // after the last one's end. A gap of zero makes them touch, a length of zero makes them
        // empty, and some reach or start past the end of the text.
        std::size_t at = next(3);
        while (at < base.length() + 2 && ranges.size() < 8) {
            TextRange range{at, next(6)};
            ranges.push_back(range);
            at = range.end() + next(4);
        }
        // A change that sometimes makes a piece equal to its neighbours.
        auto change = [&](TextAttributes& a, std::size_t k) {
            // Links differ by index, so touching ranges stay apart, while white ink can make a
            // piece equal to its neighbour and force a merge.
            if (k % 2 == 0)
                a.link = "https://example.com/" + std::to_string(k);
            else
                a.foreground = Color::white();
        };
        AttributedString oneByOne = base;
        for (std::size_t k = 0; k < ranges.size(); ++k)
            oneByOne.modifyAttributes(ranges[k], [&](TextAttributes& a) { change(a, k); });
        AttributedString together = base;
        // The single pass hands the change the index of the range, which must match the loop's k
        // even after empty or clipped ranges.
        together.modifyAttributes(ranges, change);
        // Shows where runs differ when a trial fails: "[0+4 b0-6 L]" is four units from 0, bytes 0
        // to 6, with a link. Colours are not printed.
        auto dump = [](const AttributedString& s) {
            std::string d;
            for (const auto& r : s.runs())
                d += "[" + std::to_string(r.range.location) + "+" + std::to_string(r.range.length) + " b" +
                     std::to_string(r.byteStart) + "-" + std::to_string(r.byteEnd) + (r.attributes.link ? " L" : "") + "]";
            return d;
        };
        ASSERT_EQ(together, oneByOne) << "trial " << trial << "\n"
                                      << dump(base) << "\n"
                                      << dump(together) << "\n"
                                      << dump(oneByOne);
    }
}
