#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/ax/Target.h"

#include "tests/hands-executor/ax/AxFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace hands;
using platform::desktop::AXValue;
using vesk::test::named;
using vesk::test::numbers;

const char* const kElements = R"([
  {"id": "password", "role": "AXTextField", "subrole": "AXSecureTextField", "title": "Password", "placeholder": "Required", "value": "hunter2"},
  {"id": "echo", "role": "AXButton", "title": "Go", "description": "Go"},
  {"id": "bare", "role": "AXGroup", "title": 3},
  {"id": "empty-field", "role": "AXTextField", "value": "", "enabled": 1},
  {"id": "half", "role": "AXSlider", "value": 0.5},
  {"id": "one", "role": "AXSlider", "value": 1, "enabled": false},
  {"id": "on", "role": "AXCheckBox", "value": true, "selected": 1},
  {"id": "pointed", "role": "AXButton", "attributes": {"AXActivationPoint": {"point": {"x": 20, "y": 20}}}},
  {"id": "edge", "role": "AXButton", "attributes": {"AXActivationPoint": {"point": {"x": 40, "y": 20}}}},
  {"id": "textual", "role": "AXButton", "attributes": {"AXActivationPoint": "20,20"}},
  {"id": "framed", "role": "AXButton", "frame": {"x": 10, "y": 10, "width": 30, "height": 20}}
])";

class ElementAttributes : public ::testing::Test {
protected:
    platform::ManualClock clock;
    std::unique_ptr<platform::desktop::Desktop> desktop = vesk::test::windowWith(kElements, clock);
    platform::desktop::Element element(const char* name) { return named(*desktop, 9, name); }
};

TEST_F(ElementAttributes, LabelsJoinStringsAndLeaveOutSecureValues) {
    EXPECT_EQ(axLabel(*desktop, element("password")), "Password \u00B7 Required");
    EXPECT_EQ(axLabel(*desktop, element("echo")), "Go \u00B7 Go");
    EXPECT_EQ(axLabel(*desktop, element("bare")), "");
    EXPECT_EQ(axLabel(*desktop, element("empty-field")), "");
    EXPECT_TRUE(axSecure(*desktop, element("password")));
    EXPECT_FALSE(axSecure(*desktop, element("empty-field")));
}

TEST_F(ElementAttributes, ScalarValuesKeepTheirKind) {
    EXPECT_FALSE(axScalarValue(*desktop, element("password")));
    EXPECT_EQ(axScalarValue(*desktop, element("empty-field")), AXScalar::string(""));
    EXPECT_EQ(axScalarValue(*desktop, element("half")), AXScalar::number(0.5));
    EXPECT_EQ(axScalarValue(*desktop, element("one")), AXScalar::number(1));
    EXPECT_EQ(axScalarValue(*desktop, element("on")), AXScalar::boolean(true));
    EXPECT_FALSE(axScalarValue(*desktop, element("echo")));
    EXPECT_EQ(AXScalar::number(1).json(), platform::Json(1));
    EXPECT_EQ(AXScalar::boolean(true).json(), platform::Json(true));
}

TEST_F(ElementAttributes, BooleansAndEnabled) {
    EXPECT_FALSE(axBoolean(*desktop, element("on"), "AXSelected")); // the number 1 is not a boolean
    EXPECT_TRUE(axEnabled(*desktop, element("echo")));              // missing
    EXPECT_TRUE(axEnabled(*desktop, element("empty-field")));       // a number
    EXPECT_FALSE(axEnabled(*desktop, element("one")));
}

TEST_F(ElementAttributes, ActivationPointMustLieInsideTheBounds) {
    Rect bounds{10, 10, 30, 20};
    EXPECT_EQ(numbers(axActivationPoint(*desktop, element("pointed"), bounds)), numbers(Point{20, 20}));
    EXPECT_FALSE(axActivationPoint(*desktop, element("edge"), bounds)); // on the right edge
    EXPECT_FALSE(axActivationPoint(*desktop, element("pointed"), Rect{30, 10, 30, 20}));
    EXPECT_FALSE(axActivationPoint(*desktop, element("textual"), bounds));
    EXPECT_EQ(numbers(axBounds(*desktop, element("framed"))), numbers(bounds));
    EXPECT_FALSE(axBounds(*desktop, element("echo")));
}

TEST(AXScalarEquality, SameCaseAndEquivalentPayload) {
    EXPECT_EQ(AXScalar::string("caf\u00E9"), AXScalar::string("cafe\u0301")); // canonically equivalent
    EXPECT_NE(AXScalar::string("cafe"), AXScalar::string("caf\u00E9"));
    EXPECT_NE(AXScalar::number(1), AXScalar::boolean(true));
    EXPECT_NE(AXScalar::string("1"), AXScalar::number(1));
    EXPECT_EQ(AXScalar::number(1.0), AXScalar::number(1));
    EXPECT_NE(AXScalar::boolean(false), AXScalar::boolean(true));
}

TEST(TargetRecord, DescribesAnObservedElementTheWayActWillReadItAgain) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    auto save = named(*desktop, 501, "save");
    auto bounds = axBounds(*desktop, save);
    ASSERT_TRUE(bounds);
    Target target{save,
                  *bounds,
                  axLabel(*desktop, save),
                  "AXButton",
                  axScalarValue(*desktop, save),
                  axBoolean(*desktop, save, "AXSelected"),
                  axActivationPoint(*desktop, save, *bounds)};
    EXPECT_EQ(target.label, "Save");
    EXPECT_FALSE(target.value);
    EXPECT_EQ(numbers(target.activationPoint), numbers(Point{840, 662}));
    EXPECT_EQ(axLabel(*desktop, named(*desktop, 502, "password")), "Password \u00B7 Required");
}

} // namespace
