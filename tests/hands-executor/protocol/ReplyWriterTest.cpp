/*
 * Checks the lines a ReplyWriter sends. The static replyLine() builds one JSON reply ended by a
 * line feed, and respond() passes its reply to the output function given to the constructor. That
 * function returns how many bytes it took, and after a short count the writer has to keep the next
 * reply off the cut line. The outputs here append to a string, so mixed or cut lines show up in
 * its bytes.
 */
#include "hands-executor/protocol/ReplyWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace hands;
using platform::Json;

TEST(ReplyWriter, WritesTheEnvelopeOnOneLine) {
    EXPECT_EQ(ReplyWriter::replyLine("r1", Json{{"ended", true}}, std::nullopt),
              "{\"version\":1,\"id\":\"r1\",\"ok\":true,\"result\":{\"ended\":true}}\n");
    // With neither result nor failure the reply is still ok and carries an empty object, so a
    // reader finds "result" in it.
    EXPECT_EQ(ReplyWriter::replyLine("r2", std::nullopt, std::nullopt),
              "{\"version\":1,\"id\":\"r2\",\"ok\":true,\"result\":{}}\n");
    EXPECT_EQ(ReplyWriter::replyLine("r3", std::nullopt, Failure("cancelled", "Computer action cancelled")),
              "{\"version\":1,\"id\":\"r3\",\"ok\":false,\"error\":{\"code\":\"cancelled\",\"message\":\"Computer action "
              "cancelled\"}}\n");
    // The line feed inside the text goes out escaped; a raw one would split the reply in two. The
    // whole number 30.0 is written as 30.
    EXPECT_EQ(ReplyWriter::replyLine("r4", Json{{"width", 30.0}, {"text", "a\nb"}}, std::nullopt),
              "{\"version\":1,\"id\":\"r4\",\"ok\":true,\"result\":{\"width\":30,\"text\":\"a\\nb\"}}\n");
}

TEST(ReplyWriter, TextFromOtherApplicationsThatIsNotUtf8IsRepaired) {
    // Keys are repaired as well as values. The lone C3 opens a two-byte character that never ends,
    // and it becomes one U+FFFD.
    Json result = {{"label", std::string("Caf\xE9")}, {std::string("k\xFF"), Json::array({std::string("\xC3")})}};
    Json reply = Json::parse(ReplyWriter::replyLine("r", result, std::nullopt));
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(reply["result"]["label"], "Caf\xEF\xBF\xBD");
    EXPECT_EQ(reply["result"]["k\xEF\xBF\xBD"][0], "\xEF\xBF\xBD");

    Failure failure("action_failed", std::string("Window \xFE gone"), std::nullopt, Json{{"title", std::string("\x80")}});
    Json refused = Json::parse(ReplyWriter::replyLine("f", std::nullopt, failure));
    EXPECT_EQ(refused["error"]["message"], "Window \xEF\xBF\xBD gone");
    EXPECT_EQ(refused["error"]["title"], "\xEF\xBF\xBD");
}

TEST(ReplyWriter, AReplyThatCannotBeWrittenIsAnsweredAsFailedForItsId) {
    // JSON has no form for NaN or infinity. The id survives, so the caller waiting for "r9" still
    // gets an answer.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        Json reply = Json::parse(ReplyWriter::replyLine("r9", Json{{"scale", bad}}, std::nullopt));
        EXPECT_EQ(reply["id"], "r9");
        EXPECT_EQ(reply["ok"], false);
        EXPECT_EQ(reply["error"]["code"], "action_failed");
        EXPECT_FALSE(reply.contains("result"));
    }
}

TEST(ReplyWriter, LinesFromManyThreadsNeverInterleave) {
    std::string out;
    ReplyWriter writer([&out](std::string_view bytes) {
        // Written in two pieces, as a slow pipe might take it.
        out.append(bytes.substr(0, bytes.size() / 2));
        // Gives the other threads a chance to step in between the halves. The line stays whole
        // only if the writer lets one call at a time into the output.
        std::this_thread::yield();
        out.append(bytes.substr(bytes.size() / 2));
        return bytes.size();
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&writer, t] {
            std::string id = std::to_string(t);
            for (int i = 0; i < 200; ++i) writer.respond(id, Json{{"i", i}}, std::nullopt);
        });
    }
    // The string is read only after every thread has ended, so the checks below need no lock.
    for (auto& thread : threads) thread.join();
    std::size_t lines = 0;
    for (std::size_t start = 0; start < out.size();) {
        auto end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_NO_THROW(Json::parse(out.substr(start, end - start)));
        start = end + 1;
        ++lines;
    }
    // 8 threads with 200 replies each.
    EXPECT_EQ(lines, 1600u);
}

// An output that fails partway through a line (a full disk, say) and later takes
// bytes again: whatever it took of the cut line, the next line begins on one of
// its own, so a reader loses only the line that was cut.
TEST(ReplyWriter, ALineCutByAFailingOutputNeverJoinsTheNext) {
    struct Case {
        const char* name;
        std::vector<std::size_t> takes; // what the output takes of each write before failing; npos: all of it
    };
    constexpr auto all = std::string::npos;
    // In {all, 10, 1, all}, reply 1 leaves ten bytes behind, the next write gets out only the line
    // feed that closes them, and reply 3 then starts on a fresh line. Two whole replies remain, 0
    // and 3.
    const std::vector<Case> cases = {
        {"whole lines", {all, all, all}},
        {"cut once", {all, 10, all}},
        {"cut, then nothing taken, then whole", {all, 10, 0, all}},
        {"cut, then only the line feed that ends it", {all, 10, 1, all}},
        {"cut twice in a row", {all, 10, 5, all}},
        {"nothing taken is no cut", {all, 0, all}},
    };
    for (const auto& c : cases) {
        std::string out;
        std::size_t call = 0;
        ReplyWriter writer([&](std::string_view bytes) {
            // Each write uses up one entry, and at() throws if the writer calls the output more
            // often than the case allows, for instance to retry a cut line.
            std::size_t take = std::min(c.takes.at(call++), bytes.size());
            out.append(bytes.substr(0, take));
            return take;
        });
        for (std::size_t i = 0; i < c.takes.size(); ++i) writer.respond(std::to_string(i), Json{{"i", i}}, std::nullopt);
        // Every line that went out whole is one of its own, and the last one did.
        std::vector<std::string> whole;
        std::size_t start = 0;
        // Splits at line feeds; a cut piece is no complete JSON, so accept() leaves it out without
        // throwing.
        for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            auto line = out.substr(start, end - start);
            if (Json::accept(line)) whole.push_back(line);
        }
        EXPECT_EQ(start, out.size()) << c.name << ": the output ends with a whole line";
        std::size_t expected = 0;
        for (std::size_t i = 0; i < c.takes.size(); ++i) expected += c.takes[i] == all ? 1 : 0;
        EXPECT_EQ(whole.size(), expected) << c.name << "\n" << out;
        // Every case ends with a write taken whole, so the last whole line must carry the last id,
        // "3" for four writes.
        EXPECT_EQ(Json::parse(whole.back())["id"], std::to_string(c.takes.size() - 1)) << c.name;
    }
}
