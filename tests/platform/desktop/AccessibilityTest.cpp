/*
 * Tests the accessibility interface of a simulated desktop that is built from a JSON description.
 * Each test makes a ManualClock and a desktop on it, looks elements up by process id and
 * description id with named, sends reads, writes and actions through an Accessibility object, and
 * checks the result codes. What a message did is then read back through attributes, the window
 * server or a snapshot of the model with its list of effects. Waiting moves the manual clock, so
 * time-outs of seconds can be measured exactly and cost no real time. The state belongs to the
 * desktop, so a change made through one call is seen by the reads that follow it.
 */
#include "platform/desktop/DescriptionWriter.h"
#include "tests/platform/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::desktop;
using vesk::test::named;

// One application with one window whose elements answer in the ways a test needs.
const char* const kSlowApp = R"({
  "permissions": {"accessibility": true},
  "apps": [{"pid": 7, "name": "Slow", "frontmost": true, "windows": [{
    "number": 1, "title": "Main", "bounds": {"x": 0, "y": 0, "width": 400, "height": 300},
    "element": {"children": [
      {"id": "quick", "role": "AXButton", "title": "Quick", "frame": {"x": 10, "y": 10, "width": 50, "height": 20}},
      {"id": "late", "role": "AXButton", "title": "Late", "latency": 0.3},
      {"id": "hung", "role": "AXButton", "title": "Hung", "silent": true},
      {"id": "refusing", "role": "AXButton", "readResults": {"AXTitle": -25200, "AXHelp": -25212}},
      {"id": "removed", "role": "AXButton", "title": "Removed", "gone": true}
    ]}}]}]
})";

// Covers the three sources of a time-out in turn: one set on the element, the default, and one set
// on the system-wide element. The order matters, because the system-wide setting replaces the
// default for hung.
TEST(Accessibility, MessagesTimeOutInVirtualTimeOnTheElementsTimeout) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(kSlowApp, clock);
    auto ax = desktop->accessibility();
    Element late = named(*desktop, 7, "late");

    // The element answers after 0.3 seconds, which is within 0.5, so the read succeeds and costs
    // the latency and not the whole time-out.
    ax.setMessagingTimeout(late, 0.5f);
    double start = clock.uptime();
    auto answered = ax.copyAttribute(late, "AXTitle");
    EXPECT_EQ(answered.result, AXError::success);
    EXPECT_NEAR(clock.uptime() - start, 0.3, 1e-9);

    // Now the time-out is shorter than the latency of 0.3, so the caller gets cannotComplete after
    // 0.2 seconds.
    ax.setMessagingTimeout(late, 0.2f);
    start = clock.uptime();
    EXPECT_EQ(ax.copyAttribute(late, "AXTitle").result, AXError::cannotComplete);
    // The tolerance is wider than the 1e-9 above because the time-out is a float: 0.2f differs
    // from 0.2 by about 3e-9.
    EXPECT_NEAR(clock.uptime() - start, 0.2, 1e-6);

    // Nothing has set a time-out on hung. The values given to late belong to that element alone,
    // so the default applies here.
    Element hung = named(*desktop, 7, "hung");
    start = clock.uptime();
    EXPECT_EQ(ax.copyAttribute(hung, "AXTitle").result, AXError::cannotComplete);
    EXPECT_NEAR(clock.uptime() - start, 6.0, 1e-6); // the system's default time-out
    // A time-out on the system-wide element serves elements that have none of their own. The same
    // hung element now fails after 1 second instead of 6.
    ax.setMessagingTimeout(Element::systemWide(), 1.0f);
    start = clock.uptime();
    EXPECT_EQ(ax.performAction(hung, "AXPress"), AXError::cannotComplete);
    EXPECT_NEAR(clock.uptime() - start, 1.0, 1e-6);
}

