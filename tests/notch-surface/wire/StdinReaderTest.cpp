#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/StdinReader.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace notch {
namespace {

// A reader on a manual main loop that records, in order, every object ("obj:" and
// its "t") and every log line ("log:" and the message) that reached the loop.
class ReaderFixture : public ::testing::Test {
protected:
    ReaderFixture()
        : loop(clock), reader(
                           loop, [this](platform::Json object) { events.push_back("obj:" + object.value("t", "?")); },
                           [this] { events.push_back("end"); }) {
        emitTap = [this](const platform::Json& object) {
            if (object.value("t", "") == "log") events.push_back("log:" + object.value("msg", ""));
        };
    }
    ~ReaderFixture() override { emitTap = nullptr; }

    std::vector<std::string> deliver() {
        loop.runUntilIdle();
        return std::exchange(events, {});
    }

    // A JSON object line of exactly `bytes` bytes, newline not counted.
    static std::string objectOfSize(std::size_t bytes) {
        std::string head = R"({"t":"big","pad":")";
        std::string tail = R"("})";
        return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
    }

    platform::ManualClock clock;
    platform::RunLoop loop;
    std::vector<std::string> events;
    StdinReader reader;
};

TEST_F(ReaderFixture, FramesLinesInArrivalOrderAcrossReads) {
    reader.feed("{\"t\":\"a\"}\n{\"t\":\"b\"}\n{\"t\":");
    reader.feed("\"c\"");
    EXPECT_EQ(deliver(), (std::vector<std::string>{"obj:a", "obj:b"}));
    reader.feed("}\r\n\n   \n[1,2]\n{\"t\":\"d\"}\n");
    EXPECT_EQ(deliver(), (std::vector<std::string>{"obj:c", "log:bad json line", "log:bad json line", "obj:d"}));
}

TEST_F(ReaderFixture, ALineOfExactlyTheLimitIsParsedOneByteMoreIsDropped) {
    reader.feed(objectOfSize(StdinReader::maxLine) + "\n");
    EXPECT_EQ(deliver(), (std::vector<std::string>{"obj:big"}));
    reader.feed(objectOfSize(StdinReader::maxLine + 1) + "\n{\"t\":\"next\"}\n");
    EXPECT_EQ(deliver(), (std::vector<std::string>{"log:dropped oversized stdin line", "obj:next"}));
}

TEST_F(ReaderFixture, TheTailOfAnOverlongLineIsDroppedWithIt) {
    std::string line = objectOfSize(StdinReader::maxLine + 500);
    // Delivered in pieces, as a pipe would: the tail must not come back as a line.
    for (std::size_t at = 0; at < line.size(); at += 65536) reader.feed(line.substr(at, 65536));
    reader.feed("\n{\"t\":\"next\"}\n");
    EXPECT_EQ(deliver(), (std::vector<std::string>{"log:dropped oversized stdin line", "obj:next"}));
}

TEST_F(ReaderFixture, TheEndComesAfterEveryParsedObjectAndAnOpenLineIsNotOne) {
    reader.feed("{\"t\":\"a\"}\n{\"t\":\"b\"}\n{\"t\":\"unterminated\"}");
    reader.finish();
    EXPECT_EQ(deliver(), (std::vector<std::string>{"obj:a", "obj:b", "end"}));
}

TEST_F(ReaderFixture, DeepNestingIsRefusedAsBadJson) {
    std::string deep(platform::maxJsonDepth, '[');
    reader.feed("{\"t\":\"ok\",\"v\":" + deep.substr(1) + std::string(platform::maxJsonDepth - 1, ']') + "}\n");
    std::string tooDeep = std::string(900'000, '[') + std::string(900'000, ']');
    reader.feed("{\"t\":\"deep\",\"v\":" + tooDeep + "}\n");
    EXPECT_EQ(deliver(), (std::vector<std::string>{"obj:ok", "log:bad json line"}));
}

TEST(StdinReaderThread, ReadsAPipeUntilItCloses) {
    platform::ManualClock clock;
    platform::RunLoop loop(clock);
    std::vector<std::string> events;
    bool ended = false;
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    {
        StdinReader reader(
            loop, [&](platform::Json object) { events.push_back(object.value("t", "?")); }, [&] { ended = true; });
        reader.start(fds[0]);
        std::string bytes = "{\"t\":\"one\"}\n{\"t\":\"two\"}\n";
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fds[1]);
    } // the reader waits for its thread, which ends with the input
    loop.runUntilIdle();
    ::close(fds[0]);
    EXPECT_EQ(events, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(ended);
}

// A host writing far faster than the main loop handles: the reader stops at its
// read-ahead limit, the pipe fills and the host's writes wait, yet every line
// arrives once the loop catches up, in order, followed by the end.
TEST(StdinReaderThread, RunsOnlyALimitedWayAheadOfTheMainLoopAndLosesNothing) {
    platform::ManualClock clock;
    platform::RunLoop loop(clock);
    std::vector<long> seen;
    bool ended = false;
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);

    constexpr long total = 20'000; // about 1 MB: far beyond the pipe, a read chunk and the limit together
    std::string bytes;
    for (long n = 0; n < total; ++n) bytes += R"({"t":"replyDelta","text":"some words","n":)" + std::to_string(n) + "}\n";

    StdinReader reader(
        loop, [&](platform::Json object) { seen.push_back(object.value("n", -1L)); }, [&] { ended = true; });
    reader.start(fds[0]);

    std::size_t written = 0;
    bool hostHeld = false;
    std::size_t mostPending = 0;
    while (written < bytes.size()) {
        ssize_t count = ::write(fds[1], bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        ASSERT_EQ(errno, EAGAIN);
        mostPending = std::max(mostPending, reader.pendingLines());
        if (reader.pendingLines() == StdinReader::maxPendingLines) {
            hostHeld = true;
            break;
        }
        std::this_thread::yield();
    }
    EXPECT_TRUE(hostHeld) << "the whole input was taken without the main loop handling any of it";
    EXPECT_LE(mostPending, StdinReader::maxPendingLines);
    EXPECT_TRUE(seen.empty());

    // The main loop catches up; the host finishes writing and closes.
    while (written < bytes.size()) {
        loop.runUntilIdle();
        EXPECT_LE(reader.pendingLines(), StdinReader::maxPendingLines);
        ssize_t count = ::write(fds[1], bytes.data() + written, bytes.size() - written);
        if (count > 0) written += static_cast<std::size_t>(count);
    }
    ::close(fds[1]);
    while (!ended) {
        loop.runUntilIdle();
        std::this_thread::yield();
    }
    ::close(fds[0]);

    ASSERT_EQ(seen.size(), static_cast<std::size_t>(total));
    for (long n = 0; n < total; ++n) ASSERT_EQ(seen[static_cast<std::size_t>(n)], n);
}

} // namespace
} // namespace notch
