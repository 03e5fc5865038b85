/*
 * Checks how recognised lines are put in order and then joined into one capped text. Boxes are
 * fractions of the page with y growing upwards, so the ordering tests expect horizontal bands
 * counted down from 1.0, and the left edge deciding within a band. The joining tests run a table
 * of cases through one body that compares the text and the truncation flag. Observations are built
 * by hand, so no picture or recogniser is involved.
 */
#include "tools/screen-ocr/ReadingOrder.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

// A line whose top edge is `top` (y grows upwards) and whose left edge is `left`.
Observation line(std::string text, double top, double left = 0.1, double height = 0.05) {
    // The box holds its lower edge, so top 0.80 with height 0.05 is stored as y 0.75.
    return Observation{{left, top - height, 0.3, height}, {std::move(text)}};
}

// An observation without candidates becomes an empty string instead of being dropped, so positions
// still match the input.
std::vector<std::string> texts(const std::vector<Observation>& observations) {
    std::vector<std::string> out;
    for (const auto& o : observations) out.push_back(o.candidates.empty() ? "" : o.candidates.front());
    return out;
}

TEST(ReadingOrder, StripsTopDownThenLeftToRight) {
    // Tops 0.80 and 0.79 share a strip (band height 0.03); 0.50 lies below.
    std::vector<Observation> input = {line("below", 0.50, 0.0, 0.05), line("right", 0.80, 0.6, 0.05),
                                      line("left", 0.79, 0.1, 0.05)};
    EXPECT_EQ(texts(inReadingOrder(input)), (std::vector<std::string>{"left", "right", "below"}));
}

// The line "top" is last in the input and furthest right, yet comes out first, because the strip
// outranks the left edge.
TEST(ReadingOrder, SameStripAndLeftEdgeKeepInputOrder) {
    std::vector<Observation> input = {line("first", 0.8, 0.2), line("second", 0.8, 0.2), line("top", 1.0, 0.9)};
    EXPECT_EQ(texts(inReadingOrder(input)), (std::vector<std::string>{"top", "first", "second"}));
}

TEST(ReadingOrder, BandHeightIsSixTenthsOfTheUpperMedian) {
    // Heights 0.01 to 0.04: the median is 0.03 (index 2), the band 0.018. Tops 0.98
    // and 0.9641 both lie in band 1, so the left box comes first.
    std::vector<Observation> input = {line("a", 0.98, 0.5, 0.02), line("d", 0.4, 0.1, 0.04), line("b", 0.9641, 0.1, 0.01),
                                      line("c", 0.5, 0.1, 0.03)};
    // The lower median, 0.02, would make bands of 0.012 and part the two: 0.02 / 0.012 falls in
    // band 1 and 0.0359 / 0.012 in band 2, putting "a" before "b".
    EXPECT_EQ(texts(inReadingOrder(input)), (std::vector<std::string>{"b", "a", "c", "d"}));
}

TEST(ReadingOrder, BandNeverThinnerThanSixThousandths) {
    // Heights of 0.005 would give bands of 0.003, putting the top 0.9945 below 0.9975;
    // with the floor of 0.006 both lie in band 0 and the left one comes first.
    std::vector<Observation> tiny = {line("right", 0.9975, 0.5, 0.005), line("left", 0.9945, 0.1, 0.005)};
    EXPECT_EQ(texts(inReadingOrder(tiny)), (std::vector<std::string>{"left", "right"}));
}

TEST(ReadingOrder, EmptyInputGivesEmptyOutput) { EXPECT_TRUE(inReadingOrder({}).empty()); }

struct AssembleCase {
    // Ends up in the test's name, so it must be unique and keep to letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> lines;
    // Counted in graphemes, with the newline between two lines included.
    std::int64_t cap;
    bool startedTruncated;
    std::string text;
    bool truncated;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AssembleCase.
void PrintTo(const AssembleCase& c, std::ostream* out) { *out << c.name; }

class Assemble : public ::testing::TestWithParam<AssembleCase> {};

TEST_P(Assemble, JoinsBestReadingsUnderTheCap) {
    const auto& c = GetParam();
    std::vector<Observation> observations;
    // Steps of 0.1 exceed the line height of 0.05, so the table's order is also the reading order.
    double top = 0.95;
    for (const auto& text : c.lines) {
        observations.push_back(line(text, top));
        top -= 0.1;
    }
    Assembly result = assemble(observations, c.cap, c.startedTruncated);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.truncated, c.truncated);
}

// In second_line_cut_to_room, "abcdef" and the newline use 7 of 10, leaving room for "ghi". When
// the first line fills the cap, no newline is left dangling.
INSTANTIATE_TEST_SUITE_P(
    Cases, Assemble,
    ::testing::Values(AssembleCase{"nothing", {}, 100, false, "", false},
                      AssembleCase{"nothing_started_truncated", {}, 100, true, "", true},
                      AssembleCase{"blank_line_takes_no_separator", {"one", " \n\t ", "two"}, 100, false, "one\ntwo", false},
                      AssembleCase{"lines_are_trimmed", {"  one \n", "two\n"}, 100, false, "one\ntwo", false},
                      AssembleCase{"second_line_cut_to_room", {"abcdef", "ghijk"}, 10, false, "abcdef\nghi", true},
                      AssembleCase{"cap_filled_by_first_line", {"abcdef", "g"}, 6, false, "abcdef", true},
                      AssembleCase{"exact_fit_is_not_truncated", {"abc", "de"}, 6, false, "abc\nde", false},
                      AssembleCase{"graphemes_not_bytes", {"ação 👍🏽x"}, 6, false, "ação 👍🏽", true},
                      AssembleCase{"started_truncated_stays", {"abc"}, 100, true, "abc", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The observation without candidates lies above the other, so a separator added for it would show
// up before "kept".
TEST(Assemble, SkipsObservationsWithoutCandidates) {
    std::vector<Observation> observations = {Observation{{0.1, 0.8, 0.3, 0.05}, {}}, line("kept", 0.5)};
    EXPECT_EQ(assemble(observations, 100, false).text, "kept");
}

} // namespace
} // namespace tools
