// Targets, popup selection, the Force Quit rule, keys and the landing ripple of the
// acting hands, on a manual clock.
#include "hands-executor/ax/HandsAct.h"
#include "hands-executor/ax/HandsGuards.h"
#include "hands-executor/ax/HandsKeys.h"
#include "hands-executor/ax/HandsMenu.h"
#include "hands-executor/ax/HandsSelect.h"
#include "hands-executor/ax/HandsTarget.h"
#include "hands-executor/ax/VeskIdentity.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/desktop/SyntheticInput.h"
#include "tests/hands-executor/ax/AxFixture.h"
#include "tests/hands-executor/ax/GuardFixture.h"

#include <gtest/gtest.h>

using platform::Json;
using vesk::test::GuardFixture;
using Outcome = hands::HandsSelection::Outcome;

namespace {

// Runs the acting hands in-process against a desktop described in JSON. A test edits that
// description, builds an Acting over it, calls one operation and checks the Failure, the effects
// or input events the desktop recorded, and often the time spent on the fixture's clock. The
// operations share the guard and the kept looks through Acting, so a look remembered by one call
// can be named by its snapshotId in the next. Cancellation is reached through a free function and
// not through the fixture, so tests read its current generation before a call; a later cancel()
// makes that generation fail.
Json editorWith(const std::string& children) {
    Json description = vesk::test::guardDesktop();
    // The position is fixed: the fourth app must be the one with pid 40 and its first window
    // "editor-window", since the tests look elements up by that pid and name. The given children
    // replace whatever the window held, so a row's JSON is its whole content.
    description["apps"][3]["windows"][0]["element"]["children"] = Json::parse(children);
    return description;
}

// The fixture, the kept looks and the acting hands over them, for the editor (pid 40).
struct Acting {
    // Members are initialised in the order they are declared, so fixture and looks must stay above
    // acting, which is built from both. The acting hands work on this same looks object: what a
    // call keeps through acting shows up in a.looks.
    explicit Acting(const Json& description) : fixture(description), acting{*fixture.guard, looks} {
        // Makes the trust check pass whatever permission the test machine has given. The hook is
        // set outside this struct, and nothing here puts the old one back.
        hands::setAccessibilityTrustTest([] { return true; });
        Json app = {{"pid", 40}};
        editor = hands::handsApp(*fixture.desktop, &app);
    }

    // Fills in the element alone and leaves the other fields at their defaults, so a test using it
    // proves that the call needs nothing more from a walk.
    hands::HandsNode node(const std::string& name) {
        hands::HandsNode node;
        node.element = fixture.element(40, name);
        return node;
    }
    // Flattens the desktop's log to "element effect" strings in recorded order, for instance "size
    // AXPress", so tests can check both what was done and what was not.
    std::vector<std::string> effects() const {
        std::vector<std::string> done;
        for (const auto& effect : fixture.desktop->snapshot().effects) done.push_back(effect.element + " " + effect.effect);
        return done;
    }
    // Reads the fixture's clock, not wall time, which is why tests can put tight bounds on waits
    // of a second or more without really waiting.
    double seconds() const { return fixture.clock.uptime(); }

    GuardFixture fixture;
    hands::HandsLooks looks;
    hands::HandsActing acting;
    hands::HandsApp editor;
};

// The extra text goes in raw just before the closing brace, so it must be empty or begin with a
// comma, as in , "menuDelay": 1.0. "Twice" is listed two times on purpose, for the test of
// ambiguous titles.
std::string popup(const std::string& extra) {
    return R"([{"id": "size", "role": "AXPopUpButton", "title": "Size", "value": "Small",
                "options": ["Small", "Large", "Twice", "Twice"])" +
           extra + "}]";
}

} // namespace