// Both presses look the same to the caller, who gets cannotComplete after the time-out. The
// difference shows in the model alone, so a caller must not take cannotComplete to mean that
// nothing happened.
TEST(Accessibility, ATimedOutPressHappensLateOnASlowElementAndNeverOnAHungOne) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(R"({"permissions": {"accessibility": true},
      "apps": [{"pid": 3, "windows": [{"number": 1, "bounds": {"x": 0, "y": 0, "width": 100, "height": 100},
        "element": {"children": [
          {"id": "slow", "role": "AXCheckBox", "value": 0, "actions": ["AXPress"], "latency": 5},
          {"id": "hung", "role": "AXCheckBox", "value": 0, "actions": ["AXPress"], "silent": true}]}}]}]})",
                                           clock);
    auto ax = desktop->accessibility();
    for (const char* name : {"slow", "hung"}) {
        Element box = named(*desktop, 3, name);
        // 4 seconds is less than the latency of 5, so slow cannot answer in time either.
        ax.setMessagingTimeout(box, 4.0f);
        EXPECT_EQ(ax.performAction(box, "AXPress"), AXError::cannotComplete) << name;
    }
    auto model = desktop->snapshot();
    // The press reached the slow check box and toggled it from 0 to 1, although the caller was
    // told it had failed.
    EXPECT_EQ(model.element(model.elementNamed(3, "slow"))->attributes.at("AXValue"), AXValue::number(1));
    EXPECT_EQ(model.element(model.elementNamed(3, "hung"))->attributes.at("AXValue"), AXValue::number(0));
    // The press on hung leaves no effect. The one on slow is recorded with the result the caller
    // saw, not as a success.
    ASSERT_EQ(model.effects.size(), 1u);
    EXPECT_EQ(model.effects[0].element, "slow");
    EXPECT_EQ(model.effects[0].result, AXError::cannotComplete);
}

// A sliced wait sends each message once and asks between slices whether to go on; a
// wait given up fails as a time-out does, and a press on a slow element still lands
// once, as after a time-out.
TEST(Accessibility, ASlicedWaitSendsOnceAndMayBeGivenUp) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(R"({"permissions": {"accessibility": true},
      "apps": [{"pid": 3, "windows": [{"number": 1, "bounds": {"x": 0, "y": 0, "width": 100, "height": 100},
        "element": {"children": [
          {"id": "slow", "role": "AXCheckBox", "value": 0, "actions": ["AXPress"], "latency": 0.9}]}}]}]})",
                                           clock);
    Element box = named(*desktop, 3, "slow");
    int asked = 0;
    bool goOn = true;
    // This Accessibility is made directly, and not by desktop->accessibility(), to pass it a slice
    // of 0.2 seconds and the question asked between slices. The lambda holds asked and goOn by
    // reference, so the test can change the answer later.
    Accessibility ax(*desktop, {0.2, [&] {
                                    ++asked;
                                    return goOn;
                                }});
    ax.setMessagingTimeout(box, 5.0f);
    // Counts the messages that reached the application. This is how the test tells one message
    // with a sliced wait from a message sent again for each slice.
    auto messages = [&] { return desktop->read([](const DesktopModel& m) { return m.app(3)->messagesReceived; }); };

    double start = clock.uptime();
    EXPECT_EQ(ax.copyAttribute(box, "AXRole").result, AXError::success);
    EXPECT_NEAR(clock.uptime() - start, 0.9, 1e-9);
    // With a latency of 0.9 the slices end at 0.2, 0.4, 0.6 and 0.8, and the question is asked at
    // each of these. The answer comes at 0.9, inside the fifth slice, and ends the wait without
    // another question.
    EXPECT_EQ(asked, 4) << "asked after each slice but the last";
    EXPECT_EQ(messages(), 1u);

    // From here on the first question is answered with no, so a wait ends after one slice of 0.2
    // seconds, long before the time-out of 5.
    goOn = false;
    asked = 0;
    start = clock.uptime();
    EXPECT_EQ(ax.copyAttribute(box, "AXRole").result, AXError::cannotComplete);
    EXPECT_NEAR(clock.uptime() - start, 0.2, 1e-9);
    // The message had gone out before the wait was given up, so it still counts.
    EXPECT_EQ(messages(), 2u);
    EXPECT_EQ(ax.performAction(box, "AXPress"), AXError::cannotComplete);
    EXPECT_EQ(messages(), 3u);
    auto model = desktop->snapshot();
    // The test does not advance the clock after the press was given up, and the value already
    // reads 1. Giving up ends the caller's wait and does not take the press back.
    EXPECT_EQ(model.element(model.elementNamed(3, "slow"))->attributes.at("AXValue"), AXValue::number(1));
    ASSERT_EQ(model.effects.size(), 1u);
}

