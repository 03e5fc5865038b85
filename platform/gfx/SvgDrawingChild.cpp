#include "platform/gfx/SvgDrawingChild.h"

#include "platform/core/LeakCheck.h"
#include "platform/core/ReadAll.h"
#include "platform/core/WriteAll.h"
#include "platform/gfx/DefaultFontMap.h"
#include "platform/gfx/SvgBounds.h"
#include "platform/gfx/SvgDrawingWire.h"

#include <librsvg/rsvg.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using svgwire::Header;
using svgwire::Order;
using svgwire::Outcome;

std::atomic<bool> startsDrawings = false;

bool sendAll(int fd, const void* data, std::size_t size) {
    return writeAll(fd, std::string_view(static_cast<const char*>(data), size)) == 0;
}

// The data the process holds now (data and stack pages), which the memory limit is added to.
std::size_t heldData() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%*d %*d %*d %*d %*d %ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(std::max(0L, pages)) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void limitChild(const Order& order) {
    const auto cpu = static_cast<rlim_t>(std::max(1.0, std::ceil(order.seconds)));
    rlimit processor{cpu, cpu + 1};
    ::setrlimit(RLIMIT_CPU, &processor);
    rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
    // The data limit counts the memory the drawing writes to, not the address space
    // that thread stacks and the allocator's arenas only reserve, so it holds the
    // same on any number of processors.
    const rlim_t memory = heldData() + order.memoryBytes;
    rlimit data{memory, memory};
    ::setrlimit(RLIMIT_DATA, &data);
    std::signal(SIGXCPU, SIG_DFL);
}

// Draws into a new surface at `*surface`, which the caller destroys.
Header draw(const std::string& document, const Order& order, cairo_surface_t** surface) {
    Header header;
    SvgLimits limits;
    limits.maxEmbeddedPixels = order.embeddedPixels;
    if (auto refusal = svgRefusal(document, limits)) {
        header.outcome = svgwire::outcomeOf(*refusal);
        return header;
    }
    GError* error = nullptr;
    // From memory, with no base file: the drawing can reach no other file.
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()), document.size(), &error);
    if (!handle) {
        g_clear_error(&error);
        return header;
    }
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
    } else if (width > order.largestSide || height > order.largestSide) {
        header.outcome = Outcome::tooLarge;
    } else {
        const svgwire::RasterSize raster = svgwire::rasterSizeFor(width, height, order);
        header.rasterWidth = raster.width;
        header.rasterHeight = raster.height;
        *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, header.rasterWidth, header.rasterHeight);
        cairo_t* cr = cairo_create(*surface);
        RsvgRectangle viewport{0, 0, static_cast<double>(header.rasterWidth), static_cast<double>(header.rasterHeight)};
        const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
        cairo_destroy(cr);
        cairo_surface_flush(*surface);
        if (drawn && cairo_surface_status(*surface) == CAIRO_STATUS_SUCCESS)
            header.outcome = Outcome::drawn;
        else
            header = Header{};
    }
    g_clear_error(&error);
    g_object_unref(handle);
    return header;
}

// The drawing's whole life: draw, send, and end without running the exit handlers
// of the program it was started as, after the leak check a normal exit would make.
[[noreturn]] void drawAndSend(const std::string& document, const Order& order) {
    bool sent = false;
    // A panic in the renderer unwinds as a foreign exception: it must end here.
    try {
        limitChild(order);
        cairo_surface_t* surface = nullptr;
        const Header header = draw(document, order, &surface);
        sent = sendAll(svgwire::answerFd, &header, sizeof header);
        if (sent && header.outcome == Outcome::drawn) {
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int row = 0; sent && row < header.rasterHeight; ++row)
                sent = sendAll(svgwire::answerFd, data + static_cast<std::ptrdiff_t>(row) * stride,
                               static_cast<std::size_t>(header.rasterWidth) * 4);
        }
        if (surface) cairo_surface_destroy(surface);
    } catch (...) {
        sent = false;
    }
    if (leakCheckBuild()) {
        // The renderer lays out text with this thread's font map, which keeps what it
        // loaded until it goes, as the font configuration does: let both go, so that
        // only what is lost is reported. The configuration goes only once the map has
        // gone, for until then Pango's own threads may still be reading it.
        letDefaultFontMapGo();
        FcFini();
        checkLeaksNow();
    }
    ::_exit(sent ? 0 : 1);
}

std::optional<pid_t> processIdIn(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > INT_MAX) return std::nullopt;
    return static_cast<pid_t>(value);
}

bool sealedDocument(int fd) { return ::fcntl(fd, F_GET_SEALS) == static_cast<int>(svgwire::documentSeals()); }

bool answerPipe(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode) && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY;
}

} // namespace

namespace svgwire {
bool programStartsDrawings() { return startsDrawings; }
} // namespace svgwire

void drawSvgIfStartedToDraw(int argc, char** argv) {
    startsDrawings = true;
    const char* parent = std::getenv(svgwire::parentVariable);
    if (!parent || argc != 3 || std::strcmp(argv[1], svgwire::childMarker) != 0) return;
    const std::optional<pid_t> told = processIdIn(parent);
    const std::optional<Order> order = svgwire::orderFrom(argv[2]);
    if (!told || !order || !sealedDocument(svgwire::documentFd) || !answerPipe(svgwire::answerFd)) return;

    // From here on this process is a drawing and ends here.
    ::unsetenv(svgwire::parentVariable);
    // It ends with its parent. A parent that ended before this was set has left it
    // to another, and its drawing is not wanted.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != *told) ::_exit(1);
    if (leakCheckBuild()) reportSanitizerFindingsTo(svgwire::reportFd);
    // One worker: the renderer's pool would start a thread for every processor, each
    // spinning on the processor time the drawing is given.
    ::setenv("RAYON_NUM_THREADS", "1", 1);
    std::string document;
    const int unread = readAll(svgwire::documentFd, document);
    ::close(svgwire::documentFd);
    if (unread != 0) ::_exit(1);
    drawAndSend(document, *order);
}

} // namespace platform