TEST(HandsSelect, ThePopupStateMachine) {
    struct Case {
        std::string name;
        std::string extra; // more keys of the popup
        std::string option;
        // The outcome and landed are separate answers: in "no settle" the choice is pressed, yet
        // landed is false because the popup never took the new value.
        Outcome outcome;
        bool landed;
        // Inclusive bounds in clock seconds. The lower one proves the wait was really made, the
        // upper one that it ended: a menu that never opens is given up after 1.5 to 1.6, a choice
        // that never lands after 2.0 to 2.1.
        double minSeconds, maxSeconds;
        std::vector<std::string> effects; // after the opening press
    };
    // Matching is exact, so "large" does not pick "Large". Once the menu is open and nothing fits,
    // it is closed by AXCancel; when it never opened there is nothing to cancel, and the opening
    // press stays the only effect.
    const std::vector<Case> cases = {
        {"at once", "", "Large", Outcome::pressed, true, 0, 0.1, {"#? AXPress"}},
        {"late menu", R"(, "menuDelay": 1.0)", "Large", Outcome::pressed, true, 1.0, 1.2, {"#? AXPress"}},
        {"never a menu", R"(, "menuOpens": false)", "Large", Outcome::menuNotOpened, false, 1.5, 1.6, {}},
        {"no settle", R"(, "choiceLands": false)", "Large", Outcome::pressed, false, 2.0, 2.1, {"#? AXPress"}},
        {"no such choice", "", "Huge", Outcome::noSuchChoice, false, 0, 0.1, {"#? AXCancel"}},
        {"letter case", "", "large", Outcome::noSuchChoice, false, 0, 0.1, {"#? AXCancel"}},
    };
    for (const auto& c : cases) {
        // A new desktop and clock for each row, so no effect or elapsed time carries over from the
        // row before.
        Acting a(editorWith(popup(c.extra)));
        double start = a.seconds();
        auto selection = hands::handsSelect(a.acting, a.node("size"), c.option, std::nullopt, hands::cancellation().current());
        double took = a.seconds() - start;
        EXPECT_EQ(selection.outcome, c.outcome) << c.name;
        EXPECT_EQ(selection.landed, c.landed) << c.name;
        EXPECT_GE(took, c.minSeconds) << c.name;
        EXPECT_LE(took, c.maxSeconds) << c.name;
        auto done = a.effects();
        // One more than the row lists, for the opening press. It is fatal on a mismatch because
        // the lines below index into done.
        ASSERT_EQ(done.size(), c.effects.size() + 1) << c.name;
        EXPECT_EQ(done[0], "size AXPress") << c.name;
        // Only the text from the first space on is compared, since a row cannot know the name the
        // desktop gives a menu entry: "#? AXPress" is cut to " AXPress" and so is the recorded
        // string.
        for (std::size_t i = 0; i < c.effects.size(); ++i)
            EXPECT_EQ(done[i + 1].substr(done[i + 1].find(' ')), c.effects[i].substr(c.effects[i].find(' '))) << c.name;
        // Every way out leaves the popup collapsed.
        auto expanded = a.fixture.desktop->accessibility().copyAttribute(a.fixture.element(40, "size"), "AXExpanded");
        EXPECT_EQ(expanded.value->asBoolean(), false) << c.name;
    }
}

TEST(HandsSelect, TwoEntriesOfTheOptionsTitleAreRefusedAndTheMenuCancelled) {
    Acting a(editorWith(popup("")));
    // The titles are kept per pid, bundle id, window and popup label. They are stored although the
    // selection fails, with both "Twice" entries in menu order, so a later look can show why the
    // title was refused.
    hands::HandsOptionKey key{40, "com.example.editor", a.fixture.element(40, "editor-window"), "Size"};
    try {
        hands::handsSelect(a.acting, a.node("size"), "Twice", key, hands::cancellation().current());
        FAIL() << "no failure";
    } catch (const hands::Failure& failure) {
        EXPECT_EQ(failure.code, "ambiguous_target");
        EXPECT_EQ(failure.message, "More than one choice has exactly that title");
    }
    auto done = a.effects();
    // The opening press and the cancel, with no press on either "Twice": the hands do not settle
    // for the first of two equal titles.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_NE(done[1].find("AXCancel"), std::string::npos);
    // The titles read are kept for later looks.
    EXPECT_EQ(a.looks.optionCache.at(key), (std::vector<std::string>{"Small", "Large", "Twice", "Twice"}));
}

