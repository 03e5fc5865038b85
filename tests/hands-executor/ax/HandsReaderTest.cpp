/*
 * Reads elements of a described desktop through HandsReader and checks how the result of a read
 * becomes an answer plus the reader's flags timedOut, unanswered and cut. The tests share one
 * path: windowWith builds the desktop from JSON around a manual clock, named looks an element up
 * by its id, and a reader with a time-out and an optional deadline reads it. The typed reads and
 * frame are then checked for turning a value of the wrong kind into no value. At the end
 * handsUnanswered turns the same flags into the failure's wording.
 */
#include "hands-executor/ax/HandsReader.h"

#include "tests/hands-executor/ax/AxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace hands;
using platform::desktop::AXError::cannotComplete;
using vesk::test::named;

// One row: the accessibility result code given to the read, and what the answer and the reader's
// flags must then show. The name becomes the suffix of the generated test's name.
struct CodeCase {
    const char* name;
    int result;
    bool hasValue;
    bool answered;
    bool timedOut;
    bool unanswered;
};

class HandsReaderResult : public ::testing::TestWithParam<CodeCase> {};

TEST_P(HandsReaderResult, MapsEachResultToAnswerAndFlags) {
    const CodeCase& c = GetParam();
    platform::ManualClock clock;
    // Code 0 forces no result, so the read finds the title "Go". Any other code is forced for
    // AXTitle alone, for example {"AXTitle": -25212}.
    std::string results = c.result == 0 ? "{}" : "{\"AXTitle\": " + std::to_string(c.result) + "}";
    auto desktop =
        vesk::test::windowWith(R"([{"id": "t", "role": "AXButton", "title": "Go", "readResults": )" + results + "}]", clock);
    HandsReader reader(*desktop, handsMessagingTimeout, std::nullopt);
    auto answer = reader.read(named(*desktop, 9, "t"), "AXTitle");
    EXPECT_EQ(answer.value.has_value(), c.hasValue);
    EXPECT_EQ(answer.answered, c.answered);
    EXPECT_EQ(reader.timedOut, c.timedOut);
    EXPECT_EQ(reader.unanswered, c.unanswered);
    EXPECT_FALSE(reader.cut);
    // No deadline was given, so cut stays false and answeredAll depends on unanswered alone.
    EXPECT_EQ(reader.answeredAll(), !c.unanswered);
}