// Goes through the result codes a read can give, from the element's own answers to a missing
// element, a missing application and a missing permission. The permission is withdrawn last, since
// reads fail from then on.
TEST(Accessibility, ResultCodesOfReads) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(kSlowApp, clock);
    auto ax = desktop->accessibility();
    Element quick = named(*desktop, 7, "quick");
    Element refusing = named(*desktop, 7, "refusing");

    EXPECT_EQ(ax.copyAttribute(quick, "AXTitle").result, AXError::success);
    // The attribute is known but the description gives quick none, which is noValue. The made-up
    // name in the next check is attributeUnsupported instead, so the two cases can be told apart.
    EXPECT_EQ(ax.copyAttribute(quick, "AXDescription").result, AXError::noValue);
    EXPECT_EQ(ax.copyAttribute(quick, "AXSomethingElse").result, AXError::attributeUnsupported);
    // readResults in the description sets the code an attribute answers with: -25200 comes back as
    // failure, and -25212 as noValue in the next check.
    EXPECT_EQ(ax.copyAttribute(refusing, "AXTitle").result, AXError::failure);
    EXPECT_EQ(ax.copyAttribute(refusing, "AXHelp").result, AXError::noValue);
    // The reference is made by hand from the node number. This relies on the children of kSlowApp
    // being numbered in the order they are written, with removed four places after quick; a child
    // added between them breaks it.
    Element removed{7, quick.node + 4};
    EXPECT_EQ(ax.copyAttribute(removed, "AXTitle").result, AXError::invalidElement);
    EXPECT_EQ(ax.copyAttribute(Element{7, 999999}, "AXRole").result, AXError::invalidElement);
    // The description has one application, with pid 7, so an application element for pid 8 refers
    // to nothing.
    EXPECT_EQ(ax.copyAttribute(Element::application(8), "AXRole").result, AXError::invalidElement);

    // The existing ax sees the change, so the permission is looked up when a message is sent and
    // not kept from when ax was made.
    desktop->change([](DesktopModel& model) { model.permissions.accessibility = false; });
    EXPECT_EQ(ax.copyAttribute(quick, "AXTitle").result, AXError::apiDisabled);
}

// The same window is reached by several routes and must compare equal however the reference was
// obtained. Code that keeps elements and looks for them again depends on this.
TEST(Accessibility, ElementReferencesCompareByIdentity) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    auto ax = desktop->accessibility();
    auto first = ax.copyAttribute(Element::application(501), "AXFocusedWindow").value->asElement();
    auto second = ax.copyAttribute(Element::application(501), "AXMainWindow").value->asElement();
    auto listed = ax.copyAttribute(Element::application(501), "AXWindows").value->asElementList();
    // The optionals are dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(first && second && listed);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(listed->front(), *first);
    auto parent = ax.copyAttribute(named(*desktop, 501, "toolbar"), "AXParent").value->asElement();
    // Compares two optionals, so an empty parent fails the check instead of being dereferenced.
    EXPECT_EQ(parent, first);
    auto window = ax.copyAttribute(named(*desktop, 501, "bold"), "AXWindow").value->asElement();
    EXPECT_EQ(window, first);
    EXPECT_NE(named(*desktop, 501, "bold"), named(*desktop, 501, "italic"));
    auto top = ax.copyAttribute(named(*desktop, 501, "doc-window"), "AXParent").value->asElement();
    // The chain of parents ends at the application element: a top window has the application as
    // its parent and not an empty value.
    EXPECT_EQ(top, Element::application(501));
}