TEST(HandsSelect, ACancelWhileWaitingForTheMenuCollapsesThePopup) {
    Acting a(editorWith(popup(R"(, "menuDelay": 0.5)")));
    // Taken before the cancel below, so it is the generation that gets cancelled. Reading it
    // afterwards would give the call a valid one and the selection would go on.
    std::int64_t generation = hands::cancellation().current();
    // The menu shows after the press; the request is cancelled before the first attempt.
    hands::cancellation().cancel();
    EXPECT_THROW(hands::handsSelect(a.acting, a.node("size"), "Large", std::nullopt, generation), hands::Failure);
    auto done = a.effects();
    // No AXCancel is recorded here, unlike the refusals above, because the menu had not shown yet.
    // The clean-up can be seen only in AXExpanded, which is why that attribute is read as well.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], "size AXPress");
    auto expanded = a.fixture.desktop->accessibility().copyAttribute(a.fixture.element(40, "size"), "AXExpanded");
    EXPECT_EQ(expanded.value->asBoolean(), false);
}

TEST(HandsTarget, EveryLabelOutcome) {
    std::string many;
    // Enough buttons to go past what one walk reads. Each ends in a comma, so a row must either
    // put another element after them or cut the last character off.
    for (int i = 0; i < 400; ++i) many += R"({"role": "AXButton", "title": "Filler"},)";
    struct Case {
        std::string name;
        std::string children;
        Json action;
        std::string code; // empty: resolved
        std::string message;
        // Ids as the look in the failure numbers them. In "several" the nested button is e2 even
        // though a group stands between it and e1.
        std::vector<std::string> candidates;
    };
    // A label resolves only if it is shown to be unique. Plain text is passed over unless its role
    // is asked for, so "Go" as text beside a "Go" button is still one match. A single match is not
    // enough when the look was capped or a part did not answer, because a second "Go" could be in
    // what was not read; that gives ambiguous_target with the one candidate.
    const std::vector<Case> cases = {
        {"one match",
         R"([{"role": "AXStaticText", "value": "Go"}, {"role": "AXButton", "title": "Go"}])",
         {{"label", "Go"}},
         "",
         "",
         {}},
        {"plain text only with its role",
         R"([{"role": "AXStaticText", "value": "Go"}, {"role": "AXButton", "title": "Go"}])",
         {{"label", "Go"}, {"role", "AXStaticText"}},
         "",
         "",
         {}},
        {"plain text alone",
         R"([{"role": "AXStaticText", "value": "Go"}])",
         {{"label", "Go"}},
         "target_not_found",
         "No element has exactly that label; here is a fresh look",
         {}},
        {"no match in a part",
         "[" + many + R"({"role": "AXButton", "title": "Go"}])",
         {{"label", "Go"}},
         "target_not_found",
         "No element has exactly that label in the part of the window one walk read; here is that look",
         {}},
        {"one match in a capped look",
         R"([{"role": "AXButton", "title": "Go"},)" + many.substr(0, many.size() - 1) + "]",
         {{"label", "Go"}},
         "ambiguous_target",
         "That window is bigger than one walk reads, so the label cannot be shown to be unique; act by the candidate id",
         {"e1"}},
        {"one match beside a failing part",
         R"([{"role": "AXButton", "title": "Go"}, {"role": "AXGroup", "readResults": {"AXChildren": -25200}}])",
         {{"label", "Go"}},
         "ambiguous_target",
         "Part of that window did not answer when it was read, so the label cannot be shown to be unique; act by the "
         "candidate id",
         {"e1"}},
        {"several",
         R"([{"role": "AXButton", "title": "Go"}, {"role": "AXGroup", "children": [{"role": "AXButton", "title": "Go"}]}])",
         {{"label", "Go"}},
         "ambiguous_target",
         "More than one element has exactly that label; act by one of the candidate ids",
         {"e1", "e2"}},
        {"another role",
         R"([{"role": "AXButton", "title": "Go"}])",
         {{"label", "Go"}, {"role", "AXCheckBox"}},
         "target_not_found",
         "No element has exactly that label; here is a fresh look",
         {}},
    };
    for (const auto& c : cases) {
        Acting a(editorWith(c.children));
        try {
            // With no snapshotId in the params and no look passed in, the call has to walk the
            // window itself.
            auto resolved =
                hands::handsTarget(a.acting, a.editor, Json::object(), c.action, hands::cancellation().current(), nullptr);
            // Reached only when nothing was thrown, so a row that expects a failure code fails
            // here.
            EXPECT_EQ(c.code, "") << c.name;
            EXPECT_EQ(resolved.node->label, "Go") << c.name;
            // Rows that name no role are expected to resolve to the button: the first gives
            // AXButton, the second its own AXStaticText.
            EXPECT_EQ(resolved.node->role, c.action.value("role", "AXButton")) << c.name;
            EXPECT_TRUE(a.looks.snapshots.empty()) << c.name << ": a resolved label keeps no look";
        } catch (const hands::Failure& failure) {
            EXPECT_EQ(failure.code, c.code) << c.name;
            EXPECT_EQ(failure.message, c.message) << c.name;
            // Fatal, because detail is dereferenced next.
            ASSERT_TRUE(failure.detail) << c.name;
            std::vector<std::string> candidates;
            // The default covers failures whose detail has no candidates, which then compare equal
            // to the row's empty list.
            for (const Json& id : failure.detail->value("candidates", Json::array())) candidates.push_back(id);
            EXPECT_EQ(candidates, c.candidates) << c.name;
            // The look in the failure is kept, so its ids work at once.
            ASSERT_EQ(a.looks.snapshots.size(), 1u) << c.name;
            EXPECT_EQ((*failure.detail)["look"]["snapshotId"], a.looks.snapshots.back()->id) << c.name;
        }
    }
}

