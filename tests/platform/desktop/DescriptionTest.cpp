/*
 * Checks how a JSON desktop description becomes a desktop, how a bad one is refused, and how
 * changes are written back to disk. Text or a file goes through loadDescriptionText() or
 * loadDescriptionFile(), which return either a DesktopModel or a DescriptionError. The accepted
 * path is read back through the accessibility, workspace and window server interfaces and through
 * snapshot(). The environment tests go through Desktop::fromEnvironment() or systemDesktop(),
 * which take their paths from VESK_DESKTOP and VESK_DESKTOP_STATE. Those variables belong to the
 * whole process, so a test sets them before it loads, and the fixture clears them afterwards.
 */
#include "tests/platform/desktop/DesktopFixture.h"

#include "platform/desktop/DescriptionWriter.h"
#include "platform/desktop/SystemDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <sys/stat.h>

namespace {

using namespace platform::desktop;
using vesk::test::named;

// Every element reachable from the applications' elements through "AXChildren".
std::vector<Element> walkAll(Desktop& desktop) {
    // Breadth first, starting from one application element per running application. No set of
    // visited elements is kept, so the walk ends only when the AXChildren lists form a tree; an
    // element listed under two parents would be counted twice.
    auto ax = desktop.accessibility();
    std::vector<Element> seen;
    std::deque<Element> queue;
    for (const auto& app : desktop.workspace().runningApplications()) queue.push_back(Element::application(app.pid));
    while (!queue.empty()) {
        // Taken as a copy, because pop_front() destroys the element that front() refers to.
        Element element = queue.front();
        queue.pop_front();
        seen.push_back(element);
        auto children = ax.copyAttribute(element, "AXChildren");
        // Elements without children must answer with success too, so a leaf that returned an error
        // would fail the calling test here.
        EXPECT_EQ(children.result, AXError::success);
        // A value that is not an element list counts as no children. value_or() returns its vector
        // by value, and the loop keeps that vector alive until it ends.
        if (children.value)
            for (Element child : children.value->asElementList().value_or(std::vector<Element>{})) queue.push_back(child);
    }
    return seen;
}

TEST(DesktopDescription, SampleLoadsAndReadsBackThroughTheInterfaces) {
    // Declared before the desktop, so it is destroyed after the desktop that was built with it.
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);

    auto elements = walkAll(*desktop);
    // A lower bound rather than an exact count, so controls can be added to the sample without
    // touching this test. The application elements themselves are included in the count.
    EXPECT_GE(elements.size(), 50u); // two applications, three windows, menus, a few dozen controls

    auto front = desktop->workspace().frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleId, "com.apple.TextEdit");

    auto ax = desktop->accessibility();
    // The focus is asked of the application element, and the answer must equal the element found
    // by its id. This shows that an id written in the description resolves to the same element on
    // both routes.
    auto focused = ax.copyAttribute(Element::application(501), "AXFocusedUIElement");
    ASSERT_TRUE(focused.value);
    EXPECT_EQ(focused.value->asElement(), named(*desktop, 501, "body"));
    EXPECT_EQ(*ax.copyAttribute(named(*desktop, 501, "body"), "AXValue").value->asString(), "Hello, world");

    auto url = ax.copyAttribute(named(*desktop, 502, "page"), "AXURL");
    ASSERT_TRUE(url.value && url.value->asUrl());
    EXPECT_EQ(*url.value->asUrl(), "https://example.com/");

    // One element pointing at another: the field's title is a reference to its label and must come
    // back as an element, not as text.
    auto titleElement = ax.copyAttribute(named(*desktop, 502, "username"), "AXTitleUIElement");
    EXPECT_EQ(titleElement.value->asElement(), named(*desktop, 502, "username-label"));

    auto windows = desktop->windowServer().windowList();
    ASSERT_EQ(windows.size(), 2u); // the minimized window is not on screen
    // The positions matter as well as the contents: window 101 of TextEdit, the frontmost
    // application, must come first.
    EXPECT_EQ(windows[0].number, 101);
    EXPECT_EQ(windows[0].ownerName, "TextEdit");
    EXPECT_EQ(windows[1].name, "Example Domain");
    // Passing false adds the minimized window to the two on screen, which gives three.
    EXPECT_EQ(desktop->windowServer().windowList(false).size(), 3u);

    // The notes, contacts, media and screens are checked on the model itself instead of through an
    // interface.
    auto snapshot = desktop->snapshot();
    EXPECT_EQ(snapshot.scripted.notes.at(0).name, "Groceries");
    EXPECT_EQ(snapshot.contacts.at(0).phones.at(0), "(415) 555-0100");
    EXPECT_EQ(snapshot.media.nowPlaying->app, "com.spotify.client");
    EXPECT_EQ(snapshot.screens.at(0).auxiliaryTopRight->x, 852);
}