// Follows one choice from start to end: a press opens the menu as a child of the popup, a press on
// an entry sets the value, and the menu goes away again.
TEST(Accessibility, PopupOpensAMenuAndAnEntrySetsItsValue) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    auto ax = desktop->accessibility();
    Element popup = named(*desktop, 501, "font-popup");

    // A closed popup answers with an empty list and not with noValue, so the value can be
    // dereferenced.
    EXPECT_EQ(ax.copyAttribute(popup, "AXChildren").value->asElementList()->size(), 0u);
    ASSERT_EQ(ax.performAction(popup, "AXPress"), AXError::success);
    auto children = *ax.copyAttribute(popup, "AXChildren").value->asElementList();
    // ASSERT is used because children[0] is read next; the check of the three entries below guards
    // entries[1] in the same way.
    ASSERT_EQ(children.size(), 1u);
    Element menu = children[0];
    EXPECT_EQ(*ax.copyAttribute(menu, "AXRole").value->asString(), "AXMenu");
    EXPECT_EQ(ax.copyAttribute(popup, "AXExpanded").value->asBoolean(), true);
    auto entries = *ax.copyAttribute(menu, "AXChildren").value->asElementList();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(*ax.copyAttribute(entries[1], "AXTitle").value->asString(), "Menlo");

    ASSERT_EQ(ax.performAction(entries[1], "AXPress"), AXError::success);
    EXPECT_EQ(*ax.copyAttribute(popup, "AXValue").value->asString(), "Menlo");
    EXPECT_EQ(ax.copyAttribute(popup, "AXChildren").value->asElementList()->size(), 0u);
    // The menu element lives only while the popup is open. A reference kept from before the choice
    // is invalid afterwards, so callers have to read the menu again after each opening.
    EXPECT_EQ(ax.copyAttribute(menu, "AXRole").result, AXError::invalidElement);
}

// Three ways in which a popup departs from the normal course. The results of the presses are not
// checked here; the children and the value tell what came of them.
TEST(Accessibility, ScriptedPopupsThatAreLateNeverOpenOrDoNotTakeTheChoice) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(R"({"permissions": {"accessibility": true},
      "apps": [{"pid": 3, "windows": [{"number": 1, "bounds": {"x": 0, "y": 0, "width": 100, "height": 100},
        "element": {"children": [
          {"id": "late", "role": "AXPopUpButton", "value": "A", "options": ["A", "B"], "menuDelay": 1.2},
          {"id": "never", "role": "AXPopUpButton", "value": "A", "options": ["A", "B"], "menuOpens": false},
          {"id": "stuck", "role": "AXPopUpButton", "value": "A", "options": ["A", "B"], "choiceLands": false}]}}]}]})",
                                           clock);
    auto ax = desktop->accessibility();
    // Counts the menus of a popup: 0 while it is closed, 1 while it is open.
    auto childCount = [&](Element e) { return ax.copyAttribute(e, "AXChildren").value->asElementList()->size(); };

    Element late = named(*desktop, 3, "late");
    ax.performAction(late, "AXPress");
    // The menu is due 1.2 seconds after the press. At 1.0 it is not there yet, and the further 0.3
    // brings the clock to 1.3, past the delay.
    clock.advance(1.0);
    EXPECT_EQ(childCount(late), 0u);
    clock.advance(0.3);
    EXPECT_EQ(childCount(late), 1u);

    Element never = named(*desktop, 3, "never");
    ax.performAction(never, "AXPress");
    // Well beyond the delay of the popup above, to tell a menu that does not open from one that is
    // late.
    clock.advance(5);
    EXPECT_EQ(childCount(never), 0u);

    Element stuck = named(*desktop, 3, "stuck");
    ax.performAction(stuck, "AXPress");
    Element menu = ax.copyAttribute(stuck, "AXChildren").value->asElementList()->at(0);
    Element b = ax.copyAttribute(menu, "AXChildren").value->asElementList()->at(1);
    // Pressing B would normally make it the value. With choiceLands false the value stays A, so a
    // caller has to read the value back to know whether a choice took.
    ax.performAction(b, "AXPress");
    EXPECT_EQ(*ax.copyAttribute(stuck, "AXValue").value->asString(), "A");

    ax.performAction(stuck, "AXPress");
    // The menu is read again after the second press, since an element from the earlier opening may
    // no longer be valid.
    menu = ax.copyAttribute(stuck, "AXChildren").value->asElementList()->at(0);
    // AXCancel is sent to the menu and not to the popup. It closes the menu without a choice.
    EXPECT_EQ(ax.performAction(menu, "AXCancel"), AXError::success);
    EXPECT_EQ(childCount(stuck), 0u);
}