TEST(HandsTarget, AGoneWindowIsReportedWithoutALook) {
    Acting a(editorWith(R"([{"role": "AXButton", "title": "Go"}])"));
    auto look = hands::handsWalk(*a.fixture.desktop, a.editor, a.fixture.element(40, "editor-window"), "",
                                 hands::cancellation().current());
    // The look must be kept before its id is used, otherwise the first row would fail for an
    // unknown snapshot and not for the gone window.
    hands::handsRemember(a.looks, look);
    // The window goes after the look was taken, so the look itself is valid and only its window is
    // not.
    a.fixture.desktop->change([](platform::desktop::DesktopModel& model) {
        for (auto& [id, node] : model.elements)
            if (node.name == "editor-window") node.gone = true;
    });
    Json params = {{"snapshotId", look->id}};
    struct Case {
        Json params;
        std::shared_ptr<hands::HandsSnapshot> within;
        std::string code, message;
    };
    // The same gone window reached in two ways: named by the request's snapshotId it is
    // window_not_found, handed over as the look of an act under way it is stale_target.
    for (const auto& c : std::vector<Case>{
             {params, nullptr, "window_not_found", "The window that look read is gone; nothing was done"},
             {Json::object(), look, "stale_target", "The window this act was aimed at is gone; nothing was done, look again"}}) {
        try {
            hands::handsTarget(a.acting, a.editor, c.params, {{"label", "Go"}}, hands::cancellation().current(), c.within);
            FAIL() << c.message;
        } catch (const hands::Failure& failure) {
            EXPECT_EQ(failure.code, c.code);
            EXPECT_EQ(failure.message, c.message);
            // No detail, as there is no window left to take a fresh look of.
            EXPECT_FALSE(failure.detail);
        }
    }
}

