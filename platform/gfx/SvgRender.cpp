#include "platform/gfx/SvgRender.h"

#include "platform/core/WriteAll.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cairo.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_ADDRESS_SANITIZER 1
#endif
#endif

namespace platform {
namespace {

enum class Outcome : std::int32_t { drawn, noSize, tooLarge, undecodable };

// What the child sends first; the pixels follow when it drew.
struct Header {
    double width = 0;
    double height = 0;
    std::int32_t rasterWidth = 0;
    std::int32_t rasterHeight = 0;
    Outcome outcome = Outcome::undecodable;
};

// All of `size` bytes at `data` to `fd`.
bool sendAll(int fd, const void* data, std::size_t size) {
    return writeAll(fd, std::string_view(static_cast<const char*>(data), size)) == 0;
}

#ifndef VESK_ADDRESS_SANITIZER
// The address space the process holds now, which the memory limit is added to.
std::size_t heldAddressSpace() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(std::max(0L, pages)) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
#endif

void limitChild(const SvgRenderLimits& limits) {
    const auto cpu = static_cast<rlim_t>(std::max(1.0, std::ceil(limits.seconds)));
    rlimit processor{cpu, cpu + 1};
    ::setrlimit(RLIMIT_CPU, &processor);
    rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
#ifndef VESK_ADDRESS_SANITIZER
    // The address sanitizer reserves terabytes of address space up front, so
    // its builds keep only the time limit.
    const rlim_t memory = heldAddressSpace() + limits.memoryBytes;
    rlimit space{memory, memory};
    ::setrlimit(RLIMIT_AS, &space);
#endif
    std::signal(SIGXCPU, SIG_DFL);
    // The renderer's own complaints (a failed drawing panics) are not the caller's output.
    if (int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, STDERR_FILENO);
}

Header draw(const std::string& document, int longestSide, bool enlarge, int largestSide, cairo_surface_t** surface) {
    Header header;
    GError* error = nullptr;
    // From memory, with no base file: the drawing can reach no other file.
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()), document.size(), &error);
    if (!handle) return header;
    double width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasBox = FALSE;
        RsvgLength w{}, h{};
        RsvgRectangle box{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasBox, &box);
        if (hasBox) width = box.width, height = box.height;
    }
    header.width = width, header.height = height;
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        header.outcome = Outcome::noSize;
        return header;
    }
    if (width > largestSide || height > largestSide) {
        header.outcome = Outcome::tooLarge;
        return header;
    }
    double scale = longestSide / std::max(width, height);
    if (!enlarge) scale = std::min(scale, 1.0);
    header.rasterWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, longestSide);
    header.rasterHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, longestSide);
    *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, header.rasterWidth, header.rasterHeight);
    cairo_t* cr = cairo_create(*surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(header.rasterWidth), static_cast<double>(header.rasterHeight)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    cairo_surface_flush(*surface);
    if (drawn && cairo_surface_status(*surface) == CAIRO_STATUS_SUCCESS) header.outcome = Outcome::drawn;
    return header;
}

// The child's whole life: draw, send, end without running the exit handlers of
// the program it was started as.
[[noreturn]] void drawAndSend(int fd, const std::string& document, int longestSide, bool enlarge, int largestSide,
                              const SvgRenderLimits& limits) {
    bool sent = false;
    // A panic in the renderer unwinds as a foreign exception: it must end here.
    try {
        limitChild(limits);
        cairo_surface_t* surface = nullptr;
        const Header header = draw(document, longestSide, enlarge, largestSide, &surface);
        sent = sendAll(fd, &header, sizeof header);
        if (sent && header.outcome == Outcome::drawn) {
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int row = 0; sent && row < header.rasterHeight; ++row)
                sent = sendAll(fd, data + static_cast<std::ptrdiff_t>(row) * stride,
                               static_cast<std::size_t>(header.rasterWidth) * 4);
        }
    } catch (...) {
        sent = false;
    }
    ::_exit(sent ? 0 : 1);
}

// The drawing runs in a fresh copy of the program, started with this variable:
// a process forked from one whose other threads may hold a lock (the allocator's,
// the font library's) could wait on it for good. The document comes on
// `documentFd`, the answer goes out on `answerFd`.
constexpr const char* drawingVariable = "VESK_SVG_DRAWING";
constexpr int documentFd = 3;
constexpr int answerFd = 4;

