// The replay phase: each message kind, each drop reason and the reply cap,
// read back through the writer's capture hook.
#include "notch-surface/selfcheck/Replay.h"

#include "notch-surface/wire/Emit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace notch::selfcheck {
namespace {

// Collects what the replay writes while it lives.
struct Captured {
    // The tap is a global hook and the lambda holds this object's address. Keep one Captured alive
    // at a time and never copy or move it: a second one would take over the hook, and its
    // destructor would clear it for both.
    Captured() {
        emitTap = [this](const platform::Json& line) { lines.push_back(line); };
    }
    // Takes the hook away, then has the output queue run an empty task and waits for it, all
    // before lines is destroyed.
    ~Captured() {
        emitTap = nullptr;
        stdoutQueue().sync([] {});
    }
    // Tests read this right after process or run returns, so they count on the tap being called
    // before that.
    std::vector<platform::Json> lines;
};

// Each replay gets its own tokens, so a config message in one case cannot reach the next.
Replay fresh() { return Replay(std::make_shared<Tokens>()); }

// The text must be one well-formed JSON object, since the result is dereferenced straight away.
platform::Json message(const std::string& text) { return *platform::parseJsonLine(text); }

// Shortens an output line to one word pair, testing for a drop first, then a wave, then a note: a
// stale view gives "view:dropStale" and a wave with seq 2 gives "wave:2". Lines of another kind,
// such as log lines, have none of these keys and must be compared directly.
std::string summaryOf(const platform::Json& line) {
    if (line.contains("dropped")) return line["dropped"].get<std::string>() + ":" + line["reason"].get<std::string>();
    if (line.contains("wave")) return "wave:" + std::to_string(line["seq"].get<long long>());
    return "note:" + line["note"].get<std::string>();
}

// Each case is a short conversation whose last message is judged. A refused message can still use
// up its number: a delta with seq 2 outside a reply is refused as notReply, and a view with seq 2
// after it is then stale. A delta for another turn is stale even with a newer number. Messages
// with an unknown or unusable type write nothing.
TEST(SelfcheckReplay, EachMessageWritesItsOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        std::vector<std::string> lines; // of the last message only
    } cases[] = {
        {"geometry", {R"({"t":"geometry","notchX":10,"notchWidth":300,"notchHeight":40})"}, {"note:geometry"}},
        {"config", {R"({"t":"config","tokens":{}})"}, {"note:config"}},
        {"view", {R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"hint","payload":{}})"}, {"note:view seq=1"}},
        {"unknown state spends nothing more than its seq",
         {R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"sleepy"})"},
         {"view:unknownState"}},
        {"view stale after an unknown state",
         {R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"sleepy"})",
          R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"hint"})"},
         {"view:dropStale"}},
        {"view without seq", {R"({"t":"view","epoch":1,"turnId":"a","state":"hint"})"}, {"view:dropMissing"}},
        {"older epoch",
         {R"({"t":"view","epoch":2,"turnId":"a","seq":1,"state":"hint"})",
          R"({"t":"view","epoch":1,"turnId":"a","seq":2,"state":"hint"})"},
         {"view:dropEpoch"}},
        {"delta outside a reply",
         {R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"hint"})",
          R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":2,"text":"x"})"},
         {"replyDelta:notReply"}},
        {"notReply still spends its seq",
         {R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"hint"})",
          R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":2,"text":"x"})",
          R"({"t":"view","epoch":1,"turnId":"a","seq":2,"state":"reply"})"},
         {"view:dropStale"}},
        {"delta without text",
         {R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"reply"})",
          R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":2})"},
         {"replyDelta:notReply"}},
        {"delta of another turn",
         {R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"reply"})",
          R"({"t":"replyDelta","epoch":1,"turnId":"b","seq":2,"text":"x"})"},
         {"replyDelta:dropStale"}},
        {"delta",
         {R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"reply"})",
          R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":2,"text":"x"})"},
         {"note:delta seq=2"}},
        {"wave",
         {R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"listening"})", R"({"t":"wave","epoch":1,"turnId":"a","seq":2})"},
         {"wave:2"}},
        {"wave before any view", {R"({"t":"wave","epoch":1,"turnId":"a","seq":2})"}, {"wave:dropEpoch"}},
        {"editBegin", {R"({"t":"editBegin"})"}, {"note:editBegin"}},
        {"editCancel", {R"({"t":"editCancel"})"}, {"note:editCancel"}},
        {"unknown type", {R"({"t":"magnet"})"}, {}},
        {"no type", {R"({"state":"hint"})"}, {}},
        {"type not text", {R"({"t":7})"}, {}},
    };
    for (const auto& c : cases) {
        Replay replay = fresh();
        // Runs all but the last message before the capture exists, so their output is not
        // collected.
        for (std::size_t i = 0; i + 1 < c.messages.size(); ++i) replay.process(message(c.messages[i]));
        Captured captured;
        replay.process(message(c.messages.back()));
        std::vector<std::string> got;
        for (const auto& line : captured.lines) got.push_back(summaryOf(line));
        // Whole lists are compared, so an extra line fails as well as a missing one, and an empty
        // list demands silence.
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

TEST(SelfcheckReplay, TheLayoutLineHasItsThirteenKeys) {
    Replay replay = fresh();
    Captured captured;
    replay.process(message(R"({"t":"view","epoch":1,"turnId":"a","seq":4,"state":"reply","payload":{"replyText":"hi"}})"));
    ASSERT_EQ(captured.lines.size(), 1u);
    const auto& line = captured.lines[0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    // The order counts too, so platform::Json has to keep keys in the order they were inserted;
    // sorted keys would not start with "t".
    EXPECT_EQ(keys, (std::vector<std::string>{"t", "note", "state", "window", "bar", "shape", "notch", "notchCenter", "controls",
                                              "replyNeedsScroll", "turnChanged", "editingDraft", "replyLen"}));
    EXPECT_EQ(line["state"], "reply");
    EXPECT_EQ(line["replyLen"], 2);
    EXPECT_EQ(line["turnChanged"], true);
    // No geometry message was sent, so this centre comes from the replay's starting geometry.
    EXPECT_EQ(line["notchCenter"], 756);
}

TEST(SelfcheckReplay, TheReplyStopsAtTwentyThousandCharacters) {
    // At 19,999 characters there is room for one more, so "ab" is cut to "a". At 20,000 the delta
    // adds nothing.
    struct Case {
        std::size_t start;
        std::string delta;
        std::size_t expected;
    } cases[] = {
        {19'999, "ab", 20'000},
        {20'000, "a", 20'000},
    };
    for (const auto& c : cases) {
        Replay replay = fresh();
        platform::Json view = message(R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"reply","payload":{}})");
        std::string words;
        while (words.size() < c.start) words += "word ";
        // The loop adds five characters at a time and can overshoot: for 19,999 it stops at 20,000
        // and one is cut here. The text is plain ASCII, so size() equals the number of characters.
        words.resize(c.start);
        view["payload"]["replyText"] = words;
        replay.process(view);
        platform::Json delta = message(R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":2})");
        delta["text"] = c.delta;
        replay.process(delta);
        EXPECT_EQ(replay.replyText.size(), c.expected) << c.start;
    }
}

TEST(SelfcheckReplay, AConfigChangesTheSharedTokensAndNotesElevenKeys) {
    // The test keeps its own pointer to the tokens it hands over, so that it can see the replay
    // change them.
    auto tokens = std::make_shared<Tokens>();
    Replay replay(tokens);
    Captured captured;
    replay.process(message(R"({"t":"config","tokens":{"surface":"#102030","reducedMotion":true},"strings":{"send":"Go"}})"));
    ASSERT_EQ(captured.lines.size(), 1u);
    const auto& parsed = captured.lines[0]["parsed"];
    // The message sets only three values, yet the note lists all eleven keys; one that was not
    // given, such as stringClearAll, appears as an empty string.
    EXPECT_EQ(parsed.size(), 11u);
    EXPECT_EQ(parsed["surface"], "#102030");
    EXPECT_EQ(parsed["stringSend"], "Go");
    EXPECT_EQ(parsed["stringClearAll"], "");
    EXPECT_TRUE(tokens->reducedMotion);
    // Read from the shared tokens, which shows that the colour was applied and not merely repeated
    // in the note.
    EXPECT_EQ(hex(tokens->surface), "#102030");
}

// The script runs when no line of the input is a JSON object; an array or a bare string is valid
// JSON but does not count. An object of unknown type does count, so "ping" gives no output and no
// script either.
TEST(SelfcheckReplay, InputWithoutAnObjectRunsTheBuiltInScript) {
    struct Case {
        const char* name;
        std::string input;
        std::size_t lines;
    } cases[] = {
        {"nothing", "", 18},
        {"blank and malformed", "\n\n{nope\n[1,2]\n\"text\"\n", 18},
        {"one object", "\n{\"t\":\"ping\"}\n", 0},
        {"one view",
         R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"hint"})"
         "\n",
         1},
    };
    for (const auto& c : cases) {
        Replay replay = fresh();
        std::istringstream input(c.input);
        Captured captured;
        replay.run(input);
        EXPECT_EQ(captured.lines.size(), c.lines) << c.name;
    }
}

TEST(SelfcheckReplay, ALineOverTheRunsCapIsDroppedWholeWithTheRunsLogLine) {
    const std::string next = R"({"t":"view","epoch":1,"turnId":"a","seq":2,"state":"listening"})";
    // One byte over the cap; the line at the cap is still read.
    std::string over = R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"hint","payload":{"pad":")";
    // The closing quote and two braces take 3 bytes, so the padding fills what is left between the
    // opening text and 2,000,001.
    over.append(2'000'001 - over.size() - 3, 'x').append("\"}}");
    ASSERT_EQ(over.size(), 2'000'001u);
    std::string atCap = over;
    // Removes the last padding character, just before the three closing ones, so the line stays
    // valid JSON and is exactly one byte shorter.
    atCap.erase(atCap.size() - 4, 1);
    ASSERT_EQ(atCap.size(), 2'000'000u);
    {
        Replay replay = fresh();
        std::istringstream input(over + "\n" + next + "\n");
        Captured captured;
        replay.run(input);
        // Two lines and no more: the tail of the long line is not read as a line of its own, and
        // the line after it is handled as usual.
        ASSERT_EQ(captured.lines.size(), 2u);
        EXPECT_EQ(captured.lines[0], (platform::Json{{"t", "log"}, {"msg", "dropped oversized stdin line"}}));
        EXPECT_EQ(captured.lines[1]["note"], "view seq=2");
    }
    {
        Replay replay = fresh();
        std::istringstream input(atCap + "\n" + next + "\n");
        Captured captured;
        replay.run(input);
        // The line at the cap is processed, so both views leave a note and nothing is logged.
        ASSERT_EQ(captured.lines.size(), 2u);
        EXPECT_EQ(captured.lines[0]["note"], "view seq=1");
    }
}

TEST(SelfcheckReplay, TheBuiltInScriptWritesItsEighteenOutcomes) {
    Replay replay = fresh();
    // An empty stream holds no object, which is what starts the built-in script.
    std::istringstream none;
    Captured captured;
    replay.run(none);
    std::vector<std::string> got;
    for (const auto& line : captured.lines) got.push_back(summaryOf(line));
    EXPECT_EQ(got, (std::vector<std::string>{"note:geometry", "note:view seq=1", "note:view seq=2", "wave:3", "wave:dropStale",
                                             "note:view seq=4", "note:view seq=5", "note:delta seq=6", "replyDelta:dropStale",
                                             "replyDelta:dropEpoch", "view:dropEpoch", "note:view seq=7", "note:view seq=8",
                                             "note:view seq=9", "note:view seq=10", "note:view seq=11", "note:geometry",
                                             "note:view seq=12"}));
    // The indexes count from 0 in the list above: 7 is the delta with seq 6, 6 is the view with
    // seq 5 and 16 is the second geometry. A line added earlier in the script moves them all.
    EXPECT_EQ(captured.lines[7]["replyLen"], 30);
    EXPECT_EQ(captured.lines[6]["editingDraft"], true);
    EXPECT_EQ(captured.lines[16]["sanitized"]["notchWidth"], 200);
}

TEST(SelfcheckReplay, HexWritesTwoLowerCaseDigitsPerChannel) {
    // Half of 255 is 127.5, which rounds up to 128, or 80 in hexadecimal; cutting it off would
    // give 7f.
    EXPECT_EQ(hex(platform::Color::rgb(1, 0, 0.5)), "#ff0080");
    // The alpha of 0.2 leaves no trace in the text.
    EXPECT_EQ(hex(platform::Color::grey(1, 0.2)), "#ffffff");
    EXPECT_EQ(hex(platform::Color::black()), "#000000");
}

} // namespace
} // namespace notch::selfcheck