TEST(HandsForceQuit, RecognisedByEscapeWithOptionAndCommand) {
    struct Case {
        std::string shortcut; // the item's attributes
        bool forceQuit;
    };
    // Escape counts by virtual key, character or glyph. In the mask 2 is option, and 8 says
    // command is not needed: 7 is 2 with 1 and 4 added and still matches, while 10 is 2 with 8
    // added and does not. A missing or non-numeric mask is no match. The huge values matter
    // because converting a double such as 1e300 to an integer type that cannot hold it is
    // undefined in C++, so the range has to be checked first.
    const std::vector<Case> cases = {
        {R"({"AXMenuItemCmdVirtualKey": 53, "AXMenuItemCmdModifiers": 2})", true},
        {R"({"AXMenuItemCmdChar": "\u001b", "AXMenuItemCmdModifiers": 2})", true},
        {R"({"AXMenuItemCmdGlyph": 27, "AXMenuItemCmdModifiers": 2})", true},
        {R"({"AXMenuItemCmdVirtualKey": 53, "AXMenuItemCmdModifiers": 7})", true},   // shift and control aside
        {R"({"AXMenuItemCmdVirtualKey": 53, "AXMenuItemCmdModifiers": 10})", false}, // no command
        {R"({"AXMenuItemCmdVirtualKey": 53, "AXMenuItemCmdModifiers": 0})", false},  // command alone
        {R"({"AXMenuItemCmdVirtualKey": 53})", false},
        {R"({"AXMenuItemCmdVirtualKey": 12, "AXMenuItemCmdModifiers": 2})", false},
        {R"({"AXMenuItemCmdChar": "q", "AXMenuItemCmdModifiers": 2})", false},
        {R"({"AXMenuItemCmdModifiers": "2", "AXMenuItemCmdVirtualKey": 53})", false},   // a mask that is no number
        {R"({"AXMenuItemCmdModifiers": 1e300, "AXMenuItemCmdVirtualKey": 53})", false}, // beyond any mask
        {R"({"AXMenuItemCmdModifiers": -1e300, "AXMenuItemCmdVirtualKey": 53})", false},
        {R"({})", false},
    };
    for (const auto& c : cases) {
        Acting a(editorWith(R"([{"id": "item", "role": "AXMenuItem", "title": "Item", "attributes": )" + c.shortcut + "}]"));
        EXPECT_EQ(hands::handsForceQuitMenuItem(*a.fixture.desktop, a.fixture.element(40, "item")), c.forceQuit) << c.shortcut;
    }
    Acting slow(editorWith(R"([{"id": "item", "role": "AXMenuItem", "title": "Item", "latency": 1}])"));
    try {
        // An app too slow to answer must give a failure and not false, because false would tell
        // the caller the item is not Force Quit and may be pressed.
        hands::handsForceQuitMenuItem(*slow.fixture.desktop, slow.fixture.element(40, "item"));
        FAIL() << "an unreadable shortcut passed";
    } catch (const hands::Failure& failure) {
        EXPECT_EQ(failure.message,
                  "The app did not answer in time, so its shortcut could not be read and nothing was pressed; look again");
    }
}

TEST(HandsLanded, OnlyALandedResultRipples) {
    int ripples = 0;
    hands::HandsCursor cursor;
    cursor.ripple = [&ripples] { ++ripples; };
    // Only the boolean true counts as landed; 1, the string "true" and a missing key do not. Each
    // result must also come back unchanged, so the call can wrap a return value.
    for (const Json& result :
         {Json{{"ok", false}}, Json::object(), Json{{"ok", 1}}, Json{{"ok", "true"}}, Json{{"ok", true}, {"value", 1}}})
        EXPECT_EQ(hands::handsLanded(cursor, result), result);
    EXPECT_EQ(ripples, 1);
}

