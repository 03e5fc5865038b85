#include "platform/gfx/EmbeddedPicture.h"

#include "platform/gfx/SvgSniff.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>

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

// What `loader` makes of `bytes`, given to it a piece at a time: the size it
// announces, and whether it is the SVG loader. The loader is closed and let go.
// With `stopAtSvg`, the bytes stop once it is known to be the SVG loader, and no
// size is told; they end in a character no document ends in, so that what the SVG
// loader was given is a document cut short, which it parses but never measures.
struct Announced {
    std::optional<PictureExtent> extent;
    bool svg = false;
};
Announced announcedSize(GdkPixbufLoader* loader, std::string_view bytes, bool stopAtSvg) {
    Announced announced;
    if (!loader) return announced;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(keepSize), &announced.extent);
    // The loaders pick theirs by the first 4 KiB.
    constexpr std::size_t first = 4096, chunk = 64 * 1024;
    bool stopped = false, written = true;
    for (std::size_t at = 0; written && !stopped && !announced.extent && at < bytes.size(); at += at ? chunk : first) {
        const std::string_view piece = bytes.substr(at, at ? chunk : first);
        written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(piece.data()), piece.size(), nullptr);
        stopped = stopAtSvg && loadsAsSvg(loader);
    }
    // Shorter than that, they pick it only when closed.
    if (written && stopAtSvg && (stopped || !gdk_pixbuf_loader_get_format(loader)))
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>("<"), 1, nullptr);
    // A loader that takes its data whole reads it only now: the SVG loader announces
    // a document's size once it has parsed it.
    gdk_pixbuf_loader_close(loader, nullptr);
    announced.svg = loadsAsSvg(loader);
    g_object_unref(loader);
    if (announced.svg && stopAtSvg) announced.extent.reset();
    return announced;
}

EmbeddedKind kindAnnounced(GdkPixbufLoader* loader, std::string_view bytes) {
    const Announced announced = announcedSize(loader, bytes, true);
    EmbeddedKind kind;
    kind.document = announced.svg;
    if (!announced.svg) kind.picture = announced.extent;
    return kind;
}

} // namespace

EmbeddedKind embeddedKind(std::string_view bytes, const std::optional<std::string>& mediaType) {
    EmbeddedKind kind;
    // Started and closed with nothing, the SVG loader leaks its context: none is
    // started for no bytes, which no loader takes.
    if (bytes.empty()) return kind;
    // Compressed, only the SVG loader takes them.
    if (!mediaType && bytes.starts_with("\x1f\x8b")) {
        kind.document = true;
        return kind;
    }
    // Told by the bytes, what may be a document is not handed to the loaders before
    // it is read as one.
    if (!mediaType && startsLikeSvg(bytes.substr(0, 4096))) {
        kind.unread = true;
        return kind;
    }
    const std::string format = mediaType ? formatFor(*mediaType) : "";
    // Nor one its type gives to the SVG loader, which is not even started.
    if (mediaType && (format.empty() || format == "svg")) {
        kind.document = format == "svg";
        return kind;
    }
    return kindAnnounced(loaderOf(format), bytes);
}

EmbeddedKind embeddedKindOnceRead(std::string_view bytes) {
    if (bytes.empty()) return {};
    return kindAnnounced(loaderOf(""), bytes);
}

bool sizeFixedByRoot(const std::string& head) {
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(head.data()), head.size(), nullptr);
    if (!handle) return false;
    double width = 0, height = 0;
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasBox, &box);
    const bool fixed = rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || hasBox;
    g_object_unref(handle);
    return fixed;
}

std::optional<PictureExtent> embeddedDocumentExtent(std::string_view document) {
    if (document.empty()) return std::nullopt;
    return announcedSize(loaderOf("svg"), document, false).extent;
}

} // namespace platform
