#include "platform/core/Json.h"
#include "platform/core/StoppableWriter.h"
#include "platform/core/WriteAll.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
    }
    std::string drain() {
        std::string out;
        char buffer[65536];
        for (ssize_t n; (n = ::read(read, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }
};

TEST(WriteAll, WritesMoreThanOnePipeBufferWhole) {
    Pipe pipe;
    std::string bytes(1 << 20, 'x');
    for (std::size_t i = 0; i < bytes.size(); i += 4099) bytes[i] = static_cast<char>('a' + i % 26);
    std::string received;
    std::thread reader([&] { received = pipe.drain(); });
    EXPECT_EQ(platform::writeAll(pipe.write, bytes), 0);
    ::close(pipe.write);
    pipe.write = -1;
    reader.join();
    EXPECT_EQ(received, bytes);
}

TEST(WriteAll, GivesTheErrorOfAClosedOrBadOutput) {
    std::signal(SIGPIPE, SIG_IGN);
    Pipe pipe;
    ::close(pipe.read);
    pipe.read = -1;
    EXPECT_EQ(platform::writeAll(pipe.write, "lost"), EPIPE);
    EXPECT_EQ(platform::writeAll(-1, "lost"), EBADF);
    EXPECT_EQ(platform::writeAll(-1, ""), 0) << "nothing to write is no failure";
}

TEST(WriteAll, AJsonLineIsWholeOrNothing) {
    Pipe pipe;
    EXPECT_TRUE(platform::writeJsonLine(pipe.write, platform::Json{{"b", 1}, {"a", 2.0}}));
    EXPECT_TRUE(platform::writeJsonLine(pipe.write, platform::Json{{"b", 1}, {"a", 2}}, platform::KeyOrder::sorted));
    EXPECT_FALSE(platform::writeJsonLine(pipe.write, platform::Json{{"bad", std::nan("")}}));
    EXPECT_FALSE(platform::writeJsonLine(pipe.write, platform::Json{{"bad", std::string("\xff")}}));
    ::close(pipe.write);
    pipe.write = -1;
    EXPECT_EQ(pipe.drain(), "{\"b\":1,\"a\":2}\n{\"a\":2,\"b\":1}\n");
}

} // namespace

namespace {

// The stop as it comes: a descriptor that is readable, or one that never is.
struct Stop {
    Pipe pipe;
    explicit Stop(bool requested) {
        if (requested) {
            EXPECT_EQ(::write(pipe.write, "x", 1), 1);
        }
    }
};

constexpr std::chrono::seconds bound(30);

void fill(const Pipe& pipe) {
    ::fcntl(pipe.write, F_SETFL, O_NONBLOCK);
    std::string block(65536, 'f');
    while (::write(pipe.write, block.data(), block.size()) > 0) {
    }
    ::fcntl(pipe.write, F_SETFL, 0);
}

TEST(StoppableWriter, WritesWholeUntilAStopComes) {
    Pipe pipe;
    Stop stop(false);
    platform::StoppableWriter writer(pipe.write, stop.pipe.read, std::chrono::milliseconds(10), bound);
    std::string bytes(1 << 20, 'x');
    for (std::size_t i = 0; i < bytes.size(); i += 4099) bytes[i] = static_cast<char>('a' + i % 26);
    std::string received;
    std::thread reader([&] { received = pipe.drain(); });
    EXPECT_EQ(writer.write(bytes), 0);
    ::close(pipe.write);
    pipe.write = -1;
    reader.join();
    EXPECT_EQ(received, bytes);
    EXPECT_FALSE(writer.gaveUp());
}

TEST(StoppableWriter, AfterAStopAFullOutputIsGivenUpAndEverythingAfterIsDropped) {
    struct Case {
        bool full;
        int answer;
    } cases[] = {{false, 0}, {true, ETIMEDOUT}};
    for (const auto& c : cases) {
        Pipe pipe;
        Stop stop(true);
        if (c.full) fill(pipe);
        platform::StoppableWriter writer(pipe.write, stop.pipe.read, std::chrono::milliseconds(10), bound);
        EXPECT_EQ(writer.write("answer\n"), c.answer) << c.full;
        EXPECT_EQ(writer.gaveUp(), c.full);
        ::fcntl(pipe.read, F_SETFL, O_NONBLOCK);
        std::string taken = pipe.drain();
        EXPECT_EQ(writer.write("later\n"), c.answer) << "with room again " << c.full;
        taken += pipe.drain();
        EXPECT_EQ(taken.ends_with("answer\nlater\n"), !c.full) << c.full;
    }
}

// A terminal takes less than poll says it has room for, and then blocks the write.
TEST(StoppableWriter, AfterAStopATerminalNobodyReadsIsGivenUp) {
    int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    int other = ::open(::ptsname(terminal), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    Stop stop(true);
    {
        platform::StoppableWriter writer(other, stop.pipe.read, std::chrono::milliseconds(10), bound);
        EXPECT_EQ(writer.write(std::string(1 << 20, 'x')), ETIMEDOUT);
        EXPECT_TRUE(writer.gaveUp());
    }
    ::close(other);
    ::close(terminal);
}

// A reader that keeps taking bytes after the stop keeps the output only up to the bound.
TEST(StoppableWriter, AfterAStopAReaderThatKeepsTakingIsCutOffAtTheBound) {
    Pipe pipe;
    Stop stop(true);
    std::string bytes(64 << 20, 'x');
    std::size_t taken = 0;
    std::thread reader([&] {
        char chunk[4096];
        for (ssize_t n; (n = ::read(pipe.read, chunk, sizeof chunk)) > 0;) {
            taken += static_cast<std::size_t>(n);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    {
        // Only the bound can end this write: the grace outlasts any pause of the reader.
        platform::StoppableWriter writer(pipe.write, stop.pipe.read, std::chrono::seconds(60), std::chrono::milliseconds(200));
        EXPECT_EQ(writer.write(bytes), ETIMEDOUT);
        EXPECT_TRUE(writer.gaveUp());
    }
    ::close(pipe.write);
    pipe.write = -1;
    reader.join();
    EXPECT_LT(taken, bytes.size());
}

TEST(StoppableWriter, GivesTheErrorOfAClosedOutput) {
    std::signal(SIGPIPE, SIG_IGN);
    Pipe pipe;
    Stop stop(false);
    ::close(pipe.read);
    pipe.read = -1;
    platform::StoppableWriter writer(pipe.write, stop.pipe.read, std::chrono::milliseconds(10), bound);
    EXPECT_EQ(writer.write("lost"), EPIPE);
    EXPECT_FALSE(writer.gaveUp());
}

} // namespace
