#include "platform/desktop/ScreenCapture.h"

#include "platform/desktop/Desktop.h"

#include "platform/core/NamedFile.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>

namespace platform::desktop {

namespace {

struct Colour {
    double r, g, b;
};

std::optional<Colour> parseColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return Colour{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// The most pixels a window's picture may have: the largest screen made (7680 by
// 4320) twice over. The picture is decoded whole, so a larger one is not drawn.
constexpr std::uint64_t maxPicturePixels = std::uint64_t{8192} * 8192;

// Whether the PNG's header claims no more than maxPicturePixels pixels; bytes that
// are no PNG are left to the decoder to refuse.
bool pictureSizeAllowed(std::string_view bytes) {
    if (bytes.size() < 24) return true;
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(head, "\x89PNG", 4) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return true;
    auto bigEndian = [&](int at) {
        return (std::uint64_t{head[at]} << 24) | (std::uint64_t{head[at + 1]} << 16) | (std::uint64_t{head[at + 2]} << 8) |
               head[at + 3];
    };
    return bigEndian(16) * bigEndian(20) <= maxPicturePixels;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

cairo_status_t takeBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* rest = static_cast<std::string_view*>(closure);
    if (rest->size() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, rest->data(), length);
    rest->remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
}

// A window's picture: the decoded surface, none when there is nothing to draw, or
// why its file cannot be read.
struct Picture {
    Surface surface{nullptr, cairo_surface_destroy};
    std::optional<std::string> fault;
};

// The picture is read as every file a description names: opened without waiting,
// and only a regular file of at most the named-file cap, so a FIFO, a device or a
// folder fails the capture at once instead of holding it for good. A name that
// cannot be opened (no file there, or one this process may not read), a file that
// is no PNG and one whose header claims too many pixels leave the window its fill.
Picture readPicture(const std::string& path) {
    Picture picture;
    if (path.empty()) return picture;
    platform::NamedFileText file = platform::readNamedFile(path);
    if (file.fault == platform::NamedFileFault::cannotOpen) return picture;
    if (!file.ok()) {
        picture.fault = path + ": " + platform::namedFileFaultText(file.fault, file.error);
        return picture;
    }
    if (!pictureSizeAllowed(file.bytes)) return picture;
    std::string_view rest = file.bytes;
    picture.surface.reset(cairo_image_surface_create_from_png_stream(takeBytes, &rest));
    return picture;
}

// Draws one window; the fault of its picture when that cannot be read, and then
// nothing of the window is drawn.
std::optional<std::string> drawWindow(cairo_t* cr, const WindowRecord& window, bool dark) {
    Picture picture = readPicture(window.image);
    if (picture.fault) return picture.fault;
    const Rect& b = window.bounds;
    Colour fill = parseColour(window.color).value_or(dark ? Colour{0.17, 0.17, 0.18} : Colour{1, 1, 1});
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    if (!window.clear) {
        cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, window.alpha);
        cairo_paint(cr);
    }
    if (cairo_surface_t* surface = picture.surface.get()) {
        int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && w > 0 && h > 0) {
            cairo_translate(cr, b.x, b.y);
            cairo_scale(cr, b.width / w, b.height / h);
            cairo_set_source_surface(cr, surface, 0, 0);
            cairo_paint_with_alpha(cr, window.alpha);
        }
    }
    cairo_restore(cr);
    return std::nullopt;
}

void drawPointer(cairo_t* cr, Point at) {
    cairo_save(cr);
    cairo_move_to(cr, at.x, at.y);
    cairo_line_to(cr, at.x, at.y + 17);
    cairo_line_to(cr, at.x + 4.5, at.y + 13);
    cairo_line_to(cr, at.x + 11, at.y + 12);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

CapturedImage imageOf(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    CapturedImage image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)],
                    data + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(image.width) * 4);
    return image;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Hands the answer over on a thread of its own, `delayMs` later, as the system
// answers from its own queues; nothing of the desktop is touched there.
template <class Answer>
void deliverLater(long long delayMs, Answer answer, std::function<void(Answer)> to) {
    std::thread([delayMs, answer = std::move(answer), to = std::move(to)]() mutable {
        if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        to(std::move(answer));
    }).detach();
}

} // namespace