// One faulty description and the error it must give. The text is broken into lines on purpose, so
// that the fault sits on a known line and a wrong line number shows up.
struct Malformed {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* text;
    // Counted from 1, with each \n in the text starting a new line.
    int line;
    // Only a part of the message, so the wording around it may change without breaking the case.
    const char* fault;
};

class MalformedDescription : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedDescription, GivesOneErrorNamingFileLineAndFault) {
    const Malformed& c = GetParam();
    // The description is passed as text, and the second argument is the name that the error has to
    // carry.
    auto loaded = loadDescriptionText(c.text, "desk.json", ".");
    auto* error = std::get_if<DescriptionError>(&loaded);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->file, "desk.json");
    EXPECT_EQ(error->line, c.line) << error->message();
    EXPECT_NE(error->message().find(c.fault), std::string::npos) << error->message();
    // rfind() with position 0 can match only at the start, so this is a prefix test. For
    // BrokenJson the message must begin with "desk.json:3: ".
    EXPECT_EQ(error->message().rfind("desk.json:" + std::to_string(c.line) + ": ", 0), 0u) << error->message();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedDescription,
    ::testing::Values(
        Malformed{"BrokenJson", "{\n  \"apps\": [\n    {\"pid\": 1,}\n  ]\n}", 3, "not valid JSON"},
        Malformed{"UnknownTopKey", "{\n  \"screens\": [],\n  \"windowz\": []\n}", 3, "unknown key \"windowz\""},
        Malformed{"MissingFrame", "{\n  \"screens\": [\n    {\"id\": 1}\n  ]\n}", 3,
                  "screens[0].frame: missing required key \"frame\""},
        Malformed{"WrongType",
                  "{\"apps\": [{\"pid\": 5, \"windows\": [\n {\"number\": 1,\n  \"bounds\": {\"x\": 0, \"y\": 0,\n   \"width\": "
                  "\"wide\", \"height\": 1}}]}]}",
                  4, "apps[0].windows[0].bounds.width: expected a number"},
        Malformed{"DuplicatePid", "{\"apps\": [\n{\"pid\": 5},\n{\"pid\": 5}]}", 3, "the pid 5 is used twice"},
        Malformed{"UnknownElementReference",
                  "{\"apps\": [{\"pid\": 5, \"windows\": [{\"number\": 1, \"bounds\": {\"x\": 0, \"y\": 0, \"width\": 9, "
                  "\"height\": 9},\n"
                  "  \"element\": {\"children\": [\n    {\"role\": \"AXTextField\", \"attributes\": {\"AXTitleUIElement\": "
                  "{\"element\": \"nope\"}}}]}}]}]}",
                  3, "no element of this application has the id \"nope\""},
        Malformed{"ChildWithoutRole",
                  "{\"apps\": [{\"pid\": 5, \"windows\": [{\"number\": 1, \"bounds\": {\"x\": 0, \"y\": 0, \"width\": 9, "
                  "\"height\": 9},\n"
                  "  \"element\": {\"children\": [\n    {\"title\": \"Save\"}]}}]}]}",
                  3, "missing required key \"role\""},
        Malformed{"FocusedWindowOfAnotherApp",
                  "{\"apps\": [{\"pid\": 5, \"windows\": [{\"number\": 1, \"bounds\": {\"x\": 0, \"y\": 0, \"width\": 9, "
                  "\"height\": 9}}],\n"
                  "  \"focusedWindow\": 7}]}",
                  2, "window 7 is not a window of this application"},
        Malformed{"PermissionWord", "{\"permissions\": {\n  \"calendars\": \"yes\"}}", 2, "expected one of \"full\""},
        Malformed{"TwoKindsInOneValue",
                  "{\"apps\": [{\"pid\": 5, \"windows\": [{\"number\": 1, \"bounds\": {\"x\": 0, \"y\": 0, \"width\": 9, "
                  "\"height\": 9},\n"
                  "  \"element\": {\"attributes\": {\n    \"AXThing\": {\"url\": \"a\", \"point\": {\"x\": 1, \"y\": 2}}}}}]}]}",
                  3, "exactly one of"},
        Malformed{"TwoFrontmostApps", "{\"apps\": [{\"pid\": 5, \"frontmost\": true},\n {\"pid\": 6, \"frontmost\": true}]}", 2,
                  "only one application can be frontmost"},
        Malformed{"TopLevelArray", "[1, 2]", 1, "expected an object"},
        Malformed{"NumberBeyondDouble", "{\"pointer\": {\"x\": 1e999, \"y\": 0}}", 1, "not valid JSON"},
        Malformed{"NegativeReplyDelay", "{\"scripting\": {\"apps\": {\"com.apple.Notes\": {\n  \"replyDelayMs\": -1}}}}", 2,
                  "scripting.apps.com.apple.Notes.replyDelayMs"},
        Malformed{"UnknownScriptingKey", "{\"scripting\": {\n  \"language\": \"JavaScript\"}}", 2, "unknown key \"language\""},
        Malformed{"UnknownQuestion", "{\"permissions\": {\"answers\": {\n  \"camera\": \"granted\"}}}", 2,
                  "permissions.answers.camera: no permission is called \"camera\""},
        Malformed{"AutomationWord", "{\"permissions\": {\"automation\": {\n  \"com.apple.Notes\": \"yes\"}}}", 2,
                  "permissions.automation.com.apple.Notes: expected \"granted\", \"denied\", \"notDetermined\" or a status"},
        Malformed{"AnswerTooLate",
                  "{\"permissions\": {\"answers\": {\"reminders\": {\"answer\": \"full\",\n  \"afterMs\": -5}}}}", 2,
                  "permissions.answers.reminders.afterMs: expected milliseconds"},
        Malformed{"AnswerWordForItsQuestion",
                  "{\"permissions\": {\"answers\": {\n  \"automation:com.apple.Notes\": {\"answer\": \"full\"}}}}", 2,
                  "permissions.answers.automation:com.apple.Notes.answer: expected one of \"granted\", \"denied\""},
        Malformed{"DelayForNoRead", "{\"permissions\": {\"delaysMs\": {\n  \"contacts\": 5}}}", 2,
                  "permissions.delaysMs.contacts: a delay is for"},
        // A number that overflows once added to another would vanish from every answer written.
        Malformed{"ScreenBeyondTheBound",
                  "{\"screens\": [{\"id\": 1,\n  \"frame\": {\"x\": 0, \"y\": 0, \"width\": 1e308, \"height\": 900}}]}", 2,
                  "screens[0].frame.width: expected a number from -1000000 to 1000000"},
        Malformed{
            "WindowBeyondTheBound",
            "{\"apps\": [{\"pid\": 5, \"windows\": [{\"number\": 1,\n \"bounds\": {\"x\": -1000001, \"y\": 0, \"width\": 9, "
            "\"height\": 9}}]}]}",
            2, "apps[0].windows[0].bounds.x: expected a number from -1000000 to 1000000"},
        Malformed{"PointerBeyondTheBound", "{\"pointer\": {\"x\": 0, \"y\": -1e300}}", 1, "pointer.y: expected a number from"},
        Malformed{
            "ScaleBeyondTheBound",
            "{\"screens\": [{\"id\": 1, \"frame\": {\"x\": 0, \"y\": 0, \"width\": 9, \"height\": 9},\n  \"scale\": 1e308}]}", 2,
            "screens[0].scale: a scale must be above 0 and at most 16"},
        // A date the apps cannot read back would leave its item without it, unsaid.
        Malformed{"ReminderDateOfThreeDigits",
                  "{\"reminders\": {\"lists\": [{\"id\": \"l\", \"name\": \"L\"}], \"reminders\": [\n"
                  "  {\"id\": \"r\", \"name\": \"R\", \"list\": \"l\", \"dueDate\": \"999-05-01T00:00:00Z\"}]}}",
                  2, "reminders.reminders[0].dueDate: expected a date such as \"2024-05-01T09:30:00Z\" or \"2024-05-01\""},
        Malformed{"NoteDateOfGarbage",
                  "{\"notes\": {\"folders\": [{\"id\": \"f\", \"name\": \"F\"}], \"notes\": [\n"
                  "  {\"id\": \"n\", \"name\": \"N\", \"folder\": \"f\", \"modified\": \"garbage\"}]}}",
                  2, "notes.notes[0].modified: expected a date"},
        Malformed{"EventInTheThirteenthMonth",
                  "{\"calendar\": {\"calendars\": [{\"id\": \"c\", \"name\": \"C\"}], \"events\": [\n"
                  "  {\"uid\": \"e\", \"calendar\": \"c\", \"start\": \"2024-13-01\", \"end\": \"2024-05-01\"}]}}",
                  2, "calendar.events[0].start: expected a date"},
        Malformed{"EventOfAnUnsignedFiveDigitYear",
                  "{\"calendar\": {\"calendars\": [{\"id\": \"c\", \"name\": \"C\"}], \"events\": [\n"
                  "  {\"uid\": \"e\", \"calendar\": \"c\", \"start\": \"2024-05-01\", \"end\": \"10000-01-01T00:00:00Z\"}]}}",
                  2, "calendar.events[0].end: expected a date"},
        Malformed{"NegativeOpenTime", "{\"installed\": [{\"bundleId\": \"a\", \"path\": \"/A.app\",\n  \"openMs\": -1}]}", 2,
                  "installed[0].openMs: expected milliseconds"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopDescription, DeepNestingIsRefusedBeforeItIsRead) {
    std::string text = "{\"screens\":\n" + std::string(300, '[') + std::string(300, ']') + "}";
    auto loaded = loadDescriptionText(text, "deep.json", ".");
    auto* error = std::get_if<DescriptionError>(&loaded);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message(), "deep.json:2: the description nests deeper than 256 levels");
}

