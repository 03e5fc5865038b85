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
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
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

// A signal's disposition for one test, as it was again afterwards, so that no test
// depends on how the one before it or whoever started it left the signal.
class Disposition {
public:
    Disposition(int signal, void (*handler)(int)) : signal_(signal) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, &previous_);
    }
    ~Disposition() { ::sigaction(signal_, &previous_, nullptr); }
    Disposition(const Disposition&) = delete;
    Disposition& operator=(const Disposition&) = delete;

private:
    int signal_;
    struct sigaction previous_ {};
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
    Disposition ignored(SIGPIPE, SIG_IGN);
    Pipe pipe;
    ::close(pipe.read);
    pipe.read = -1;
    EXPECT_EQ(platform::writeAll(pipe.write, "lost"), EPIPE);
    auto counted = platform::writeAllCounting(pipe.write, "lost");
    EXPECT_EQ(counted.taken, 0u);
    EXPECT_EQ(counted.error, EPIPE);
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

void fill(int descriptor, std::size_t block = 65536) {
    ::fcntl(descriptor, F_SETFL, O_NONBLOCK);
    std::string bytes(block, 'f');
    while (::write(descriptor, bytes.data(), bytes.size()) > 0) {
    }
    ::fcntl(descriptor, F_SETFL, 0);
}

void fill(const Pipe& pipe) { fill(pipe.write); }

// Whether `descriptor` comes to its end (every writer gone) within a generous wait.
bool endComes(int descriptor) {
    pollfd ready{descriptor, POLLIN, 0};
    char byte;
    return ::poll(&ready, 1, 30000) == 1 && ::read(descriptor, &byte, 1) == 0;
}

TEST(StoppableWriter, WritesWholeUntilAStopComes) {
    Pipe pipe;
    Stop stop(false);
    std::string bytes(1 << 20, 'x');
    for (std::size_t i = 0; i < bytes.size(); i += 4099) bytes[i] = static_cast<char>('a' + i % 26);
    std::string received;
    std::thread reader([&] { received = pipe.drain(); });
    {
        platform::StoppableWriter writer(pipe.write, stop.pipe.read, std::chrono::milliseconds(10), bound);
        auto outcome = writer.write(bytes);
        EXPECT_EQ(outcome.error, 0);
        EXPECT_EQ(outcome.taken, bytes.size());
        EXPECT_FALSE(writer.gaveUp());
    }
    ::close(pipe.write);
    pipe.write = -1;
    reader.join();
    EXPECT_EQ(received, bytes);
}

// With SIGPIPE at its default, which a writer's thread left blocked in a write
// when the reader closes would die of.
TEST(StoppableWriter, AfterAStopAFullOutputIsGivenUpAndEverythingAfterIsDropped) {
    Disposition atDefault(SIGPIPE, SIG_DFL);
    struct Case {
        bool full;
        int answer;
    } cases[] = {{false, 0}, {true, ETIMEDOUT}};
    for (const auto& c : cases) {
        Pipe pipe;
        Stop stop(true);
        if (c.full) fill(pipe);
        platform::StoppableWriter writer(pipe.write, stop.pipe.read, std::chrono::milliseconds(10), bound);
        EXPECT_EQ(writer.write("answer\n").error, c.answer) << c.full;
        EXPECT_EQ(writer.gaveUp(), c.full);
        ::fcntl(pipe.read, F_SETFL, O_NONBLOCK);
        std::string taken = pipe.drain();
        EXPECT_EQ(writer.write("later\n").error, c.answer) << "with room again " << c.full;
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
        EXPECT_EQ(writer.write(std::string(1 << 20, 'x')).error, ETIMEDOUT);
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
        EXPECT_EQ(writer.write(bytes).error, ETIMEDOUT);
        EXPECT_TRUE(writer.gaveUp());
    }
    ::close(pipe.write);
    pipe.write = -1;
    reader.join();
    EXPECT_LT(taken, bytes.size());
}