// A press on a check box depends on its present value, while a press on a radio button sets it and
// clears the other one.
TEST(Accessibility, CheckboxesToggleAndRadioButtonsSelectOne) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    auto ax = desktop->accessibility();
    Element bold = named(*desktop, 501, "bold");
    ax.performAction(bold, "AXPress");
    EXPECT_EQ(ax.copyAttribute(bold, "AXValue").value, AXValue::number(1));
    // The second press brings the value back to 0, which shows a toggle and not a press that just
    // sets 1.
    ax.performAction(bold, "AXPress");
    EXPECT_EQ(ax.copyAttribute(bold, "AXValue").value, AXValue::number(0));

    ax.performAction(named(*desktop, 501, "align-right"), "AXPress");
    // The test writes nothing to align-left; it is cleared as a consequence of pressing
    // align-right.
    EXPECT_EQ(ax.copyAttribute(named(*desktop, 501, "align-left"), "AXValue").value, AXValue::number(0));
    EXPECT_EQ(ax.copyAttribute(named(*desktop, 501, "align-right"), "AXValue").value, AXValue::number(1));

    // An element without the action refuses it at once with a code of its own, distinct from the
    // cannotComplete of an element that does not answer.
    EXPECT_EQ(ax.performAction(named(*desktop, 501, "status"), "AXPress"), AXError::actionUnsupported);
}

// A write can be refused for three reasons with three codes: the wrong kind of value, an attribute
// that cannot be set, and an unknown attribute. Writes that succeed may show up elsewhere, as
// focus does on the application and position in the window server.
TEST(Accessibility, AttributeWritesFollowSettabilityAndKind) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    auto ax = desktop->accessibility();
    Element address = named(*desktop, 502, "address");
    EXPECT_EQ(ax.setAttribute(address, "AXValue", AXValue::string("https://example.org/")), AXError::success);
    EXPECT_EQ(*ax.copyAttribute(address, "AXValue").value->asString(), "https://example.org/");
    // The value of this field is a string, so a number is refused and not converted.
    EXPECT_EQ(ax.setAttribute(address, "AXValue", AXValue::number(3)), AXError::illegalArgument);
    // The title exists but is not settable, which gives failure. An attribute name that is unknown
    // gives attributeUnsupported in the next check.
    EXPECT_EQ(ax.setAttribute(named(*desktop, 502, "sign-in"), "AXTitle", AXValue::string("x")), AXError::failure);
    EXPECT_EQ(ax.setAttribute(named(*desktop, 502, "sign-in"), "AXBogus", AXValue::string("x")), AXError::attributeUnsupported);

    Element row = named(*desktop, 502, "row-bob");
    EXPECT_EQ(ax.setAttribute(row, "AXSelected", AXValue::boolean(true)), AXError::success);
    EXPECT_EQ(ax.copyAttribute(row, "AXSelected").value, AXValue::boolean(true));

    EXPECT_EQ(ax.setAttribute(address, "AXFocused", AXValue::boolean(true)), AXError::success);
    // The focus was written on the element and is read from its application, so the two have to be
    // kept in step.
    EXPECT_EQ(ax.copyAttribute(Element::application(502), "AXFocusedUIElement").value->asElement(), address);

    Element window = named(*desktop, 501, "doc-window");
    EXPECT_EQ(ax.setAttribute(window, "AXPosition", AXValue::point({50, 60})), AXError::success);
    // The move reaches the window server's record of window 101. The position changes to 50, 60
    // and the size stays 800 by 600.
    EXPECT_EQ(desktop->windowServer().window(101)->bounds, (Rect{50, 60, 800, 600}));

    auto effects = desktop->snapshot().effects;
    // Later writes add effects of their own, so the test asks for at least the two it looks at.
    ASSERT_GE(effects.size(), 2u);
    EXPECT_EQ(effects[0].effect, "set AXValue");
    EXPECT_EQ(effects[0].element, "address");
    // A refused write is recorded too, with its result, and in the order of the calls. Code that
    // counts effects must therefore look at the result as well.
    EXPECT_EQ(effects[1].result, AXError::illegalArgument);
}

