#include "platform/gfx/EmbeddedPicture.h"

#include "platform/gfx/SvgSniff.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

namespace platform {
namespace {

// The loaders announce the size before they allocate the pixels: it is kept, and
// the load ends there (a size of zero stops it).
void keepSize(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    *static_cast<std::optional<PictureExtent>*>(data) = PictureExtent{width, height};
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

std::string nameOf(GdkPixbufFormat* format) {
    gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
    std::string named = name ? name : "";
    g_free(name);
    return named;
}

bool loadsAsSvg(GdkPixbufLoader* loader) { return nameOf(gdk_pixbuf_loader_get_format(loader)) == "svg"; }

// The format a loader asked for `mediaType` reads with: the first that lists it,
// without regard to case, as the loaders choose (they list BMP as "image/x-MS-bmp").
std::string formatFor(const std::string& mediaType) {
    GSList* formats = gdk_pixbuf_get_formats();
    std::string found;
    for (GSList* at = formats; at && found.empty(); at = at->next) {
        auto* format = static_cast<GdkPixbufFormat*>(at->data);
        gchar** types = gdk_pixbuf_format_get_mime_types(format);
        for (gchar** type = types; type && *type && found.empty(); ++type)
            if (g_ascii_strcasecmp(mediaType.c_str(), *type) == 0) found = nameOf(format);
        g_strfreev(types);
    }
    g_slist_free(formats);
    return found;
}

// The loader of `format`; without one, the loader that picks its format by the bytes.
GdkPixbufLoader* loaderOf(const std::string& format) {
    return format.empty() ? gdk_pixbuf_loader_new() : gdk_pixbuf_loader_new_with_type(format.c_str(), nullptr);
}

// The size `loader` announces for `bytes`, given to it a piece at a time; the
// loader is closed and let go. With `svg`, the bytes stop once it is known to be
// the SVG loader (which takes them for a document cut short), nothing is told, and
// `*svg` is set.
std::optional<PictureExtent> announcedSize(GdkPixbufLoader* loader, std::string_view bytes, bool* svg = nullptr) {
    if (!loader) return std::nullopt;
    std::optional<PictureExtent> extent;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(keepSize), &extent);
    constexpr std::size_t chunk = 64 * 1024;
    bool stopped = false;
    for (std::size_t at = 0; !stopped && !extent && at < bytes.size(); at += chunk) {
        const std::string_view piece = bytes.substr(at, chunk);
        if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(piece.data()), piece.size(), nullptr)) break;
        stopped = svg && loadsAsSvg(loader);
    }
    // A loader that takes its data whole reads it only now: the SVG loader announces
    // a document's size once it has parsed it.
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    if (svg) *svg = stopped;
    if (stopped) return std::nullopt;
    return extent;
}

} // namespace

std::optional<PictureExtent> embeddedPictureExtent(std::string_view bytes, const std::optional<std::string>& mediaType) {
    // Started and closed with nothing, the SVG loader leaks its context: none is
    // started for no bytes. Told by the bytes, a document is not handed to the
    // loaders here.
    if (bytes.empty() || (!mediaType && startsLikeSvg(bytes.substr(0, 4096)))) return std::nullopt;
    const std::string format = mediaType ? formatFor(*mediaType) : "";
    // Nor one its type gives to the SVG loader, which is not even started.
    if (mediaType && (format.empty() || format == "svg")) return std::nullopt;
    bool svg = false;
    return announcedSize(loaderOf(format), bytes, &svg);
}

std::optional<PictureExtent> embeddedDrawnExtent(std::string_view bytes, const std::optional<std::string>& mediaType,
                                                 const std::string& sizedHead) {
    if (bytes.empty()) return std::nullopt;
    const std::string format = mediaType ? formatFor(*mediaType) : "";
    if (mediaType && format.empty()) return std::nullopt;
    if (sizedHead.empty()) return announcedSize(loaderOf(format), bytes);
    // A document whose start fixes its size is read no further.
    if (format == "svg") return announcedSize(loaderOf("svg"), sizedHead);
    bool svg = false;
    const auto extent = announcedSize(loaderOf(format), bytes, &svg);
    return svg ? announcedSize(loaderOf("svg"), sizedHead) : extent;
}

} // namespace platform