// After the stop, a reader that takes a few bytes at a time keeps the output,
// though the output frees room for the next write only once a whole page or piece
// of it has been read, which takes it longer than the grace.
TEST(StoppableWriter, AfterAStopEveryByteTheReaderTakesIsProgress) {
    enum class Kind { pipe, socket };
    for (auto kind : {Kind::pipe, Kind::socket}) {
        int ends[2] = {-1, -1};
        if (kind == Kind::pipe) {
            ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            // One page, which frees only once it has all been read.
            ASSERT_GT(::fcntl(ends[1], F_SETPIPE_SZ, 4096), 0);
        } else {
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
            int small = 4096;
            ASSERT_EQ(::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
        }
        fill(ends[1], 512);
        Stop stop(true);
        const std::string bytes(1024, 'a');
        std::string received;
        std::thread reader([&] {
            char chunk[32];
            for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
                received.append(chunk, static_cast<std::size_t>(n));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        {
            platform::StoppableWriter writer(ends[1], stop.pipe.read, std::chrono::seconds(1), bound);
            auto outcome = writer.write(bytes);
            EXPECT_EQ(outcome.error, 0) << static_cast<int>(kind);
            EXPECT_EQ(outcome.taken, bytes.size()) << static_cast<int>(kind);
            EXPECT_FALSE(writer.gaveUp()) << static_cast<int>(kind);
        }
        ::close(ends[1]);
        reader.join();
        ::close(ends[0]);
        EXPECT_TRUE(received.ends_with(bytes)) << static_cast<int>(kind) << ": " << received.size() << " bytes";
    }
}

// A reader that closes its end is an error, never a signal that ends the process,
// whatever the process does with SIGPIPE; what went out before is said.
TEST(StoppableWriter, GivesTheErrorOfAClosedOutputAndWhatWentOutBefore) {
    struct Case {
        const char* name;
        void (*disposition)(int);
        bool socket;
        bool takesAPieceFirst;
    };
    const Case cases[] = {
        {"pipe, SIGPIPE at its default", SIG_DFL, false, false},    {"pipe, SIGPIPE ignored", SIG_IGN, false, false},
        {"socket, SIGPIPE at its default", SIG_DFL, true, false},   {"pipe, closed once a piece is in", SIG_DFL, false, true},
        {"socket, closed once a piece is in", SIG_DFL, true, true},
    };
    for (const auto& c : cases) {
        Disposition disposition(SIGPIPE, c.disposition);
        int ends[2] = {-1, -1};
        if (c.socket) {
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0) << c.name;
        } else {
            ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0) << c.name;
        }
        Stop stop(false);
        platform::StoppableWriter writer(ends[1], stop.pipe.read, std::chrono::milliseconds(10), bound);
        if (c.takesAPieceFirst) {
            // Small, so that the reader closes long before the write could end.
            if (c.socket) {
                int small = 4096;
                ASSERT_EQ(::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0) << c.name;
            } else {
                ASSERT_GT(::fcntl(ends[1], F_SETPIPE_SZ, 4096), 0) << c.name;
            }
            std::thread closer([&] {
                int unread = 0;
                for (int look = 0; look < 3000 && unread == 0; ++look) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    ::ioctl(ends[0], FIONREAD, &unread);
                }
                ::close(ends[0]);
            });
            auto outcome = writer.write(std::string(1 << 20, 'x'));
            closer.join();
            // A socket closed with bytes unread in it says so.
            EXPECT_TRUE(outcome.error == EPIPE || (c.socket && outcome.error == ECONNRESET)) << c.name << ": " << outcome.error;
            EXPECT_GT(outcome.taken, 0u) << c.name;
            EXPECT_LT(outcome.taken, std::size_t{1} << 20) << c.name;
        } else {
            ::close(ends[0]);
            auto outcome = writer.write("lost");
            EXPECT_EQ(outcome.error, EPIPE) << c.name;
            EXPECT_EQ(outcome.taken, 0u) << c.name;
        }
        EXPECT_FALSE(writer.gaveUp()) << c.name;
        ::close(ends[1]);
    }
}

// The writer writes to the output it was given, whatever its owner does with the
// descriptor's number afterwards, and holds that output open until it goes.
TEST(StoppableWriter, TheOutputIsTheOneGivenWhateverLaterBecomesOfItsNumber) {
    Pipe given;
    Pipe other;
    ::fcntl(other.read, F_SETFL, O_NONBLOCK);
    Stop stop(false);
    int number = given.write;
    {
        platform::StoppableWriter writer(number, stop.pipe.read, std::chrono::milliseconds(10), bound);
        EXPECT_EQ(writer.write("a").error, 0);
        // The number now names another output.
        ASSERT_EQ(::dup2(other.write, number), number);
        EXPECT_EQ(writer.write("b").error, 0);
        ::close(number);
        given.write = -1;
        char byte;
        EXPECT_EQ(::read(other.read, &byte, 1), -1) << "nothing went to the number's new output";
        pollfd ready{given.read, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 30000), 1);
        char bytes[2];
        EXPECT_EQ(::read(given.read, bytes, 2), 2);
        EXPECT_EQ(std::string(bytes, 2), "ab");
    }
    EXPECT_TRUE(endComes(given.read)) << "the writer's own copy went with it";
}

} // namespace