TEST(DesktopDescription, UnreadableFileNamesThePath) {
    auto loaded = loadDescriptionFile("/nonexistent/desk.json");
    auto* error = std::get_if<DescriptionError>(&loaded);
    ASSERT_NE(error, nullptr);
    // The whole message is compared: when the file cannot be read there is no line to name, so the
    // path is followed directly by the fault.
    EXPECT_EQ(error->message(), "/nonexistent/desk.json: cannot be read");
}

TEST(DesktopDescription, OnlyARegularFileIsRead) {
    vesk::test::TempDir dir;
    // Opened without waiting for a writer, so the answer comes at once.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // /dev/zero never reaches an end of file, so a loader that tried to read it whole would not
    // finish. The directory completes the set, and all three get the same message.
    const std::pair<std::string, std::string> cases[] = {
        {dir / "fifo.json", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {dir.path(), "is not a regular file"},
    };
    for (const auto& [path, fault] : cases) {
        auto loaded = loadDescriptionFile(path);
        auto* error = std::get_if<DescriptionError>(&loaded);
        // A failed ASSERT leaves the whole test, so the cases after it would not run; the path
        // tells which one stopped it.
        ASSERT_NE(error, nullptr) << path;
        EXPECT_EQ(error->message(), path + ": " + fault);
    }
}

TEST(DesktopDescription, ScreenAtTheBoundLoads) {
    // The limits themselves are allowed: -1000000 and 1000000 load here, while the table above has
    // -1000001 refused.
    auto loaded = loadDescriptionText(
        "{\"screens\": [{\"id\": 1, \"frame\": {\"x\": -1000000, \"y\": 0, \"width\": 1000000, \"height\": 1000000}}]}",
        "desk.json", ".");
    // The streamed message is evaluated only when the assertion fails. On success
    // std::get<DescriptionError> would throw, since the variant holds a model.
    ASSERT_TRUE(std::holds_alternative<DesktopModel>(loaded)) << std::get<DescriptionError>(loaded).message();
}

class DesktopEnvironment : public ::testing::Test {
protected:
    // Runs even when an ASSERT has ended the test early, so no path into a deleted temporary
    // directory is left for the next test.
    void TearDown() override {
        unsetenv("VESK_DESKTOP");
        unsetenv("VESK_DESKTOP_STATE");
    }
};

TEST_F(DesktopEnvironment, NoDescriptionIsAnEmptyDesktopThatGrantsNothing) {
    // The shell that starts the tests may have the variable set, so it is cleared first.
    unsetenv("VESK_DESKTOP");
    auto loaded = Desktop::fromEnvironment();
    ASSERT_TRUE(loaded.desktop);
    // Having no description is not an error, unlike having a malformed one.
    EXPECT_FALSE(loaded.error);
    Desktop& desktop = *loaded.desktop;
    EXPECT_FALSE(desktop.accessibility().isProcessTrusted());
    EXPECT_FALSE(desktop.capture().allowed());
    // The starting answers differ by permission: input monitoring is already denied, while
    // automation of an application has not been decided yet.
    EXPECT_EQ(desktop.privacy().status("inputMonitoring"), "denied");
    EXPECT_EQ(desktop.privacy().status("automation:com.apple.Notes"), "notDetermined");
    // Without trust the query itself is refused with apiDisabled, rather than succeeding with no
    // value.
    EXPECT_EQ(desktop.accessibility().copyAttribute(Element::systemWide(), "AXFocusedApplication").result, AXError::apiDisabled);
    EXPECT_FALSE(desktop.workspace().frontmostApplication());
    EXPECT_TRUE(desktop.windowServer().windowList().empty());
}

TEST_F(DesktopEnvironment, MalformedDescriptionGivesTheErrorAndAnEmptyDesktop) {
    vesk::test::TempDir dir;
    vesk::test::writeFile(dir / "desk.json", "{\n  \"pointer\": {\"x\": 1}\n}\n");
    setenv("VESK_DESKTOP", (dir / "desk.json").c_str(), 1);
    auto loaded = Desktop::fromEnvironment();
    ASSERT_TRUE(loaded.error);
    // The / binds tighter than the +, so the path is joined first and the rest of the message is
    // then appended to it.
    EXPECT_EQ(*loaded.error, dir / "desk.json" + ":2: pointer: a point needs \"x\" and \"y\"");
    // A desktop is handed out along with the error, so callers have one to work with in either
    // case. It grants nothing, like the one made without a description.
    ASSERT_TRUE(loaded.desktop);
    EXPECT_FALSE(loaded.desktop->accessibility().isProcessTrusted());
}

TEST_F(DesktopEnvironment, TheSystemDesktopIsLoadedOnceOnFirstUse) {
    // Must come before the first call of systemDesktop() in this process, because later calls
    // return the desktop that was already loaded, whatever the variable says by then.
    setenv("VESK_DESKTOP", vesk::test::sampleDescriptionPath().c_str(), 1);
    Desktop& desktop = systemDesktop();
    EXPECT_FALSE(systemDesktopError());
    // Comparing addresses shows that the second call gives the same object, not an equal one
    // loaded again.
    EXPECT_EQ(&systemDesktop(), &desktop);
    EXPECT_EQ(desktop.workspace().frontmostApplication()->name, "TextEdit");
}

TEST_F(DesktopEnvironment, ChangesAreWrittenBackAndTheStateLoadsAgain) {
    vesk::test::TempDir dir;
    setenv("VESK_DESKTOP", vesk::test::sampleDescriptionPath().c_str(), 1);
    // Names the file that receives the changed desktop; the sample description is only the
    // starting point.
    setenv("VESK_DESKTOP_STATE", (dir / "state.json").c_str(), 1);
    auto loaded = Desktop::fromEnvironment();
    ASSERT_FALSE(loaded.error) << *loaded.error;
    Desktop& desktop = *loaded.desktop;
    ASSERT_EQ(desktop.accessibility().performAction(named(desktop, 501, "bold"), "AXPress"), AXError::success);

    // Read straight after the press with the desktop still alive, so the state must be on disk by
    // the time performAction() returns.
    auto state = platform::parseJsonLine(vesk::test::readFile(dir / "state.json"));
    ASSERT_TRUE(state);
    const auto& effects = (*state)["effects"];
    // A single press must leave a single entry, which names the element by its id from the
    // description.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]["element"], "bold");
    EXPECT_EQ(effects[0]["effect"], "AXPress");

    // The state file is itself a description and goes through the same loader and the same checks
    // as one written by hand.
    auto again = loadDescriptionFile(dir / "state.json");
    ASSERT_TRUE(std::holds_alternative<DesktopModel>(again)) << std::get<DescriptionError>(again).message();
    DesktopModel reloaded = std::get<DesktopModel>(again);
    // The press has to survive as a changed value, not just as an entry in the effects: "bold" now
    // reads 1.
    EXPECT_EQ(reloaded.element(reloaded.elementNamed(501, "bold"))->attributes.at("AXValue"), AXValue::number(1));
    platform::Json first = describeModel(desktop.snapshot());
    platform::Json second = describeModel(reloaded);
    // The effects are taken out of both sides, so the comparison covers the rest of the desktop
    // and leaves open whether a reloaded model keeps them.
    first.erase("effects");
    second.erase("effects");
    EXPECT_EQ(first, second);
}

} // namespace
