// Reactions as the host sends them, over the program's pipes: a reaction the
// surface cannot read is dropped without a word, and the badges of a thread
// drawn by the program's film mode sit under the rows that carry them.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

const std::string ready = R"({"t":"ready","proto":1})";

TEST(ReactionsProgram, MalformedReactionsAndResetsWriteNothing) {
    const std::vector<std::string> lines{
        R"({"t":"view","state":"reply","epoch":1,"turnId":"a","seq":1,"payload":{"transcript":"hi","transcriptMessageIds":["m"],)"
        R"("replyText":"Hello."}})",
        R"({"t":"reaction"})",
        R"({"t":"reaction","assistantReaction":"👍"})",
        R"({"t":"reaction","assistantReaction":{"messageId":"m","emoji":"👍","revision":1,"occurredAt":"t"}})",
        R"({"t":"reaction","assistantReaction":{"messageId":"m","emoji":"👍","revision":"0","occurredAt":"t"}})",
        R"({"t":"reaction","messageId":"","assistantReaction":{"messageId":"m","emoji":"👍","revision":"1","occurredAt":"t"}})",
        R"({"t":"reaction","assistantReaction":{"messageId":"m","emoji":"","revision":"1","occurredAt":"t"}})",
        R"({"t":"reaction","assistantReaction":{"messageId":"m","emoji":"👍","revision":"99999999999999999999","occurredAt":"t"}})",
        R"({"t":"reaction","projectThread":true,"assistantReaction":{"messageId":"m","emoji":"👍","revision":"1","occurredAt":"t"}})",
        R"({"t":"reaction","assistantReaction":{"messageId":"m","emoji":"👍","revision":"+2","occurredAt":"t"}})",
        R"({"t":"reactionReset"})",
        R"({"t":"reactionReset","extra":[1,2]})",
    };
    ChildProcess child(programPath("notch-surface"));
    for (const auto& line : lines) child.writeLine(line);
    child.closeStdin();
    auto output = child.readAllLines(30);
    EXPECT_EQ(child.wait(30), 0);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.front(), ready);
    // The window's first visibility, the view's settled height and its draft's first
    // dirtiness; the reactions add nothing.
    for (std::size_t i = 1; i < output.size(); ++i) {
        auto object = platform::Json::parse(output[i], nullptr, false);
        const auto type = object.value("t", "");
        EXPECT_TRUE(type == "heightSettled" || type == "occlusion" || type == "draftEditDirty") << output[i];
    }
}

// The thread's window of rows, as many as it draws.
constexpr std::size_t windowRows = 104'000;

Json mark(const std::string& id, const std::string& emoji) {
    return {{"messageId", id}, {"emoji", emoji}, {"revision", "1"}, {"occurredAt", "t"}};
}

Json userRow(const std::string& text, const std::string& id, const std::string& emoji = "") {
    Json row = {{"who", "user"}, {"text", text}, {"id", id}};
    if (!emoji.empty()) row["assistantReactions"] = Json::array({mark(id, emoji)});
    return row;
}

Json answer(const std::string& text) { return {{"who", "vesk"}, {"text", text}}; }

// The contact sheet of a film of the program: a scrolled-back view over
// `history`, then the live reaction `live` to one of its rows while the thread
// is on screen. The sheet draws every frame, badges and bursts included.
std::string threadSheet(const TempDir& dir, const std::string& run, const Json& history, const std::string& live) {
    const Json payload = {{"scrolled", true}, {"replyText", "Sure."}, {"history", history}};
    const Json reaction = {{"t", "reaction"}, {"assistantReaction", mark(live, "🎉")}, {"ms", 500}};
    const Json film = {{"_film", "thread"},
                       {"ms", 900},
                       {"at", Json::array({{{"t", "view"}, {"turnId", "a"}, {"ms", 10}, {"payload", payload}}, reaction})}};
    const std::string script = dir / (run + ".json");
    writeFile(script, film.dump());
    const std::string out = dir / run;
    ChildProcess child(programPath("notch-surface"), {"--snapshot", out, "--film", script, "--film-design", "classic"});
    child.closeStdin();
    // A film is waited for, never timed: a loaded machine can take minutes.
    child.readAllLines(1500);
    EXPECT_EQ(child.wait(1500), 0) << run << ": " << child.stderrText();
    return readFile(out + "/film/thread-classic.png");
}

Json withoutMarks(Json history) {
    for (auto& row : history) row.erase("assistantReactions");
    return history;
}

// Rows without a text take no row of the thread, and the rows the window cuts off
// take none either: the badges, their room and the burst of a live reaction
// follow the rows the thread draws, as in the same history without those rows.
TEST(ReactionsProgram, BadgesStayUnderTheirRowsWhateverRowsTheThreadDoesNotDraw) {
    const Json shown = Json::array({answer("an answer"), userRow("first question", "m1", "👍"), answer("a second answer"),
                                    userRow("second question", "m2", "😮"), userRow("third question", "m3")});
    Json withEmptyRows = Json::array({answer(""), shown[0], Json{{"who", "vesk"}}, shown[1], userRow("", "e1", "👎"), shown[2],
                                      shown[3], answer(""), shown[4], userRow("", "e2", "🙈"), Json{{"who", "vesk"}}});

    Json window = Json::array();
    for (std::size_t i = 0; i < windowRows; ++i) {
        const std::string n = std::to_string(i);
        window.push_back(i % 2 ? answer("answer " + n) : userRow("question " + n, "u" + n));
    }
    window[windowRows - 4]["assistantReactions"] = Json::array({mark(window[windowRows - 4]["id"], "👍")});
    Json pastTheWindow = window;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        pastTheWindow.insert(pastTheWindow.begin(), userRow("old question " + n, "o" + n, "🙈"));
    }

    struct Case {
        const char* name;
        Json history;
        Json drawnAs;
        std::string live;
    };
    const std::vector<Case> cases{
        {"rows without text", withEmptyRows, shown, "m3"},
        {"a history just past the window", pastTheWindow, window, window[windowRows - 2]["id"]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string expected = threadSheet(dir, "expected", c.drawnAs, c.live);
        ASSERT_FALSE(expected.empty());
        // The badges show on the sheet: without its marks the thread draws otherwise.
        EXPECT_TRUE(threadSheet(dir, "unmarked", withoutMarks(c.drawnAs), c.live) != expected);
        EXPECT_TRUE(threadSheet(dir, "drawn", c.history, c.live) == expected) << "the sheets differ";
    }
}

} // namespace