void ScreenCapture::requestShareableContent(std::function<void(ContentAnswer)> answer) const {
    auto [faults, content] = desktop_.read([](const DesktopModel& model) {
        ShareableContent offered;
        for (const auto& screen : model.screens) offered.displays.push_back(screen.id);
        for (const auto& app : model.apps)
            if (!app.terminated) offered.applications.push_back(app.pid);
        return std::pair{model.captureFaults, offered};
    });
    ContentAnswer result;
    if (faults.contentError)
        result.error = faults.contentError;
    else
        result.content = std::move(content);
    deliverLater(faults.delayMs, std::move(result), std::move(answer));
}

void ScreenCapture::requestImage(std::uint32_t displayId, int width, int height, std::vector<std::int32_t> excludedPids,
                                 bool showPointer, std::function<void(ImageAnswer)> answer) const {
    auto faults = desktop_.read([](const DesktopModel& model) { return model.captureFaults; });
    ImageAnswer result;
    if (faults.imageError)
        result.error = faults.imageError;
    else if (!faults.noImage)
        result = drawDisplay(displayId, width, height, excludedPids, showPointer);
    deliverLater(faults.delayMs, std::move(result), std::move(answer));
}

bool ScreenCapture::allowed() const {
    return desktop_.read([](const DesktopModel& model) { return model.permissions.screenRecording; });
}

std::optional<CapturedImage> ScreenCapture::captureDisplay(std::uint32_t displayId, int width, int height,
                                                           const std::vector<std::int32_t>& excludedPids,
                                                           bool showPointer) const {
    return drawDisplay(displayId, width, height, excludedPids, showPointer).image;
}

ImageAnswer ScreenCapture::drawDisplay(std::uint32_t displayId, int width, int height,
                                       const std::vector<std::int32_t>& excludedPids, bool showPointer) const {
    if (width < 1 || height < 1) return {};
    // Only what the picture shows is copied out: the windows, not the accessibility trees.
    struct Scene {
        std::vector<Screen> screens;
        std::vector<WindowRecord> windows; // front to back
        Point pointer;
        bool dark = false;
    };
    Scene model = desktop_.read([](const DesktopModel& m) {
        Scene scene{m.screens, {}, m.pointer, m.settings.darkAppearance};
        for (int number : m.windowOrder)
            if (const WindowRecord* window = m.window(number)) scene.windows.push_back(*window);
        return scene;
    });
    auto screen = std::find_if(model.screens.begin(), model.screens.end(), [&](const Screen& s) { return s.id == displayId; });
    if (screen == model.screens.end() || screen->frame.isEmpty()) return {};

    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    cairo_scale(cr.get(), width / screen->frame.width, height / screen->frame.height);
    cairo_translate(cr.get(), -screen->frame.x, -screen->frame.y);
    bool dark = model.dark;
    Colour desk = dark ? Colour{0.12, 0.12, 0.13} : Colour{0.85, 0.87, 0.9};
    cairo_set_source_rgb(cr.get(), desk.r, desk.g, desk.b);
    cairo_paint(cr.get());
    for (auto window = model.windows.rbegin(); window != model.windows.rend(); ++window) {
        if (!window->onScreen || window->minimized || !(window->alpha > 0)) continue;
        if (std::find(excludedPids.begin(), excludedPids.end(), window->pid) != excludedPids.end()) continue;
        if (auto fault = drawWindow(cr.get(), *window, dark)) return {std::nullopt, fault};
    }
    if (showPointer) drawPointer(cr.get(), model.pointer);
    return {imageOf(surface.get()), std::nullopt};
}

std::optional<CapturedImage> ScreenCapture::captureWindow(int number, double scale, std::int64_t maxPixels) const {
    DesktopModel model = desktop_.snapshot();
    const WindowRecord* window = model.window(number);
    if (!window || window->bounds.isEmpty() || !(scale > 0)) return std::nullopt;
    // Points are bounded by the description and scales by 16, so the sides fit an int.
    int width = std::max(1, static_cast<int>(window->bounds.width * scale + 0.5));
    int height = std::max(1, static_cast<int>(window->bounds.height * scale + 0.5));
    if (std::int64_t{width} * height > maxPixels) return std::nullopt;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -window->bounds.x, -window->bounds.y);
    WindowRecord opaque = *window;
    opaque.alpha = 1;
    if (drawWindow(cr.get(), opaque, model.settings.darkAppearance)) return std::nullopt;
    return imageOf(surface.get());
}

std::optional<std::string> ScreenCapture::encodePng(const CapturedImage& image) {
    if (image.width < 1 || image.height < 1) return std::nullopt;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height), cairo_surface_destroy);
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                    &image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)],
                    static_cast<std::size_t>(image.width) * 4);
    cairo_surface_mark_dirty(surface.get());
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return bytes;
}

} // namespace platform::desktop