TEST(HandsKeys, TypingWaitsBetweenPairsAndStopsWhenCancelled) {
    Acting a(editorWith(R"([{"id": "field", "role": "AXTextField", "title": "Field"}])"));
    std::vector<std::optional<hands::Rect>> glides;
    a.acting.cursor.glide = [&glides](const std::optional<hands::Rect>& frame, std::int64_t, std::int32_t) {
        glides.push_back(frame);
    };
    double start = a.seconds();
    hands::handsType(a.acting, {{"app", {{"pid", 40}}}, {"text", "abc"}}, hands::cancellation().current());
    // Three characters at 0.004 seconds each and 0.05 on top make 0.062. The tolerance only
    // absorbs floating-point rounding.
    EXPECT_NEAR(a.seconds() - start, 3 * 0.004 + 0.05, 1e-6);
    // One glide for the whole text, not one per character.
    EXPECT_EQ(glides.size(), 1u);
    // A pair of events for each of the three characters.
    EXPECT_EQ(a.fixture.desktop->input().events().size(), 6u);

    // A cancel during the glide: nothing is typed.
    std::int64_t generation = hands::cancellation().current();
    // Cancels from inside the glide, after the call was given its generation, so the check has to
    // be made again between the glide and the first event.
    a.acting.cursor.glide = [](const std::optional<hands::Rect>&, std::int64_t, std::int32_t) { hands::cancellation().cancel(); };
    EXPECT_THROW(hands::handsType(a.acting, {{"app", {{"pid", 40}}}, {"text", "de"}}, generation), hands::Failure);
    EXPECT_EQ(a.fixture.desktop->input().events().size(), 6u);
}

TEST(HandsKeys, EventsThatCannotBeMadeFailBeforeAnythingIsPosted) {
    Acting a(editorWith("[]"));
    // Stands in for a system that refuses to create events, for typing and single keys alike.
    a.acting.canCreate = [](int) { return false; };
    struct Case {
        Json params;
        std::string message;
    };
    for (const auto& c : std::vector<Case>{{{{"text", "a"}}, "Cannot create Unicode event"},
                                           {{{"keyCode", 1}}, "Cannot create keyboard event"}}) {
        Json params = c.params;
        params["app"] = {{"pid", 40}};
        try {
            if (params.contains("text"))
                hands::handsType(a.acting, params, hands::cancellation().current());
            else
                hands::handsKey(a.acting, params, hands::cancellation().current());
            FAIL() << c.message;
        } catch (const hands::Failure& failure) {
            EXPECT_EQ(failure.code, "action_failed");
            EXPECT_EQ(failure.message, c.message);
        }
    }
    // Nothing may have been posted, since a lone key-down would leave the key held.
    EXPECT_TRUE(a.fixture.desktop->input().events().empty());
}

TEST(HandsGuards, KeyWindowsAreFocusedAndMainOnceOrTheFirstShown) {
    Acting a(vesk::test::guardDesktop());
    auto windows = hands::handsKeyWindows(*a.fixture.guard, a.editor);
    // The whole list is compared, so naming the same window a second time would fail too.
    EXPECT_EQ(windows, std::vector<platform::desktop::Element>{a.fixture.element(40, "editor-window")});
    Json description = vesk::test::guardDesktop();
    // A minimized window is not shown, so it cannot serve as the fallback either, and the list
    // comes out empty.
    description["apps"][3]["windows"][0]["minimized"] = true;
    Acting minimized(description);
    EXPECT_TRUE(hands::handsKeyWindows(*minimized.fixture.guard, minimized.editor).empty());
}

TEST(HandsGuards, TheAssistantsOwnAppIsRefusedFirst) {
    Acting a(vesk::test::guardDesktop());
    Json host = {{"pid", vesk::test::hostPid}};
    // Each operation gets otherwise complete params, so vesk_window must come from the check of
    // the app and not from a missing field or target.
    for (const char* op : {"act", "menu", "type", "key"}) {
        Json params = {{"app", host}};
        try {
            if (std::string(op) == "act") {
                params["action"] = {{"do", "press"}, {"label", "Approve"}};
                hands::handsAct(a.acting, params, hands::cancellation().current());
            } else if (std::string(op) == "menu") {
                // Two plain strings in braces become a JSON array, the menu path, and not an
                // object.
                params["path"] = {"File", "Quit"};
                hands::handsMenu(a.acting, params, hands::cancellation().current());
            } else if (std::string(op) == "type") {
                params["text"] = "a";
                hands::handsType(a.acting, params, hands::cancellation().current());
            } else {
                params["keyCode"] = 1;
                hands::handsKey(a.acting, params, hands::cancellation().current());
            }
            FAIL() << op;
        } catch (const hands::Failure& failure) {
            EXPECT_EQ(failure.code, "vesk_window") << op;
        }
    }
    EXPECT_TRUE(a.effects().empty());
    EXPECT_TRUE(a.fixture.desktop->input().events().empty());
}