// Two cases in which the element ends up with something other than what was asked for. The value
// has to be read back to see it.
TEST(Accessibility, SlidersClampToTheirRangeAndInertElementsChangeNothing) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(R"({"permissions": {"accessibility": true},
      "apps": [{"pid": 3, "windows": [{"number": 1, "bounds": {"x": 0, "y": 0, "width": 100, "height": 100},
        "element": {"children": [
          {"id": "volume", "role": "AXSlider", "value": 0.2, "attributes": {"AXMinValue": 0, "AXMaxValue": 1}},
          {"id": "frozen", "role": "AXCheckBox", "value": 0, "actions": ["AXPress"], "inert": true}]}}]}]})",
                                           clock);
    auto ax = desktop->accessibility();
    Element volume = named(*desktop, 3, "volume");
    ax.setAttribute(volume, "AXValue", AXValue::number(0.5));
    EXPECT_EQ(ax.copyAttribute(volume, "AXValue").value, AXValue::number(0.5));
    // 7 lies above AXMaxValue, which is 1, so the slider takes 1. The write of 0.5 before it lies
    // within 0 to 1 and is kept as it is.
    ax.setAttribute(volume, "AXValue", AXValue::number(7));
    EXPECT_EQ(ax.copyAttribute(volume, "AXValue").value, AXValue::number(1));
    Element frozen = named(*desktop, 3, "frozen");
    // An inert element reports success and does nothing, so success alone is no proof that a press
    // had an effect.
    EXPECT_EQ(ax.performAction(frozen, "AXPress"), AXError::success);
    EXPECT_EQ(ax.copyAttribute(frozen, "AXValue").value, AXValue::number(0));
}

// The answer is a pair of a result code and an optional element. The starting element sets the
// scope: the system-wide one searches across applications, an application element searches that
// application's windows.
TEST(Accessibility, ElementAtPositionFindsTheDeepestElementOfTheTopWindow) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    auto ax = desktop->accessibility();
    // TextEdit's window lies over Safari's where they overlap.
    auto hit = ax.elementAtPosition(Element::systemWide(), {335, 120});
    EXPECT_EQ(hit.first, AXError::success);
    EXPECT_EQ(hit.second, named(*desktop, 501, "bold"));
    hit = ax.elementAtPosition(Element::systemWide(), {1000, 700});
    EXPECT_EQ(hit.second, named(*desktop, 502, "page"));
    // The question goes to application 502 by name, so windows of other applications play no part
    // in the answer.
    hit = ax.elementAtPosition(Element::application(502), {360, 415});
    EXPECT_EQ(hit.second, named(*desktop, 502, "password"));
    // No window lies at this point. The code is noValue and the element is empty, so the code
    // should be looked at before the element is used.
    hit = ax.elementAtPosition(Element::systemWide(), {1400, 900});
    EXPECT_EQ(hit.first, AXError::noValue);
    EXPECT_FALSE(hit.second);
    EXPECT_EQ(ax.pid(named(*desktop, 502, "password")).second, 502);
}

// A hit test has to ask the application that owns the window under the point, so it can time out
// just as a read does.
TEST(Accessibility, AHitTestOverAHungApplicationTimesOut) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(R"({"permissions": {"accessibility": true},
      "apps": [{"pid": 3, "silent": true, "windows": [{"number": 1, "bounds": {"x": 0, "y": 0, "width": 100, "height": 100}}]}]})",
                                           clock);
    auto ax = desktop->accessibility();
    // The question is put to the system-wide element, so that is where its time-out is set.
    ax.setMessagingTimeout(Element::systemWide(), 0.2f);
    double start = clock.uptime();
    EXPECT_EQ(ax.elementAtPosition(Element::systemWide(), {50, 50}).first, AXError::cannotComplete);
    EXPECT_NEAR(clock.uptime() - start, 0.2, 1e-6);
    // x = 150 lies outside the window, which is 100 wide. No application has to be asked, and the
    // answer is noValue in spite of the hung one.
    EXPECT_EQ(ax.elementAtPosition(Element::systemWide(), {150, 50}).first, AXError::noValue); // nobody to ask
}

// With treeNeedsWake the window exists from the start but shows no children until
// AXEnhancedUserInterface is set on the application. The empty list is a success, so a caller
// can't tell it from a window that really is empty.
TEST(Accessibility, ABrowserThatBuildsItsTreeWhenAskedShowsItAfterTheWake) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(R"({"permissions": {"accessibility": true},
      "apps": [{"pid": 3, "treeNeedsWake": true, "windows": [{"number": 1, "bounds": {"x": 0, "y": 0, "width": 100, "height": 100},
        "element": {"id": "w", "children": [{"role": "AXWebArea", "url": "https://example.com/"}]}}]}]})",
                                           clock);
    auto ax = desktop->accessibility();
    Element window = named(*desktop, 3, "w");
    EXPECT_TRUE(ax.copyAttribute(window, "AXChildren").value->asElementList()->empty());
    EXPECT_EQ(ax.setAttribute(Element::application(3), "AXEnhancedUserInterface", AXValue::boolean(true)), AXError::success);
    // The window element obtained before the wake is still valid and now lists the web area.
    EXPECT_EQ(ax.copyAttribute(window, "AXChildren").value->asElementList()->size(), 1u);
}

