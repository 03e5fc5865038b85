#include "platform/gfx/SvgRender.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cairo.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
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

bool sendAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t wrote = ::write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// The address space the process holds now, which the memory limit is added to.
std::size_t heldAddressSpace() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(std::max(0L, pages)) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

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

// The child's whole life: draw, send, end without running the parent's exit handlers.
[[noreturn]] void drawAndSend(int fd, const std::string& document, int longestSide, bool enlarge, int largestSide,
                              const SvgRenderLimits& limits) {
    bool sent = false;
    // A panic in the renderer unwinds as a foreign exception: it must end here,
    // never in the caller's code that this process is a copy of.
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
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        drawAndSend(fds[1], document, longestSide, enlarge, largestSide, limits);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        result.fault = "cannot be drawn: " + std::string(std::strerror(errno));
        return result;
    }

    // Whatever the child sends, up to the header's promise, until it ends or its time is up.
    std::string received;
    std::size_t expected = sizeof(Header);
    bool late = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.seconds + 1);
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
