#include "platform/gfx/SvgRender.h"

#include "platform/core/LeakCheck.h"
#include "platform/core/WriteAll.h"
#include "platform/gfx/SvgBounds.h"
#include "platform/gfx/SvgDrawingFolder.h"
#include "platform/gfx/SvgDrawingWire.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

using svgwire::Header;
using svgwire::Outcome;

// The document in an anonymous file, sealed once written, for the drawing to read
// at its own pace.
int documentFile(const std::string& document) {
    const int fd = ::memfd_create("svg-document", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    if (writeAll(fd, document) != 0 || ::lseek(fd, 0, SEEK_SET) != 0 || ::fcntl(fd, F_ADD_SEALS, svgwire::documentSeals()) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The descriptors the child is given, each above every place it takes there, so
// that no move overwrites another.
struct ChildDescriptors {
    int document = -1;
    int answer = -1;
    int report = -1; // a sanitizer build's
};

// Starts the program again to draw, with its standard streams on the null device,
// the given descriptors and nothing else of this process, and `temporaryFolder` for
// its temporary files; -1 when it cannot be started. A fresh program, not a fork: a
// copy of a process whose other threads may hold a lock (the allocator's, the font
// library's) could wait on it for good.
pid_t startDrawing(const ChildDescriptors& given, const svgwire::Order& order, const std::string& temporaryFolder) {
    std::vector<std::string> replaced = {std::string(svgwire::parentVariable) + "=" + std::to_string(::getpid()),
                                         "TMPDIR=" + temporaryFolder};
    // A drawing that reaches its memory limit is a drawing that failed, not a
    // sanitizer's finding to report.
    if (leakCheckBuild()) {
        const char* options = std::getenv("ASAN_OPTIONS");
        replaced.push_back(std::string("ASAN_OPTIONS=") + (options ? options : "") + ":allocator_may_return_null=1");
    }
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view entry = *variable;
        const bool kept = std::none_of(replaced.begin(), replaced.end(), [&](const std::string& other) {
            return entry.substr(0, entry.find('=') + 1) == std::string_view(other).substr(0, other.find('=') + 1);
        });
        if (kept) environment.push_back(*variable);
    }
    for (auto& entry : replaced) environment.push_back(entry.data());
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, given.document, svgwire::documentFd);
    posix_spawn_file_actions_adddup2(&actions, given.answer, svgwire::answerFd);
    int firstClosed = svgwire::answerFd + 1;
    if (given.report >= 0) {
        posix_spawn_file_actions_adddup2(&actions, given.report, svgwire::reportFd);
        firstClosed = svgwire::reportFd + 1;
    }
    // Every other descriptor goes, those opened without close-on-exec too.
    posix_spawn_file_actions_addclosefrom_np(&actions, firstClosed);
    std::string name = svgwire::childName;
    std::string marker = svgwire::childMarker;
    std::string asked = svgwire::orderText(order);
    char* arguments[] = {name.data(), marker.data(), asked.data(), nullptr};
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        errno = failed;
        return -1;
    }
    return child;
}

int above(int fd, int lowest) {
    if (fd < 0 || fd >= lowest) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
    ::close(fd);
    return moved;
}

using Clock = std::chrono::steady_clock;

// What the drawing sent, read until it closes its end, up to one byte past the
// most a drawing sends, so that more is seen as more.
struct Answer {
    std::string bytes;
    bool late = false;
};

Answer readAnswer(int fd, const svgwire::Order& order, Clock::time_point deadline, const std::function<bool()>& stop) {
    Answer answer;
    const std::size_t most = sizeof(Header) + static_cast<std::size_t>(order.longestSide) * order.longestSide * 4;
    char buffer[64 * 1024];
    for (;;) {
        if (Clock::now() >= deadline || (stop && stop())) {
            answer.late = true;
            return answer;
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 20);
        if (polled < 0 && errno != EINTR) return answer;
        if (polled <= 0) continue;
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, most + 1 - answer.bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return answer;
        answer.bytes.append(buffer, static_cast<std::size_t>(got));
        if (answer.bytes.size() > most) return answer;
    }
}

