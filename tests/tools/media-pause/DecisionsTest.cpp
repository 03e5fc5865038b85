// The decision functions and readers on inputs the self-check does not cover: range
// edges, hostile input and the limits of the walks and reads.
#include "platform/core/Clock.h"
#include "tests/support/CollidingKeys.h"
#include "tools/media-pause/AudioOutput.h"
#include "tools/media-pause/Attribution.h"
#include "tools/media-pause/JsonLine.h"
#include "tools/media-pause/NowPlayingRead.h"
#include "tools/media-pause/PauseCommand.h"
#include "tools/media-pause/ResumeCommand.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace tools;

// The fallback is 7 and the cap 1000, so the result shows which path a text took. Malformed,
// signed-negative or blank-padded text gives 7, while a valid number above the cap gives 1000. The
// largest 64-bit value still parses and is capped to 1000, but one more overflows and falls back
// to 7. "-0" passes because its value is not negative.
TEST(MediaPauseArgs, ParseMsTakesOnlyWholeNonNegativeDecimals) {
    struct Case {
        std::optional<std::string> text;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {{std::nullopt, 7},
                                     {"", 7},
                                     {"0", 0},
                                     {"+12", 12},
                                     {"-5", 7},
                                     {"-0", 0},
                                     {" 5", 7},
                                     {"5 ", 7},
                                     {"1e3", 7},
                                     {"12.5", 7},
                                     {"+", 7},
                                     {"+-5", 7},
                                     {"9223372036854775807", 1000},
                                     {"9223372036854775808", 7},
                                     {"99999", 1000},
                                     {"0x10", 7}};
    for (const auto& c : cases) EXPECT_EQ(parseMs(c.text, 7, 1000), c.expected) << c.text.value_or("<none>");
}

TEST(MediaPauseArgs, PidsOutsideThe32BitRangeAreDropped) {
    // A bad entry is dropped alone and its neighbours stay. 2147483647 is the largest pid kept.
    // Spaces and tabs around 88 are trimmed, but "9 9" has a blank inside and goes as a whole
    // instead of yielding 9.
    EXPECT_EQ(parsePids("2147483647,2147483648,-2147483648,+77, \t88\t,9 9"), (PidSet{2147483647, 77, 88}));
    EXPECT_EQ(parsePids(std::nullopt), PidSet{});
    EXPECT_EQ(parsePids(",,,"), PidSet{});
}

TEST(MediaPauseArgs, BundleIdentifiersAreShortAsciiNames) {
    EXPECT_TRUE(isBundleID(std::string(255, 'a')));
    EXPECT_FALSE(isBundleID(std::string(256, 'a')));
    // The first character must be a letter or digit, so "-app", ".app" and "_app" fail, although
    // those same characters are accepted later in a name. The trailing line feed must fail too.
    for (const char* bad : {"", "-app", ".app", "_app", "com.app;x", "com app", "com/app", "com.äpp", "com.app\n"})
        EXPECT_FALSE(isBundleID(bad)) << bad;
    for (const char* good : {"a", "9lives", "dev.warp.Warp-Stable", "com.app_x"}) EXPECT_TRUE(isBundleID(good)) << good;
}

TEST(MediaPauseArgs, ArgValueTakesOnlyTheFirstOccurrence) {
    EXPECT_EQ(argValue({"pause", "--watch-ms", "5", "--watch-ms", "9"}, "--watch-ms"), "5");
    // The argument after the flag is taken as it stands, even when it looks like a flag itself. A
    // flag in last place has no value and gives nothing.
    EXPECT_EQ(argValue({"pause", "--watch-ms", "--watch-ms", "9"}, "--watch-ms"), "--watch-ms");
    EXPECT_FALSE(argValue({"pause", "--watch-ms"}, "--watch-ms"));
}

TEST(Attribution, LongParentChainsStopAfter64Processes) {
    ProcessFacts facts;
    // 1000 <- 1001 <- ... : only the far end of the chain is an application.
    facts.parent = [](ProcessId pid) -> std::optional<ProcessId> {
        return pid - 1 >= 1000 ? std::optional<ProcessId>(pid - 1) : 1;
    };
    // With no responsible process anywhere, only the walk through the parents can find the
    // application.
    facts.responsible = [](ProcessId) { return std::nullopt; };
    facts.regularApp = [](ProcessId pid) -> std::optional<std::string> {
        if (pid == 1000) return std::string("com.example.far");
        return std::nullopt;
    };
    // From 1063 down to 1000 is 64 processes, counting both ends, so the last permitted step
    // reaches the application. Starting at 1064 leaves 1000 one step too far, and the answer falls
    // back to system.
    EXPECT_EQ(attribute(1063, {}, facts), Attribution::app("com.example.far")) << "64 processes are walked";
    EXPECT_EQ(attribute(1064, {}, facts), Attribution::system()) << "the 65th is not";
}

TEST(Attribution, ResponsibleProcessIsAskedForTheProcessItself) {
    ProcessFacts facts;
    facts.parent = [](ProcessId pid) -> std::optional<ProcessId> {
        return pid == 20 ? std::optional<ProcessId>(21) : std::nullopt;
    };
    facts.responsible = [](ProcessId pid) -> std::optional<ProcessId> {
        if (pid == 20) return 30;
        if (pid == 21) return 40;
        return std::nullopt;
    };
    facts.regularApp = [](ProcessId pid) -> std::optional<std::string> {
        if (pid == 30) return std::string("com.example.thirty");
        if (pid == 40) return std::string("com.example.forty");
        return std::nullopt;
    };
    // Process 20 has responsible process 30, and its parent 21 has 40. The starting process is
    // asked first, so thirty wins over forty.
    EXPECT_EQ(attribute(20, {}, facts), Attribution::app("com.example.thirty"));
    // Excluding the responsible process is enough to exclude the sound, even though 20 itself is
    // not in the set.
    EXPECT_EQ(attribute(20, {30}, facts), Attribution::excluded());
    facts.responsible = [](ProcessId pid) -> std::optional<ProcessId> { return pid; };
    EXPECT_EQ(attribute(20, {}, facts), Attribution::system()) << "a process responsible for itself names no app";
}

TEST(NowPlayingReader, ParseKeepsEveryValueInRange) {
    // Numbers out of range are clamped: -3 ms becomes 0, and 1e300 becomes the largest value of
    // the field's type. A value of the wrong type falls back to its default, so playing 1 reads as
    // false and pid "42" as 0. A fraction is cut, 12.7 to 12. Only "ok" is strict: anything but a
    // real true rejects the whole line.
    EXPECT_EQ(parseNowPlaying(R"({"ok":true,"playing":true,"app":"com.a","pid":42,"ms":-3})"),
              (NowPlayingReading{{true, "com.a", 42}, 0}));
    EXPECT_EQ(parseNowPlaying(R"({"ok":true,"app":null,"pid":1e300,"ms":1e300})"),
              (NowPlayingReading{{false, std::nullopt, 2147483647}, 9223372036854775807LL}));
    EXPECT_EQ(parseNowPlaying(R"({"ok":true,"playing":1,"pid":"42","ms":12.7})"),
              (NowPlayingReading{{false, std::nullopt, 0}, 12}));
    EXPECT_FALSE(parseNowPlaying(R"({"ok":1,"playing":true})"));
    EXPECT_FALSE(parseNowPlaying(R"([{"ok":true}])"));
}

TEST(PauseVerdict, ANamedPlayerWithoutReadingsNeedsToHaveBeenHeard) {
    NowPlaying player{true, "com.spotify.client", 42};
    // It was never heard before the command, so its silence proves nothing.
    EXPECT_EQ(pauseVerdict({}, player, {{300, BundleSet{}, std::nullopt}}), (PauseVerdict{{}, std::nullopt, "now_playing"}));
    // The earliest quiet sample is the one reported.
    std::vector<Sample> samples = {
        {200, BundleSet{}, std::nullopt}, {400, BundleSet{"com.spotify.client"}, std::nullopt}, {600, BundleSet{}, std::nullopt}};
    EXPECT_EQ(pauseVerdict({"com.spotify.client"}, player, samples), (PauseVerdict{{"com.spotify.client"}, 200, "core_audio"}));
}

TEST(PauseVerdict, WithoutAReadingEveryQuietAppIsNamedInOrder) {
    // a.app is missing from both samples and b.app from the second, while c.app is never quiet.
    // The time is that of the first sample with any quiet app, 200, although b.app only went quiet
    // at 400.
    std::vector<Sample> samples = {{200, BundleSet{"b.app", "c.app"}, std::nullopt}, {400, BundleSet{"c.app"}, std::nullopt}};
    EXPECT_EQ(pauseVerdict({"c.app", "b.app", "a.app"}, std::nullopt, samples),
              (PauseVerdict{{"a.app", "b.app"}, 200, "core_audio"}));
}

TEST(JsonLineWriter, AnAnswerThatCannotBeWrittenBecomesTheEncodeLine) {
    // The bytes are not valid UTF-8 and cannot be written as JSON, so a fixed failure line takes
    // the place of the answer.
    EXPECT_EQ(jsonLine({{"reason", std::string("\xff\xfe")}}), R"({"ok":false,"reason":"encode"})");
    EXPECT_EQ(jsonLine({{"b", {{"z", 1}, {"a", 2}}}, {"a", true}}), R"({"a":true,"b":{"a":2,"z":1}})");
}

// Owns both ends of a pipe. A closed write end is marked -1, so the destructor does not close the
// same descriptor number twice.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe() {
        closeWriter();
        if (fds[0] >= 0) ::close(fds[0]);
    }
    void closeWriter() {
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
};

