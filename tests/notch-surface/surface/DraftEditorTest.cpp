// The draft editor: its cap, Escape, blur, change reports, ink, height and
// scroll sharing, and the draft statics it relies on.
#include "tests/notch-surface/surface/EditorsTestSupport.h"

#include "platform/core/Text.h"

namespace notch {
namespace {

using platform::Json;
using testing::RunAs;

// Works the editor's text view directly: it types, pastes, sends commands, scrolls and moves the
// focus, then reads the text, caret, window state and recorded messages. Most tests open the
// editor with standEditing and focus it with beginKey when leaving it matters. What follows a blur
// may wait for a later loop turn, so settle() comes before the checks, above all before those that
// expect no event. Time moves only through rig.advance, which makes the limit on typing reports
// exact. The last test needs no surface and calls the static draft rules on bare payloads.
class DraftEditor : public testing::EditorsFixture {
public:
    void settle() { rig.loop.runUntilIdle(); }
};

// Words of five units, as long pastes are: text without breaks lays out far slower.
std::string words(std::size_t units) {
    // Whole words are added while five more units fit, and the rest is filled with x to hit the
    // length exactly: 19,999 units are 3,999 words, or 19,995 units, and four x. The text is plain
    // ASCII, so bytes and units agree.
    std::string text;
    while (text.size() + 5 <= units) text += "word ";
    return text + std::string(units - text.size(), 'x');
}

// Three characters of two units each and two joiners of one: 3 x 2 + 2 = 8. They show as one
// character, so a cut inside them would leave a broken one.
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // 8 units

TEST_F(DraftEditor, PastesBeyondTheCapAreCutToTheRoomLeftAndRefusedOnce) {
    struct Case {
        const char* name;
        std::string before;
        std::string pasted;
        std::size_t length;
        bool refused;
    };
    // After 19,995 units there is room for 5: "abc" takes 3 and the emoji needs 8, so it is left
    // out and the length is 19,998. With room for 1 the surrogate pair doesn't fit, and the x
    // behind it is dropped too, as a paste is cut at one point and not picked through. 19,990 + 10
    // meets the cap exactly and is not refused.
    const std::vector<Case> cases{
        {"30,000 into an empty editor", "", words(30'000), 20'000, true},
        {"an emoji at the cut is dropped whole", words(19'995), "abc" + family, 19'998, true},
        {"a surrogate pair in one unit of room", words(19'999), "\xF0\x9F\x98\x80x", 19'999, true},
        {"what fits goes in whole", words(19'990), std::string(10, 'b'), 20'000, false},
    };
    for (const auto& c : cases) {
        sent.clear();
        standEditing(draftPayload(c.before, static_cast<int>(sent.size()) + 1));
        auto* e = editor();
        ASSERT_NE(e, nullptr) << c.name;
        e->setString(c.before);
        e->insertText(c.pasted);
        EXPECT_EQ(e->length(), c.length) << c.name;
        EXPECT_EQ(e->selectedRange(), (platform::TextRange{c.length, 0})) << c.name << ": the caret follows the part put in";
        EXPECT_EQ(logs(),
                  c.refused ? std::vector<std::string>{"draft edit cap refused input at 20000"} : std::vector<std::string>{})
            << c.name;
        // Standing the same draft again would keep this editor, so it is dropped to give the next
        // case its own.
        editors().editField.reset();
    }
}

TEST_F(DraftEditor, AReplacedSelectionCountsAsFreedAndTheCapHoldsWithoutASurface) {
    standEditing(draftPayload(words(20'000)));
    // The editor is full, but the 10 selected units are freed before the 10 new ones are counted:
    // 20,000 - 10 + 10 = 20,000, so nothing is refused or logged.
    editor()->setSelectedRange({100, 10});
    editor()->insertText("0123456789");
    EXPECT_EQ(editor()->length(), 20'000u);
    EXPECT_EQ(editor()->string().substr(100, 10), "0123456789");
    EXPECT_TRUE(logs().empty());

    // This view is built alone, so the cap has to be kept by the view itself and can't depend on a
    // surface.
    DraftEditTextView loose;
    loose.insertText(words(25'000));
    EXPECT_EQ(loose.length(), 20'000u);
}

TEST_F(DraftEditor, EscapeEndsFocusAndSaysSoInEveryRunMode) {
    // Unlike the dirtiness, focus and end events, the Escape hint is also sent in a self-test run.
    for (RunMode mode : {RunMode::normal, RunMode::selftest}) {
        RunAs as(mode);
        sent.clear();
        standEditing(draftPayload("Hi Ann"));
        surface.beginKey(*editor());
        // Escape reaches a text view as this command and not as a typed character.
        editor()->doCommand("cancelOperation:");
        EXPECT_TRUE(surface.snapshot().editingDraft) << "a draft that still opens editable stays open";
        EXPECT_FALSE(window().allowKey);
        EXPECT_EQ(window().firstResponder(), nullptr);
        auto hints = sentOf("escapeHint");
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(hints[0].size(), 1u) << "no further keys before the stamps: " << hints[0].dump();
    }
}

TEST_F(DraftEditor, EscapeLeavesEditingOnceTheDraftIsCapped) {
    Json capped = draftPayload("Long");
    capped["draft"]["bodyCapped"] = true;
    // standEditing opens the editor even for a capped draft, which gives the state of a draft
    // capped while it was being edited. Escape then closes it, because the draft no longer opens
    // editable.
    standEditing(capped);
    editor()->doCommand("cancelOperation:");
    EXPECT_FALSE(surface.snapshot().editingDraft);
    EXPECT_FALSE(surface.snapshot().layout.controls.count("editField"));
}

TEST_F(DraftEditor, LeavingForAnotherApplicationEndsTheEditButAnotherFieldOfTheWindowDoesNot) {
    RunAs normal(RunMode::normal);
    standEditing(draftPayload("Hi Ann"));
    auto field = composeField();
    surface.beginKey(*editor());
    surface.beginKey(*field);
    // The queue is run first, because a missing event proves nothing while work from the blur may
    // still be waiting.
    settle();
    EXPECT_TRUE(sentOf("editEnded").empty());
    EXPECT_TRUE(window().allowKey);
    EXPECT_TRUE(surface.snapshot().editingDraft);

    surface.beginKey(*editor());
    // The application is deactivated before the focus goes, so the blur is seen as leaving for
    // another application and not as a move within the window.
    rig.app.deactivate();
    window().makeFirstResponder(nullptr);
    settle();
    EXPECT_EQ(sentOf("editEnded").size(), 1u);
    EXPECT_FALSE(window().allowKey);
    EXPECT_TRUE(surface.snapshot().editingDraft) << "the draft still opens editable";
}

TEST_F(DraftEditor, ABlurAfterTheDraftWasCappedClosesTheEditorAndOutsideTheNormalRunSendsNothing) {
    RunAs lab(RunMode::selftest);
    Json capped = draftPayload("Long");
    capped["draft"]["bodyCapped"] = true;
    standEditing(capped);
    surface.beginKey(*editor());
    // No other field takes the focus and the capped draft no longer opens, so the blur closes the
    // editor. The run mode holds back the event but not the change of state.
    window().makeFirstResponder(nullptr);
    settle();
    EXPECT_TRUE(sentOf("editEnded").empty());
    EXPECT_FALSE(surface.snapshot().editingDraft);
    EXPECT_FALSE(window().allowKey);
}

TEST_F(DraftEditor, ABlurWhileTheWindowTakesNoKeysLeavesTheDraftAlone) {
    RunAs normal(RunMode::normal);
    standEditing(draftPayload("Hi Ann"));
    surface.beginKey(*editor());
    // The flag is off only while the focus is lost and is on again before the loop runs, so the
    // blur has to go by its value at that moment.
    window().allowKey = false;
    window().makeFirstResponder(nullptr);
    window().allowKey = true;
    settle();
    EXPECT_TRUE(sentOf("editEnded").empty());
    rig.app.deactivate();
    settle();
    EXPECT_EQ(sentOf("editEnded").size(), 1u) << "leaving the application ends it, once";
}

TEST_F(DraftEditor, TypingIsReportedAtMostOnceASecondAndOnlyForTheCurrentEditor) {
    RunAs normal(RunMode::normal);
    standEditing(draftPayload("Hi"));
    // This copy keeps the replaced editor alive, so that it can still be typed into further down.
    auto old = surface.editors().editField;
    for (int i = 0; i < 5; ++i) editor()->insertText("a");
    EXPECT_EQ(sentOf("typing").size(), 1u);
    // 0.99 seconds after the first report is still too early. The further 0.01 makes a full
    // second, and the limit lets the next report through at exactly that point.
    rig.advance(0.99);
    editor()->insertText("b");
    EXPECT_EQ(sentOf("typing").size(), 1u);
    rig.advance(0.01);
    editor()->insertText("c");
    EXPECT_EQ(sentOf("typing").size(), 2u);

    standEditing(draftPayload("Hi", 2));
    ASSERT_NE(editor(), old.get());
    // Two seconds pass so that the limit can't explain the silence; the old editor is quiet
    // because it is no longer the current one.
    rig.advance(2);
    old->insertText("d");
    EXPECT_EQ(sentOf("typing").size(), 2u) << "an editor that was replaced reports nothing";

    RunAs lab(RunMode::selftest);
    rig.advance(2);
    editor()->insertText("e");
    EXPECT_EQ(sentOf("typing").size(), 2u);
}

TEST_F(DraftEditor, TheWashInkTintsTheSelectionAndFallsBackToTheTokenInk) {
    standEditing(draftPayload("Hi"));
    const auto red = platform::Color::rgb(1, 0, 0);
    editor()->setWashInk(red);
    EXPECT_EQ(editor()->selectedTextAttributes.background, red.withAlpha(0.22));
    EXPECT_EQ(editor()->markedTextAttributes.underline, platform::UnderlineStyle::single);
    EXPECT_EQ(editor()->markedTextAttributes.underlineColor, red.withAlpha(0.45));
    // With no wash ink the surface's token ink is used, at the same 0.22 opacity.
    editor()->setWashInk(std::nullopt);
    EXPECT_EQ(editor()->selectedTextAttributes.background, surface.tokens().inkColor().withAlpha(0.22));
}

TEST_F(DraftEditor, TheDocumentGrowsWithItsTextAndItsTrailingLine) {
    standEditing(draftPayload("one line"));
    auto* e = editor();
    EXPECT_EQ(e->frame().height, 90) << "never below the rectangle";
    e->setString(std::string(40, '\n'));
    // The argument is the least height the document may have, here the 90 of the editor's
    // rectangle.
    e->fitDocumentHeight(90);
    const double forty = e->frame().height;
    EXPECT_GT(forty, 90);
    // One more newline adds only an empty last line with no characters of its own, and a height
    // measured from characters alone would miss it.
    e->setString(std::string(41, '\n'));
    e->fitDocumentHeight(90);
    EXPECT_GT(e->frame().height, forty) << "the empty last line after a newline counts";
    // A height equal to its own ceiling is a whole number, so a fractional text height is rounded
    // up and its last line isn't clipped.
    EXPECT_EQ(e->frame().height, std::ceil(e->frame().height));
}

TEST_F(DraftEditor, TheWheelScrollsTheEditorOnlyWhileItsTextOverflows) {
    standEditing(draftPayload(std::string(60, '\n')));
    auto* scroll = editor()->enclosingScrollView();
    ASSERT_NE(scroll, nullptr);
    // editor() is looked up on each call, so the same helper reaches the new editor after the
    // second stand. The scroll view is held in a variable and has to be fetched again.
    auto wheel = [&](double dy) { editor()->scrollWheel(platform::Event::scroll({30, 70}, &window(), 0, dy)); };
    wheel(20);
    EXPECT_EQ(scroll->contentView().bounds().y, 0) << "at the top a pull down goes to the thread";
    wheel(-20);
    EXPECT_GT(scroll->contentView().bounds().y, 0);

    standEditing(draftPayload("short", 9));
    scroll = editor()->enclosingScrollView();
    wheel(-20);
    EXPECT_EQ(scroll->contentView().bounds().y, 0) << "text that fits never scrolls";
}

TEST(DraftStatics, KeysPrefillsAndBusyKinds) {
    auto draft = [](const char* json) { return Json{{"draft", Json::parse(json)}}; };
    struct Key {
        Json payload;
        std::string key;
    };
    // A revision of 1e300 doesn't fit a 64-bit integer, so the key holds 9200000000000000000, just
    // below the largest value, 9223372036854775807. The string "3" is mistyped and counts as 0.
    const std::vector<Key> keys{
        {draft(R"({"body":"x"})"), std::string("t1\x01") + "0"},
        {draft(R"({"revision":3})"), std::string("t1\x01") + "3"},
        {draft(R"({"revision":"3"})"), std::string("t1\x01") + "0"},
        {draft(R"({"revision":2.7})"), std::string("t1\x01") + "2"},
        {draft(R"({"revision":1e300})"), std::string("t1\x01") + "9200000000000000000"},
        {Json{{"draft", "text"}}, ""},
        {Json::object(), ""},
    };
    for (const auto& k : keys) EXPECT_EQ(Surface::draftEditKeyFor("t1", k.payload), k.key) << k.payload.dump();

    // The body comes first, then the text, then the reply passed in; a null body is passed over
    // just as a number is.
    EXPECT_EQ(Surface::draftPrefill(draft(R"({"body":"B","text":"T"})"), "R"), "B");
    EXPECT_EQ(Surface::draftPrefill(draft(R"({"body":5,"text":"T"})"), "R"), "T");
    EXPECT_EQ(Surface::draftPrefill(draft(R"({"body":null})"), "R"), "R");
    EXPECT_EQ(Surface::draftPrefill(Json::object(), "R"), "R");

    EXPECT_EQ(Surface::draftBusyKind(draft(R"({"busy":"send"})")), std::optional<std::string>("send"));
    EXPECT_EQ(Surface::draftBusyKind(draft(R"({"busy":"save"})")), std::optional<std::string>("save"));
    // Kinds are matched by exact case, so "Send" is not a busy kind.
    EXPECT_EQ(Surface::draftBusyKind(draft(R"({"busy":"Send"})")), std::nullopt);
    EXPECT_EQ(Surface::draftBusyKind(draft(R"({"busy":true})")), std::nullopt);

    struct Opens {
        const char* draft;
        bool opens;
    };
    // The string "true" is not a boolean and doesn't make a draft editable, and the cap wins even
    // when the flag and the body are good.
    const std::vector<Opens> opens{
        {R"({"editable":true,"body":"Hi"})", true},
        {R"({"editable":true,"text":"Hi"})", true},
        {R"({"editable":true,"body":" \n\t"})", false},
        {R"({"editable":true,"body":5,"text":"Hi"})", true},
        {R"({"editable":true,"body":"Hi","bodyCapped":true})", false},
        {R"({"editable":"true","body":"Hi"})", false},
        {R"({"body":"Hi"})", false},
    };
    for (const auto& o : opens) EXPECT_EQ(Surface::draftOpensEditable(draft(o.draft)), o.opens) << o.draft;
}

} // namespace
} // namespace notch
