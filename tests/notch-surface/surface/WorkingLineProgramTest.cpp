// A working line near the line cap over the program's pipes: the thinking
// view that carries it is laid out as any other, and the line behind it is
// answered, with the program's memory near where a short line leaves it. Lines
// of soft hyphens and zero-width runs are answered as promptly.
#include "platform/core/Json.h"
#include "platform/core/LeakCheck.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

std::string repeatedTo(const std::string& piece, std::size_t bytes) {
    std::string text;
    while (text.size() + piece.size() <= bytes) text += piece;
    return text;
}

struct Outcome {
    bool answered = false;
    std::optional<int> status;
    long peakKb = 0;
};

// Each view, then a flush, through one program: each flush answered within
// `given` (longer under the sanitizers, see `sanitizedSlowdown`), and the
// program ends cleanly with its input.
struct View {
    std::string name;
    std::string state;
    platform::Json payload;
};

// How much longer a limit is under the sanitizers: each allocation there
// unwinds its whole stack for the leak check's suppressions, so a line near the
// cap costs tens of times what it costs otherwise, and a busy machine reached
// the unscaled limit. A cost that grows with the square of a line's length, as
// these tests guard against, grows as much there.
constexpr int sanitizedSlowdown = 10;

void eachAnsweredWithin(const std::vector<View>& views, std::chrono::seconds given) {
    const std::chrono::seconds limit = given * (platform::leakCheckBuild() ? sanitizedSlowdown : 1);
    vesk::test::TempDir home;
    ChildProcess child(programPath("notch-surface"), {},
                       {.env = {"HOME=" + home.path(), "XDG_DATA_HOME=" + home.path(), "TMPDIR=" + home.path()}});
    for (std::size_t i = 0; i < views.size(); ++i) {
        const platform::Json view = {{"t", "view"},
                                     {"epoch", 1},
                                     {"turnId", "t"},
                                     {"seq", i + 1},
                                     {"state", views[i].state},
                                     {"payload", views[i].payload}};
        const std::string request = "after-" + std::to_string(i);
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(child.writeLine(view.dump())) << views[i].name;
        ASSERT_TRUE(child.writeLine(platform::Json{{"t", "composeDraftFlush"}, {"requestId", request}}.dump()));
        bool answered = false;
        for (auto left = limit; !answered && left.count() > 0;
             left = limit - std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - sent)) {
            auto output = child.readLine(static_cast<double>(left.count()));
            if (!output) break;
            const platform::Json answer = platform::Json::parse(*output, nullptr, false);
            answered =
                answer.is_object() && answer.value("t", "") == "composeDraftFlushed" && answer.value("requestId", "") == request;
        }
        ASSERT_TRUE(answered) << views[i].name << " not answered within " << limit.count() << " s";
    }
    child.closeStdin();
    EXPECT_EQ(child.wait(60), 0);
}

// A thinking view with `line` as its working line, then a flush; the input
// then ends.
Outcome thinkingThenFlush(const std::string& line) {
    vesk::test::TempDir home;
    ChildProcess child(programPath("notch-surface"), {},
                       {.env = {"HOME=" + home.path(), "XDG_DATA_HOME=" + home.path(), "TMPDIR=" + home.path()}});
    const platform::Json view = {{"t", "view"}, {"epoch", 1},          {"turnId", "t"},
                                 {"seq", 1},    {"state", "thinking"}, {"payload", {{"workingLine", line}}}};
    child.writeLine(view.dump());
    child.writeLine(R"({"t":"composeDraftFlush","requestId":"after"})");
    Outcome run;
    // A limit no ordinary run comes near, however loaded the machine.
    while (auto output = child.readLine(240)) {
        const platform::Json answer = platform::Json::parse(*output, nullptr, false);
        if (answer.is_object() && answer.value("t", "") == "composeDraftFlushed" && answer.value("requestId", "") == "after") {
            run.answered = true;
            break;
        }
    }
    child.closeStdin();
    run.status = child.wait(60);
    run.peakKb = child.peakMemoryKb().value_or(0);
    return run;
}

