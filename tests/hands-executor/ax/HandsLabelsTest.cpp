#include "hands-executor/ax/HandsLabels.h"

#include "tests/hands-executor/ax/AxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace hands;
using platform::desktop::AXValue;
using vesk::test::named;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const AXValue someElement = AXValue::element({9, 1});

struct TextCase {
    const char* name;
    std::optional<AXValue> value;
    std::optional<std::string> text;
    std::optional<std::string> cell;
};

class TextRules : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRules, TextAndCellText) {
    const TextCase& c = GetParam();
    EXPECT_EQ(handsText(c.value), c.text);
    EXPECT_EQ(handsCellText(c.value), c.cell);
}

INSTANTIATE_TEST_SUITE_P(Values, TextRules,
                         ::testing::Values(TextCase{"Text", AXValue::string("A"), "A", "A"},
                                           TextCase{"EmptyText", AXValue::string(""), "", std::nullopt},
                                           TextCase{"Spaces", AXValue::string("  "), "  ", "  "},
                                           TextCase{"ZeroDigit", AXValue::string("0"), "0", "0"},
                                           TextCase{"WholeNumber", AXValue::number(42), "42", "42"},
                                           TextCase{"Fraction", AXValue::number(0.5), "0.5", "0.5"},
                                           TextCase{"NumberZero", AXValue::number(0), "0", std::nullopt},
                                           TextCase{"NotANumber", AXValue::number(nan), "nan", "nan"},
                                           TextCase{"Boolean", AXValue::boolean(true), std::nullopt, std::nullopt},
                                           TextCase{"Element", someElement, std::nullopt, std::nullopt},
                                           TextCase{"List", AXValue::array({}), std::nullopt, std::nullopt},
                                           TextCase{"Url", AXValue::url("https://a.example/"), std::nullopt, std::nullopt},
                                           TextCase{"None", std::nullopt, std::nullopt, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScalarRule, KeepsBooleansNumbersAndTexts) {
    EXPECT_EQ(handsScalar(AXValue::number(1)), AXScalar::number(1));
    EXPECT_NE(handsScalar(AXValue::number(1)), AXScalar::boolean(true));
    EXPECT_EQ(handsScalar(AXValue::boolean(true)), AXScalar::boolean(true));
    EXPECT_EQ(handsScalar(AXValue::string("x")), AXScalar::string("x"));
    EXPECT_EQ(handsScalar(AXValue::string("")), AXScalar::string(""));
    EXPECT_FALSE(handsScalar(AXValue::number(nan)));
    EXPECT_FALSE(handsScalar(AXValue::number(std::numeric_limits<double>::infinity())));
    EXPECT_FALSE(handsScalar(someElement));
    EXPECT_FALSE(handsScalar(AXValue::point({1, 2})));
    EXPECT_FALSE(handsScalar(std::nullopt));
}

struct LabelCase {
    const char* name;
    const char* children; // the window's children; the element labelled is "t"
    const char* role;
    const char* label;
};

class LabelRules : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelRules, FirstNonEmptySourceWins) {
    const LabelCase& c = GetParam();
    platform::ManualClock clock;
    auto desktop = vesk::test::windowWith(c.children, clock);
    HandsReader reader(*desktop, handsMessagingTimeout, std::nullopt);
    EXPECT_EQ(handsLabel(reader, named(*desktop, 9, "t"), c.role), c.label);
    EXPECT_TRUE(reader.answeredAll()); // later sources are not read once one gives a text
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelRules,
    ::testing::Values(
        LabelCase{"Title", R"([{"id": "t", "role": "AXButton", "title": "Save", "description": "Store"}])", "AXButton", "Save"},
        LabelCase{"EmptyTitleFallsToDescription",
                  R"([{"id": "t", "role": "AXButton", "title": "", "description": "Store", "readResults": {"AXLabel": -25204}}])",
                  "AXButton", "Store"},
        LabelCase{"SpacesAreALabel", R"([{"id": "t", "role": "AXButton", "title": "   "}])", "AXButton", "   "},
        LabelCase{"NumericTitle", R"([{"id": "t", "role": "AXButton", "title": 42}])", "AXButton", "42"},
        LabelCase{"BooleanTitleIsSkipped", R"([{"id": "t", "role": "AXButton", "title": true, "description": "D"}])", "AXButton",
                  "D"},
        LabelCase{"LabelAttribute", R"([{"id": "t", "role": "AXButton", "label": "L", "placeholder": "P"}])", "AXButton", "L"},
        LabelCase{"Placeholder", R"([{"id": "t", "role": "AXTextField", "placeholder": "Search", "help": "H"}])", "AXTextField",
                  "Search"},
        LabelCase{"Help", R"([{"id": "t", "role": "AXButton", "help": "Opens the thing"}])", "AXButton", "Opens the thing"},
        LabelCase{"TitleElement",
                  R"([{"id": "name", "role": "AXStaticText", "value": "Name"},
                      {"id": "t", "role": "AXTextField", "value": "typed", "attributes": {"AXTitleUIElement": {"element": "name"}}}])",
                  "AXTextField", "Name"},
        LabelCase{"SecureTitleElementIsNeverRead",
                  R"([{"id": "pw", "role": "AXTextField", "subrole": "AXSecureTextField", "value": "hunter2"},
                      {"id": "t", "role": "AXTextField", "attributes": {"AXTitleUIElement": {"element": "pw"}}}])",
                  "AXTextField", ""},
        LabelCase{"StaticTextUsesItsValue", R"([{"id": "t", "role": "AXStaticText", "value": "Hello"}])", "AXStaticText",
                  "Hello"},
        LabelCase{"TextFieldValueIsNoLabel", R"([{"id": "t", "role": "AXTextField", "value": "Hello"}])", "AXTextField", ""},
        LabelCase{"Nothing", R"([{"id": "t", "role": "AXGroup"}])", "AXGroup", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct RowCase {
    const char* name;
    const char* cells; // children of the row "t"
    const char* label;
};

class RowLabelRules : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowLabelRules, CellsJoinWithABar) {
    const RowCase& c = GetParam();
    platform::ManualClock clock;
    auto desktop = vesk::test::windowWith(std::string(R"([{"id": "t", "role": "AXRow", "children": )") + c.cells + "}]", clock);
    HandsReader reader(*desktop, handsMessagingTimeout, std::nullopt);
    auto row = named(*desktop, 9, "t");
    EXPECT_EQ(handsRowLabel(reader, reader.children(row)), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowLabelRules,
    ::testing::Values(
        RowCase{"TextZeroText",
                R"([{"role": "AXCell", "value": "A"}, {"role": "AXCell", "value": 0}, {"role": "AXCell", "value": "B"}])",
                "A | B"},
        RowCase{
            "CellChildren",
            R"([{"role": "AXCell", "children": [{"role": "AXTextField", "value": "typed"}, {"role": "AXStaticText", "value": "x"}]},
                    {"role": "AXCell", "title": "T"}])",
            "typed | x | T"},
        RowCase{"ValueBeforeTitle",
                R"([{"role": "AXCell", "value": "", "title": "T"}, {"role": "AXCell", "value": "V", "title": "W"}])", "T | V"},
        RowCase{"OnlySecure",
                R"([{"role": "AXCell", "children": [{"role": "AXTextField", "subrole": "AXSecureTextField", "value": "pw"}]}])",
                ""},
        RowCase{"SecureCellItself",
                R"([{"role": "AXTextField", "subrole": "AXSecureTextField", "value": "pw"}, {"role": "AXCell", "value": "B"}])",
                "B"},
        RowCase{"NoCells", "[]", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowLabelRules, SampleTableRows) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    HandsReader reader(*desktop, handsMessagingTimeout, std::nullopt);
    EXPECT_EQ(handsRowLabel(reader, reader.children(named(*desktop, 502, "row-alice"))), "Alice | Admin");
    EXPECT_EQ(handsRowLabel(reader, reader.children(named(*desktop, 502, "row-bob"))), "Bob | 3 | User");
}

TEST(RowLabelRules, AnUnansweredCellAddsNothingAndLeavesItsTrace) {
    platform::ManualClock clock;
    auto desktop = vesk::test::windowWith(
        R"([{"id": "t", "role": "AXRow", "children": [{"role": "AXCell", "value": "A", "silent": true}, {"role": "AXCell", "value": "B"}]}])",
        clock);
    HandsReader reader(*desktop, handsMessagingTimeout, std::nullopt);
    EXPECT_EQ(handsRowLabel(reader, reader.children(named(*desktop, 9, "t"))), "B");
    EXPECT_TRUE(reader.timedOut);
}

} // namespace