std::string readWhole(int fd) {
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// Runs before the program's own start when it was started to draw, and never returns then.
[[gnu::constructor]] void drawWhenStartedToDraw() {
    const char* asked = std::getenv(drawingVariable);
    if (!asked) return;
    int longestSide = 0, enlarge = 0, largestSide = 0;
    SvgRenderLimits limits;
    unsigned long long memory = 0;
    if (std::sscanf(asked, "%d %d %d %lf %llu", &longestSide, &enlarge, &largestSide, &limits.seconds, &memory) != 5) ::_exit(1);
    limits.memoryBytes = static_cast<std::size_t>(memory);
    const std::string document = readWhole(documentFd);
    ::close(documentFd);
    drawAndSend(answerFd, document, longestSide, enlarge != 0, largestSide, limits);
}

// The document in an anonymous file, for the drawing to read at its own pace.
int documentFile(const std::string& document) {
    const int fd = ::memfd_create("svg-document", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (!sendAll(fd, document.data(), document.size()) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Starts the program again to draw, with `document` and `answer` as its two
// descriptors; -1 when it cannot be started.
pid_t startDrawing(int document, int answer, int longestSide, bool enlarge, int largestSide, const SvgRenderLimits& limits) {
    char asked[160];
    std::snprintf(asked, sizeof asked, "%s=%d %d %d %.17g %llu", drawingVariable, longestSide, enlarge ? 1 : 0, largestSide,
                  limits.seconds, static_cast<unsigned long long>(limits.memoryBytes));
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, drawingVariable, std::strlen(drawingVariable)) != 0) environment.push_back(*variable);
    environment.push_back(asked);
    environment.push_back(nullptr);

    // Both descriptors are above the two places they take in the child, so one
    // move cannot overwrite the other.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, document, documentFd);
    posix_spawn_file_actions_adddup2(&actions, answer, answerFd);
    char name[] = "svg-drawing";
    char* arguments[] = {name, nullptr};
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

} // namespace

SvgRendered renderSvgApart(const std::string& document, int longestSide, bool enlarge, int largestSide,
                           const SvgRenderLimits& limits) {
    SvgRendered result;
    const std::string seconds = std::to_string(static_cast<long long>(std::ceil(limits.seconds)));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.fault = "cannot be drawn: " + std::string(std::strerror(errno));
        return result;
    }
    fds[0] = above(fds[0], answerFd + 1);
    fds[1] = above(fds[1], answerFd + 1);
    const int documentIn = above(documentFile(document), answerFd + 1);
    const pid_t child = fds[0] < 0 || fds[1] < 0 || documentIn < 0
                            ? -1
                            : startDrawing(documentIn, fds[1], longestSide, enlarge, largestSide, limits);
    const int startError = errno;
    for (int fd : {fds[1], documentIn})
        if (fd >= 0) ::close(fd);
    if (child < 0) {
        if (fds[0] >= 0) ::close(fds[0]);
        result.fault = "cannot be drawn: " + std::string(std::strerror(startError));
        return result;
    }

    // Whatever the child sends, up to the header's promise, until it ends or its time is up.
    std::string received;
    std::size_t expected = sizeof(Header);
    bool late = false;
    // The processor time is the bound; real time only ends a drawing that stopped
    // using it, and a busy machine gives a drawing less than a whole core.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.seconds * 5 + 5);
    char buffer[64 * 1024];
    for (;;) {
        if (std::chrono::steady_clock::now() >= deadline || (limits.stop && limits.stop())) {
            late = true;
            break;
        }
        pollfd ready{fds[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, 20);
        if (polled < 0 && errno != EINTR) break;
        if (polled <= 0) continue;
        const ssize_t got = ::read(fds[0], buffer, std::min(sizeof buffer, expected - received.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        received.append(buffer, static_cast<std::size_t>(got));
        if (received.size() == sizeof(Header)) {
            Header header;
            std::memcpy(&header, received.data(), sizeof header);
            const bool sane = header.rasterWidth >= 0 && header.rasterHeight >= 0 && header.rasterWidth <= longestSide &&
                              header.rasterHeight <= longestSide;
            if (header.outcome == Outcome::drawn && sane)
                expected += static_cast<std::size_t>(header.rasterWidth) * static_cast<std::size_t>(header.rasterHeight) * 4;
        }
        if (received.size() == expected) break;
    }
    ::close(fds[0]);
    if (late) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    const bool outOfTime = late || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL));
    if (outOfTime) {
        result.fault = "takes more than " + seconds + " seconds to draw";
        return result;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received.size() < sizeof(Header)) {
        result.fault = "fails to draw";
        return result;
    }
    Header header;
    std::memcpy(&header, received.data(), sizeof header);
    if (header.outcome == Outcome::noSize) {
        result.fault = "has no size";
    } else if (header.outcome == Outcome::tooLarge) {
        result.fault = "is larger than " + std::to_string(largestSide) + " pixels a side";
    } else if (header.outcome == Outcome::undecodable ||
               received.size() != sizeof(Header) + static_cast<std::size_t>(std::max(0, header.rasterWidth)) *
                                                       static_cast<std::size_t>(std::max(0, header.rasterHeight)) * 4) {
        result.fault = "does not decode as SVG";
    } else {
        SvgRaster raster;
        raster.intrinsic = {header.width, header.height};
        raster.width = header.rasterWidth;
        raster.height = header.rasterHeight;
        raster.pixels.resize(static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height));
        std::memcpy(raster.pixels.data(), received.data() + sizeof(Header), raster.pixels.size() * 4);
        result.raster = std::move(raster);
    }
    return result;
}

} // namespace platform