TEST(WorkingLineProgram, ALineNearTheCapIsAnsweredAsAShortOneIs) {
    const Outcome ordinary = thinkingThenFlush("Looking through the calendar");
    ASSERT_TRUE(ordinary.answered);
    constexpr std::size_t nearTheCap = 1'900'000;
    const std::vector<std::pair<const char*, std::string>> lines = {
        {"words", repeatedTo("Looking through the calendar for a quiet afternoon ", nearTheCap)},
        {"one unbroken word", std::string(nearTheCap, 'x')},
        {"ideographs", repeatedTo("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8", nearTheCap)},
    };
    for (const auto& [name, line] : lines) {
        const Outcome run = thinkingThenFlush(line);
        EXPECT_TRUE(run.answered) << name;
        EXPECT_EQ(run.status, 0) << name;
        // A few copies of the line, far below what measuring every candidate heaps up.
        EXPECT_LT(run.peakKb, ordinary.peakKb + 256 * 1024) << name << " against " << ordinary.peakKb << " kB";
    }
}

// Views of soft hyphens and zero-width runs around letters, up to the line
// cap, each followed by a flush, through one program: each flush is answered
// within a limit no ordinary run comes near (such a line took the program
// seconds to minutes, and a repeated one as long again), and the program ends
// cleanly with its input.
TEST(WorkingLineProgram, SoftHyphensAndZeroWidthRunsAreAnsweredPromptly) {
    const std::string letters(80, 'W');
    auto around = [&](const std::string& piece, std::size_t count) {
        const std::string run = repeatedTo(piece, piece.size() * count);
        return run + letters + run;
    };
    std::vector<View> views = {
        {"soft hyphens around letters, 64 KB", "thinking", {{"workingLine", around("\u00AD", 16'000)}}},
        {"soft hyphens around letters near the cap", "thinking", {{"workingLine", around("\u00AD", 450'000)}}},
    };
    for (const char* zeroWidth : {"\u200B", "\u2060"})
        for (int time = 1; time <= 3; ++time)
            views.push_back({std::string("zero-width runs near the cap, time ") + std::to_string(time) + " of " + zeroWidth,
                             "thinking",
                             {{"workingLine", around(zeroWidth, 300'000)}}});
    views.push_back({"a transcript of soft-hyphen runs of 64,000", "reply", {{"transcript", around("\u00AD", 64'000)}}});
    // Laid out by Pango, not word by word: a word of Hebrew before them.
    views.push_back({"a transcript of Hebrew and soft-hyphen runs of 64,000",
                     "reply",
                     {{"transcript", "\u05e9\u05dc\u05d5\u05dd " + around("\u00AD", 64'000)}}});

    eachAnsweredWithin(views, std::chrono::seconds(30));
}

// A paragraph drawn at random, of about `bytes` bytes: words of Latin, Hebrew
// or Arabic (one script, or mixed) between runs of invisible characters of
// every kind, isolates of direction and their ends among them, each run a
// random mix of a few kinds in random order.
std::string randomLine(std::mt19937& random, std::size_t bytes) {
    static const std::vector<std::vector<std::string>> words = {
        {"Looking", "AV", "To", "Wave", "office", "flights", "Lisbon", "ok."},
        {"\u05e9\u05dc\u05d5\u05dd", "\u05e2\u05d5\u05dc\u05dd", "\u05de\u05d4", "\u05e0\u05e9\u05de\u05e2"},
        {"\u0644", "\u0627", "\u0644\u0627", "\u0628\u0645", "\u0645\u0631\u062d\u0628\u0627", "\u0641\u064a"},
    };
    static const std::vector<std::string> invisible = {
        "\u00AD", "\u200B", "\u200C", "\u200D", "\u200E",     "\u200F",     "\u2060",     "\u2061", "\u2063", "\uFEFF", "\uFE0F",
        "\uFE00", "\u034F", "\u061C", "\u180E", "\U000E0020", "\U000E0101", "\U000E0030", "\u2066", "\u2067", "\u2068", "\u2069",
    };
    static const std::vector<std::string> direction = {"\u2066", "\u2067", "\u2069", "\u202A", "\u202B", "\u202C"};
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const std::size_t script = pick(4);
    const std::size_t runBytes = std::max<std::size_t>(bytes / (4 + pick(8)), 8);
    std::string line;
    while (line.size() < bytes) {
        const std::vector<std::string>& from = words[script < 3 ? script : pick(3)];
        line += from[pick(from.size())];
        if (pick(3) == 0) line += ' ';
        std::vector<std::string> mix;
        for (std::size_t k = 0, count = 1 + pick(5); k < count; ++k) mix.push_back(invisible[pick(invisible.size())]);
        const std::size_t end = std::min(bytes, line.size() + pick(runBytes));
        while (line.size() < end) line += mix[pick(mix.size())];
        // A few controls of direction between runs.
        if (pick(4) == 0) line += direction[pick(direction.size())];
    }
    return line;
}

// Random lines of the whole class of invisible characters, short and up to the
// line cap, as working lines and as a transcript: each view is answered
// within a limit no ordinary run comes near.
TEST(WorkingLineProgram, RandomLinesOfInvisibleRunsAreAnsweredPromptly) {
    std::mt19937 random(1229);
    std::vector<View> views;
    for (std::size_t bytes : {200, 3'000, 100'000, 1'900'000}) {
        for (int i = 0; i < 3; ++i) {
            const std::string line = randomLine(random, bytes);
            views.push_back({"a working line of " + std::to_string(line.size()) + " bytes, " + std::to_string(i),
                             "thinking",
                             {{"workingLine", line}}});
        }
    }
    views.push_back({"a transcript of invisible runs", "reply", {{"transcript", randomLine(random, 64'000)}}});
    eachAnsweredWithin(views, std::chrono::seconds(60));
}

// A line drawn at random from the controls of direction, letters of both
// directions and a few other characters, opening more often than it closes,
// so that it nests past the deepest level the layout's levels reach.
std::string deepLine(std::mt19937& random, std::size_t bytes) {
    static const std::vector<std::string> opening = {"\u2066", "\u2067", "\u2068", "\u202A", "\u202B", "\u202D", "\u202E"};
    static const std::vector<std::string> closing = {"\u2069", "\u202C"};
    static const std::vector<std::string> other = {"a", "W", "\u05e9", "\u0644", "\u0627", " ", "1", "\uFE00", "\u00AD", "\r"};
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::string line;
    while (line.size() < bytes) {
        const std::size_t kind = pick(10);
        const std::vector<std::string>& from = kind < 5 ? opening : kind < 8 ? closing : other;
        line += from[pick(from.size())];
    }
    return line;
}

// Lines that open isolates deeper than the levels of direction go, nested
// around letters, run on, in random mixes and as one that brought the
// program down: each view is answered within a limit no ordinary run comes
// near, and the program ends cleanly.
TEST(WorkingLineProgram, LinesOfIsolatesPastTheDeepestLevelAreAnswered) {
    const std::string letters(80, 'W');
    const std::string fell =
        repeatedTo("\u2066", 3 * 64) + repeatedTo("\u2069", 3 * 3) + "\uFE00" + repeatedTo("\u2066", 3 * 3) + "\u2069\uFE00";
    std::vector<View> views = {
        {"one that brought the program down", "thinking", {{"workingLine", fell}}},
        {"isolates nested around letters near the cap",
         "thinking",
         {{"workingLine", repeatedTo("\u2066", 900'000) + letters + repeatedTo("\u2069", 900'000)}}},
        {"isolates of the first strong direction near the cap", "thinking", {{"workingLine", repeatedTo("\u2068", 1'900'000)}}},
    };
    std::mt19937 random(1229);
    for (std::size_t bytes : {300, 3'000, 30'000, 100'000})
        for (int i = 0; i < 3; ++i)
            views.push_back({"a random line of " + std::to_string(bytes) + " bytes, " + std::to_string(i),
                             "thinking",
                             {{"workingLine", deepLine(random, bytes)}}});
    views.push_back({"a transcript nesting past the deepest level", "reply", {{"transcript", deepLine(random, 30'000)}}});
    eachAnsweredWithin(views, std::chrono::seconds(60));
}

} // namespace