// The child's wait status, once it has ended; at the deadline (or the caller's
// stop) it is ended first, and `late` set.
int waitFor(pid_t child, Clock::time_point deadline, const std::function<bool()>& stop, bool& late) {
    int status = 0;
    for (int pause = 1;; pause = std::min(pause * 2, 20)) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) return status;
        if (ended < 0 && errno != EINTR) return -1;
        if (late || Clock::now() >= deadline || (stop && stop())) break;
        ::poll(nullptr, 0, pause);
    }
    late = true;
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string reasonFor(Outcome outcome, const svgwire::Order& order) {
    if (auto refusal = svgwire::refusalOf(outcome)) {
        SvgLimits limits;
        limits.maxEmbeddedPixels = order.embeddedPixels;
        return reasonFor(*refusal, limits);
    }
    if (outcome == Outcome::noSize) return "has no size";
    if (outcome == Outcome::tooLarge) return "is larger than " + std::to_string(order.largestSide) + " pixels a side";
    return "does not decode as SVG";
}

} // namespace

SvgRendered renderSvgApart(const std::string& document, int longestSide, bool enlarge, int largestSide,
                           const SvgRenderLimits& limits) {
    SvgRendered result;
    const std::optional<svgwire::Order> order = svgwire::orderFrom(
        svgwire::orderText({longestSide, enlarge, largestSide, limits.seconds, limits.memoryBytes, limits.embeddedPixels})
            .c_str());
    if (!svgwire::programStartsDrawings() || !order) {
        // A copy of a program that does not know it was started to draw would run as
        // the program itself.
        result.fault =
            order ? "cannot be drawn: the program does not start drawings" : "cannot be drawn: no limits to draw within";
        return result;
    }
    const std::string seconds = std::to_string(static_cast<long long>(std::ceil(limits.seconds)));
    // Goes once the drawing is reaped, with all it wrote, however the drawing ended.
    const SvgDrawingFolder folder;
    int fds[2];
    if (folder.path().empty() || ::pipe2(fds, O_CLOEXEC) != 0) {
        result.fault = "cannot be drawn: " + std::string(std::strerror(errno));
        return result;
    }
    constexpr int lowest = svgwire::reportFd + 1;
    fds[0] = above(fds[0], lowest);
    ChildDescriptors given;
    given.answer = above(fds[1], lowest);
    given.document = above(documentFile(document), lowest);
    if (leakCheckBuild()) given.report = ::fcntl(sanitizerReportDescriptor(), F_DUPFD_CLOEXEC, lowest);
    const pid_t child = fds[0] < 0 || given.answer < 0 || given.document < 0 ? -1 : startDrawing(given, *order, folder.path());
    const int startError = errno;
    for (int fd : {given.answer, given.document, given.report})
        if (fd >= 0) ::close(fd);
    if (child < 0) {
        if (fds[0] >= 0) ::close(fds[0]);
        result.fault = "cannot be drawn: " + std::string(std::strerror(startError));
        return result;
    }

    // The processor time is the bound; real time only ends a drawing that stopped
    // using it, and a busy machine gives a drawing less than a whole core.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.seconds * 5 + 5));
    Answer answer = readAnswer(fds[0], *order, deadline, limits.stop);
    ::close(fds[0]);
    bool late = answer.late;
    const int status = waitFor(child, deadline, limits.stop, late);

    const bool outOfTime = late || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL));
    if (outOfTime) {
        result.fault = "takes more than " + seconds + " seconds to draw";
        return result;
    }
    // A drawing that ended otherwise than it ends, or sent other than a drawing sends.
    Header header;
    std::optional<std::size_t> pixelBytes;
    if (answer.bytes.size() >= sizeof header) {
        std::memcpy(&header, answer.bytes.data(), sizeof header);
        pixelBytes = svgwire::pixelBytesAfter(header, *order);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !pixelBytes || answer.bytes.size() != sizeof header + *pixelBytes) {
        result.fault = "fails to draw";
        return result;
    }
    if (header.outcome != Outcome::drawn) {
        result.fault = reasonFor(header.outcome, *order);
        return result;
    }
    SvgRaster raster;
    raster.intrinsic = {header.width, header.height};
    raster.width = header.rasterWidth;
    raster.height = header.rasterHeight;
    raster.pixels.resize(*pixelBytes / 4);
    std::memcpy(raster.pixels.data(), answer.bytes.data() + sizeof header, *pixelBytes);
    result.raster = std::move(raster);
    return result;
}

} // namespace platform
