// The reply state's reading area over the real program's pipes: long
// histories, streamed answers and older history pages are taken quietly, and
// the program goes on answering.
#include "tests/support/ChildProcess.h"

#include <platform/core/Json.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;

// `n` history rows: questions and answers, with a joinable meeting and a call now and then.
Json history(int n, const std::string& tag) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string text = tag + " row " + std::to_string(i);
        if (i % 97 == 5) {
            rows.push_back({{"who", "meeting"}, {"text", text}, {"join", true}, {"meta", "10:00"}});
        } else if (i % 89 == 7) {
            rows.push_back({{"who", "call"}, {"text", text}});
        } else if (i % 2 == 0) {
            rows.push_back({{"who", "user"}, {"text", text + "?"}, {"id", tag + std::to_string(i)}, {"via", "phone"}});
        } else {
            rows.push_back(
                {{"who", "vesk"}, {"text", "An answer with **markdown** and https://example.com/" + std::to_string(i)}});
        }
    }
    return rows;
}

class ReaderProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(child.readLine(10), R"({"t":"ready","proto":1})");
        child.writeLine(R"({"t":"geometry","notchHeight":37})");
    }
    void view(const std::string& state, const Json& payload, const std::string& turn = "t1") {
        Json message = {{"t", "view"}, {"epoch", 1}, {"turnId", turn}, {"seq", ++seq}, {"state", state}, {"payload", payload}};
        ASSERT_TRUE(child.writeLine(message.dump()));
    }
    void delta(const std::string& text, const std::string& turn = "t1") {
        Json message = {{"t", "replyDelta"}, {"epoch", 1}, {"turnId", turn}, {"seq", ++seq}, {"text", text}};
        ASSERT_TRUE(child.writeLine(message.dump()));
    }
    // Every line until the program has been quiet for `quiet` seconds.
    std::vector<Json> drain(double quiet) {
        std::vector<Json> lines;
        while (auto line = child.readLine(quiet)) lines.push_back(Json::parse(*line));
        return lines;
    }
    static std::vector<std::string> logs(const std::vector<Json>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            if (line.value("t", "") == "log") out.push_back(line.value("msg", ""));
        }
        return out;
    }
    // The program still answers: a new state settles at a height. A busy machine
    // can hold the answer back for a long while; only silence for minutes fails.
    void stillAnswers() {
        view("error", {{"message", "Still here"}}, "t-last");
        bool settled = false;
        while (auto line = child.readLine(180)) {
            auto object = Json::parse(*line);
            EXPECT_NE(object.value("t", ""), "log") << *line;
            if (object.value("t", "") == "heightSettled") {
                settled = true;
                break;
            }
        }
        EXPECT_TRUE(settled);
    }

    ChildProcess child{programPath("notch-surface")};
    int seq = 0;
};

TEST_F(ReaderProgram, LongHistoriesStreamedAnswersAndOlderPagesLogNothing) {
    const Json rows = history(20'000, "h");
    view("reply",
         {{"history", rows}, {"transcript", "And what now?"}, {"transcriptMessageIds", {"h0"}}, {"workingLine", "Reading"}});
    std::string answer;
    for (int i = 0; i < 30; ++i) {
        answer += "Part " + std::to_string(i) + " of the answer, with `code` and https://example.com/" + std::to_string(i) + ". ";
        delta(answer);
    }
    // Older pages, joined at the host's first row, then replaced.
    for (int page = 0; page < 3; ++page) {
        std::string tag = "o";
        tag += std::to_string(page);
        Json message = {{"t", "historyPage"}, {"history", history(5'000, tag)}, {"seam", {{"id", "h0"}}}};
        ASSERT_TRUE(child.writeLine(message.dump()));
    }
    ASSERT_TRUE(child.writeLine(Json{{"t", "historyPage"}, {"reset", true}, {"history", history(100, "r")}}.dump()));
    // The same turn again with a grown history, then a new turn.
    Json grown = rows;
    grown.push_back({{"who", "user"}, {"text", "And what now?"}});
    grown.push_back({{"who", "vesk"}, {"text", answer}});
    view("reply", {{"history", grown}, {"replyText", answer}});
    view("reply", {{"history", grown}, {"transcript", "Next"}}, "t2");
    delta("A short one.", "t2");

    const auto lines = drain(3);
    EXPECT_EQ(logs(lines), std::vector<std::string>{});
    stillAnswers();
}

TEST_F(ReaderProgram, MistypedHistoryRowsAreSkippedQuietly) {
    Json rows = history(200, "h");
    rows.push_back(42);
    rows.push_back({{"who", 7}, {"text", {"not", "text"}}});
    rows.push_back({{"who", "meeting"}, {"text", "Standup"}, {"join", "yes"}});
    rows.push_back({{"who", "user"}, {"text", ""}, {"via", 3}});
    view("reply", {{"history", rows}, {"transcript", 5}, {"via", {"x"}}, {"transcriptReactions", "none"}});
    ASSERT_TRUE(child.writeLine(R"({"t":"historyPage","history":[1,2,{"who":"vesk"}],"seam":"nope"})"));
    delta("Fine.");
    EXPECT_EQ(logs(drain(2)), std::vector<std::string>{});
    stillAnswers();
}

} // namespace