// The rows fall into three groups. 0, -25212 and -25205 count as answered, the last two without a
// value. -25204 is unanswered and also a time-out. The remaining codes are unanswered but no
// time-out.
INSTANTIATE_TEST_SUITE_P(Codes, HandsReaderResult,
                         ::testing::Values(CodeCase{"Success", 0, true, true, false, false},
                                           CodeCase{"NoValue", -25212, false, true, false, false},
                                           CodeCase{"Unsupported", -25205, false, true, false, false},
                                           CodeCase{"CannotComplete", -25204, false, false, true, true},
                                           CodeCase{"InvalidElement", -25202, false, false, false, true},
                                           CodeCase{"Failure", -25200, false, false, false, true},
                                           CodeCase{"ApiDisabled", -25211, false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The element answers after 0.3 s, so whether a read succeeds shows which time-out was in force.
TEST(HandsReader, SetsItsTimeoutOnTheElementBeforeEveryRead) {
    platform::ManualClock clock;
    auto desktop = vesk::test::windowWith(R"([{"id": "t", "role": "AXButton", "title": "Go", "latency": 0.3}])", clock);
    auto element = named(*desktop, 9, "t");
    // With this 0.1 s left in place the first read would fail; it is answered because the reader
    // puts its own 0.5 s on the element first.
    desktop->accessibility().setMessagingTimeout(element, 0.1f);
    HandsReader patient(*desktop, 0.5f, std::nullopt);
    EXPECT_TRUE(patient.read(element, "AXTitle").answered);
    // The element still carries 0.5 s from the patient reader, which would be enough for an
    // answer. The hasty reader has to replace it, so the read gives up after 0.2 s on the clock
    // rather than 0.3 s.
    HandsReader hasty(*desktop, 0.2f, std::nullopt);
    double start = clock.uptime();
    EXPECT_FALSE(hasty.read(element, "AXTitle").answered);
    EXPECT_NEAR(clock.uptime() - start, 0.2, 1e-6);
    EXPECT_TRUE(hasty.timedOut);
}

TEST(HandsReader, AGoneElementIsUnansweredButNotATimeout) {
    platform::ManualClock clock;
    auto desktop = vesk::test::windowWith(R"([{"id": "t", "role": "AXButton"}])", clock);
    auto element = named(*desktop, 9, "t");
    // The handle was taken while the element existed and is read after it has gone, as when an
    // item disappears between a lookup and a read.
    desktop->change([&](platform::desktop::DesktopModel& model) { model.element(element.node)->gone = true; });
    HandsReader reader(*desktop, handsMessagingTimeout, std::nullopt);
    EXPECT_FALSE(reader.read(element, "AXRole").answered);
    EXPECT_TRUE(reader.unanswered);
    EXPECT_FALSE(reader.timedOut);
}

TEST(HandsReader, APassedDeadlineSendsNothingAndOnlyCuts) {
    platform::ManualClock clock(1.7e9, 100);
    // If it were asked, a silent element would use up the time-out and move the clock, which gives
    // the unchanged uptime below its meaning.
    auto desktop = vesk::test::windowWith(R"([{"id": "t", "role": "AXButton", "silent": true}])", clock);
    // The deadline lies 1 ms in the past before the first read.
    HandsReader reader(*desktop, handsMessagingTimeout, handsUptimeMs(*desktop) - 1);
    double start = clock.uptime();
    auto answer = reader.read(named(*desktop, 9, "t"), "AXTitle");
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(clock.uptime(), start); // no message went to the silent element
    EXPECT_TRUE(reader.cut);
    EXPECT_FALSE(reader.unanswered);
    EXPECT_FALSE(reader.timedOut);
    EXPECT_FALSE(reader.answeredAll());

    // A deadline equal to the present moment already counts as passed: the limit itself is
    // excluded from the time allowed.
    HandsReader exact(*desktop, handsMessagingTimeout, handsUptimeMs(*desktop));
    exact.read(named(*desktop, 9, "t"), "AXTitle");
    EXPECT_TRUE(exact.cut);
}

// A value of another kind is not converted: the number 1 in "selected" is no boolean and the
// number in "value" is no string, while the true in "focused" is read as a boolean.
TEST(HandsReader, TypedReadsKeepKindsApart) {
    platform::ManualClock clock;
    auto desktop = vesk::test::windowWith(R"([
      {"id": "number", "role": "AXCheckBox", "value": 1, "selected": 1, "focused": true},
      {"id": "secure", "role": "AXTextField", "subrole": "AXSecureTextField"},
      {"id": "plain", "role": "AXTextField", "subrole": "AXSearchField"},
      {"id": "slow", "role": "AXGroup", "readResults": {"AXChildren": -25204}, "children": [{"role": "AXButton"}]},
      {"id": "empty", "role": "AXGroup", "readResults": {"AXChildren": -25212}}])",
                                          clock);
    HandsReader reader(*desktop, handsMessagingTimeout, std::nullopt);
    auto number = named(*desktop, 9, "number");
    EXPECT_FALSE(reader.boolean(number, "AXSelected"));
    EXPECT_EQ(reader.boolean(number, "AXFocused"), true);
    EXPECT_FALSE(reader.string(number, "AXValue"));
    // The subrole decides here: both text fields have the same role, and the check box has no
    // subrole described.
    EXPECT_TRUE(reader.secure(named(*desktop, 9, "secure")));
    EXPECT_FALSE(reader.secure(named(*desktop, 9, "plain")));
    EXPECT_FALSE(reader.secure(number));

    auto slow = named(*desktop, 9, "slow");
    // children gives an empty list for a failed read too, so a caller who must tell "no children"
    // from "no answer" needs answeredChildren. The slow group does have a child, but its -25204
    // yields no list; the empty group's -25212 yields an empty one.
    EXPECT_TRUE(reader.children(slow).empty());
    EXPECT_FALSE(reader.answeredChildren(slow));
    auto empty = named(*desktop, 9, "empty");
    ASSERT_TRUE(reader.answeredChildren(empty));
    EXPECT_TRUE(reader.answeredChildren(empty)->empty());
    // The five elements described above are the window's direct children; the button inside the
    // slow group is not counted.
    EXPECT_EQ(reader.children(named(*desktop, 9, "window")).size(), 5u);
}

// One row: the position and size to store on the element, and the frame expected from them. An
// empty position or size means the attribute is not written; an empty frame means the reader must
// give none.
struct FrameCase {
    const char* name;
    std::optional<platform::desktop::AXValue> position;
    std::optional<platform::desktop::AXValue> size;
    std::optional<hands::Rect> frame;
};

class HandsReaderFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(HandsReaderFrame, NeedsAFiniteOriginAndAPositiveSize) {
    const FrameCase& c = GetParam();
    platform::ManualClock clock;
    auto desktop = vesk::test::windowWith(R"([{"id": "t", "role": "AXButton"}])", clock);
    auto element = named(*desktop, 9, "t");
    // The attributes are set on the model directly because rows need values such as NaN, which
    // JSON cannot express, or a size stored where a point belongs.
    desktop->change([&](platform::desktop::DesktopModel& model) {
        auto& attributes = model.element(element.node)->attributes;
        if (c.position) attributes.insert_or_assign("AXPosition", *c.position);
        if (c.size) attributes.insert_or_assign("AXSize", *c.size);
    });
    HandsReader reader(*desktop, handsMessagingTimeout, std::nullopt);
    EXPECT_EQ(vesk::test::numbers(reader.frame(element)), vesk::test::numbers(c.frame));
}

using platform::desktop::AXValue;
// NaN compares false with everything, so a test like "width <= 0" would let it through; the NaN
// rows hold frame to refusing it as well.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A negative origin is valid, as on a display left of or above the main one, so {-1512, -5} is
// kept. A width of 0 or a height of -1 is refused, and so are a missing attribute and one of the
// wrong kind.
INSTANTIATE_TEST_SUITE_P(
    Frames, HandsReaderFrame,
    ::testing::Values(FrameCase{"Plain", AXValue::point({10, 20}), AXValue::size({30, 40}), hands::Rect{10, 20, 30, 40}},
                      FrameCase{"NegativeOriginKept", AXValue::point({-1512, -5}), AXValue::size({30, 40}),
                                hands::Rect{-1512, -5, 30, 40}},
                      FrameCase{"ZeroWidth", AXValue::point({10, 20}), AXValue::size({0, 40}), std::nullopt},
                      FrameCase{"NegativeHeight", AXValue::point({10, 20}), AXValue::size({30, -1}), std::nullopt},
                      FrameCase{"NaNSize", AXValue::point({10, 20}), AXValue::size({nan, 40}), std::nullopt},
                      FrameCase{"NaNX", AXValue::point({nan, 20}), AXValue::size({30, 40}), std::nullopt},
                      FrameCase{"InfiniteY", AXValue::point({10, inf}), AXValue::size({30, 40}), std::nullopt},
                      FrameCase{"NoPosition", std::nullopt, AXValue::size({30, 40}), std::nullopt},
                      FrameCase{"NoSize", AXValue::point({10, 20}), std::nullopt, std::nullopt},
                      FrameCase{"PositionAsText", AXValue::string("10,20"), AXValue::size({30, 40}), std::nullopt},
                      FrameCase{"SwappedKinds", AXValue::size({10, 20}), AXValue::point({30, 40}), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandsUnanswered, OpeningFollowsTheFlags) {
    platform::ManualClock clock;
    auto desktop = vesk::test::windowWith("[]", clock);
    const std::string late = "The app did not answer in time, so its windows could not be read; look again";
    const std::string failed =
        "The app did not answer (an item went away or its read failed), so its windows could not be read; look again";
    // The flags to set by hand and the message they must lead to.
    struct Flags {
        bool timedOut, cut;
        std::string message;
    };
    for (const auto& f : {Flags{true, false, late}, Flags{false, true, late}, Flags{false, false, failed}}) {
        HandsReader reader(*desktop, handsMessagingTimeout, std::nullopt);
        // A read cut by the deadline was never sent, so it does not count as unanswered; the other
        // two rows do. Either timedOut or cut selects the "in time" wording, and with both false
        // the wording speaks of a failed read.
        reader.unanswered = !f.cut;
        reader.timedOut = f.timedOut;
        reader.cut = f.cut;
        Failure failure = handsUnanswered("its windows could not be read", reader);
        EXPECT_EQ(failure.code, "action_failed");
        EXPECT_EQ(failure.message, f.message);
        EXPECT_FALSE(failure.permission);
        EXPECT_FALSE(failure.detail);
    }
}

} // namespace