TEST(HandsGuards, ABrowserTabOfTheWebAppIsNeverActedOn) {
    Acting a(vesk::test::guardDesktop());
    Json params = {{"app", {{"pid", 20}}}, {"action", {{"do", "press"}, {"label", "Send"}}}};
    try {
        hands::handsAct(a.acting, params, hands::cancellation().current());
        FAIL() << "the web app's tab was acted on";
    } catch (const hands::Failure& failure) {
        EXPECT_EQ(failure.code, "vesk_window");
        // Compared with the shared failure, so the wording can change in one place without
        // touching this test.
        EXPECT_EQ(failure.message, hands::veskTabFailure().message);
    }
    EXPECT_TRUE(a.effects().empty());
}

TEST(HandsGuards, TheCursorGlidesToWhereEachEffectLands) {
    // One button with a frame that can be moved, one without any frame, and a text field that is
    // given the focus below.
    Json description = editorWith(R"([
      {"id": "moving", "role": "AXButton", "title": "Moving", "actions": ["AXPress"], "settable": ["AXPosition"], "frame": {"x": 10, "y": 520, "width": 40, "height": 20}},
      {"id": "bare", "role": "AXButton", "title": "Bare", "actions": ["AXPress"]},
      {"id": "field", "role": "AXTextField", "title": "Field", "frame": {"x": 60, "y": 560, "width": 100, "height": 20}}])");
    description["apps"][3]["focusedElement"] = "field";
    description["apps"][3]["menuBar"] = Json::parse(R"({"children": [{"role": "AXMenuBarItem", "title": "File", "children": [
      {"role": "AXMenu", "children": [{"role": "AXMenuItem", "title": "New", "actions": ["AXPress"]}]}]}]})");
    Acting a(description);
    std::vector<std::optional<std::vector<double>>> glides;
    a.acting.cursor.glide = [&glides](const std::optional<hands::Rect>& frame, std::int64_t, std::int32_t pid) {
        EXPECT_EQ(pid, 40);
        glides.push_back(vesk::test::numbers(frame));
    };
    std::int64_t generation = hands::cancellation().current();
    Json app = {{"pid", 40}};
    // A look records the button; it moves before the press, so the cursor goes to where it is now.
    auto look = hands::handsWalk(*a.fixture.desktop, a.editor, a.fixture.element(40, "editor-window"), "", generation);
    hands::handsRemember(a.looks, look);
    // The kept look still says 10, 520. The glide must read the position again and report 30, 530
    // with the old size of 40 by 20.
    a.fixture.desktop->accessibility().setAttribute(a.fixture.element(40, "moving"), "AXPosition",
                                                    platform::desktop::AXValue::point({30, 530}));
    hands::handsAct(a.acting, {{"app", app}, {"snapshotId", look->id}, {"action", {{"do", "press"}, {"id", "e1"}}}}, generation);
    hands::handsAct(a.acting, {{"app", app}, {"action", {{"do", "press"}, {"label", "Bare"}}}}, generation);
    hands::handsMenu(a.acting, {{"app", app}, {"path", {"File", "New"}}}, generation);
    hands::handsKey(a.acting, {{"app", app}, {"keyCode", 1}}, generation);
    using Frame = std::optional<std::vector<double>>;
    // In call order. The button without a frame gives no rectangle, the menu item, which has none
    // either, gives one that encloses both framed elements, and the key goes to the focused field.
    EXPECT_EQ(glides, (std::vector<Frame>{std::vector<double>{30, 530, 40, 20}, std::nullopt,
                                          std::vector<double>{0, 500, 400, 400}, std::vector<double>{60, 560, 100, 20}}));
}