// Without an answer in the description a request is refused. With the answer "granted", trust
// still begins as false and is given by the request itself.
TEST(Accessibility, TrustIsGrantedOnlyByThePersonsAnswer) {
    platform::ManualClock clock;
    auto refusing = vesk::test::desktopFrom("{}", clock);
    EXPECT_FALSE(refusing->accessibility().requestTrust());
    auto granting = vesk::test::desktopFrom(R"({"permissions": {"answers": {"accessibility": "granted"}}})", clock);
    EXPECT_FALSE(granting->accessibility().isProcessTrusted());
    EXPECT_TRUE(granting->accessibility().requestTrust());
    // Each line gets a new Accessibility from the desktop, so the grant is kept in the desktop and
    // outlives the object that asked for it.
    EXPECT_TRUE(granting->accessibility().isProcessTrusted());
}

} // namespace

// childRefs lists an element under a further parent. Here shared stands under both window and
// outer, and inner lists outer, its own parent, which makes a cycle. Code that walks the children
// must not assume a tree.
TEST(Accessibility, AnElementListedUnderASecondParentKeepsItsOwn) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(R"({
      "permissions": {"accessibility": true},
      "apps": [{"pid": 7, "name": "Loops", "windows": [{
        "number": 1, "bounds": {"x": 0, "y": 0, "width": 400, "height": 300},
        "element": {"id": "window", "children": [
          {"id": "shared", "role": "AXButton", "frame": {"x": 10, "y": 10, "width": 50, "height": 20}},
          {"id": "outer", "role": "AXGroup", "childRefs": ["shared"], "frame": {"x": 100, "y": 100, "width": 100, "height": 100},
           "children": [{"id": "inner", "role": "AXGroup", "childRefs": ["outer"]}]}]}}]}]
    })",
                                           clock);
    auto ax = desktop->accessibility();
    auto children = [&](const char* name) {
        return *ax.copyAttribute(named(*desktop, 7, name), "AXChildren").value->asElementList();
    };
    // An element's own children come first and the referenced ones after them, and named gives the
    // same elements as the list does.
    EXPECT_EQ(children("outer"), (std::vector<Element>{named(*desktop, 7, "inner"), named(*desktop, 7, "shared")}));
    EXPECT_EQ(children("inner"), std::vector<Element>{named(*desktop, 7, "outer")});
    // Being listed by outer does not change the parent: AXParent still names the window in which
    // shared is described.
    EXPECT_EQ(ax.copyAttribute(named(*desktop, 7, "shared"), "AXParent").value->asElement(), named(*desktop, 7, "window"));
    // The hit test ends in spite of the cycle and finds the button where it is described.
    EXPECT_EQ(ax.elementAtPosition(Element::application(7), {20, 15}).second, named(*desktop, 7, "shared"));
    // The point lies in the frame of outer, which spans 100 to 200 both ways. The description
    // gives inner no frame, and the hit stays with outer.
    EXPECT_EQ(ax.elementAtPosition(Element::application(7), {150, 150}).second, named(*desktop, 7, "outer"));
    platform::Json written = describeModel(desktop->snapshot());
    // Written back as JSON, the reference is an id under childRefs again and not a second copy of
    // the button. Following references as children here would not end, because of the cycle.
    EXPECT_EQ(written["apps"][0]["windows"][0]["element"]["children"][1]["childRefs"], platform::Json::array({"shared"}));

    auto broken =
        loadDescriptionText(R"({"apps": [{"pid": 7, "windows": [{"number": 1, "bounds": {"x": 0, "y": 0, "width": 1, "height": 1},
      "element": {"childRefs": ["nobody"]}}]}]})",
                            "d.json", ".");
    // std::get below throws if the variant holds a desktop instead of an error, so the test stops
    // here in that case.
    ASSERT_TRUE(std::holds_alternative<DescriptionError>(broken));
    std::string message = std::get<DescriptionError>(broken).message();
    // The message has to give the place in the description and the id that was not found, so that
    // whoever wrote the description can find the mistake.
    EXPECT_NE(message.find("childRefs[0]: no element of this application has the id \"nobody\""), std::string::npos) << message;
}