TEST(ReadFirstLine, ALineArrivingInPiecesIsReadWhole) {
    platform::RealClock clock;
    Pipe pipe;
    std::thread writer([&] {
        EXPECT_EQ(::write(pipe.fds[1], "{\"paused\":", 10), 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(::write(pipe.fds[1], "true}\nrest", 10), 10);
    });
    auto line = readFirstLine(pipe.fds[0], 5000, clock);
    writer.join();
    // The bytes after the line feed are returned as well: the reader stops once a line feed has
    // arrived, and cutting the text there is left to its caller.
    EXPECT_EQ(line, std::optional<std::string>("{\"paused\":true}\nrest"));
}

TEST(ReadFirstLine, AFloodWithoutALineFeedGivesNothing) {
    platform::RealClock clock;
    Pipe pipe;
    std::thread writer([&] {
        std::string chunk(4096, 'x');
        for (int i = 0; i < 20; ++i)
            if (::write(pipe.fds[1], chunk.data(), chunk.size()) <= 0) break;
        pipe.closeWriter();
    });
    EXPECT_FALSE(readFirstLine(pipe.fds[0], 5000, clock));
    // Drain so the writer can finish.
    char sink[4096];
    // The writer can be blocked on a full pipe when the reader gives up, and join would then wait
    // forever. Emptying the pipe lets it finish and close its end, which makes read return 0 and
    // ends this loop.
    while (::read(pipe.fds[0], sink, sizeof sink) > 0) {
    }
    writer.join();
}

TEST(ReadFirstLine, InvalidUtf8IsRepaired) {
    platform::RealClock clock;
    Pipe pipe;
    ASSERT_EQ(::write(pipe.fds[1], "a\xff\n", 3), 3);
    auto line = readFirstLine(pipe.fds[0], 1000, clock);
    ASSERT_TRUE(line);
    // The invalid byte becomes U+FFFD, three bytes in UTF-8, and the text around it is kept.
    EXPECT_EQ(*line, "a\xEF\xBF\xBD\n");
}

// Audio object ids come from outside: ids made to share one bucket under the
// standard hash spread out in the table of a sample's processes.
TEST(AudioOutput, ObjectIndexSpreadsIdsMadeToShareABucket) {
    EXPECT_LE(vesk::test::fullestBucketOfIdsSharingOne<AudioObjectIndex>(2000), 12u);
}

} // namespace
