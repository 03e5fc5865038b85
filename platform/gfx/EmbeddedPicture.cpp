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

// The size the loader the renderer picks announces for `bytes`, given to it a piece
// at a time. Unless `wholeDocuments`, the SVG loader is given at most the start of
// a document (which it takes for one cut short), or not even started when the type
// names it, and nothing is told.
std::optional<PictureExtent> announcedSize(std::string_view bytes, const std::optional<std::string>& mediaType,
                                           bool wholeDocuments) {
    // Started and closed with nothing, the SVG loader leaks its context.
    if (bytes.empty()) return std::nullopt;
    const std::string format = mediaType ? formatFor(*mediaType) : "";
    if (mediaType && (format.empty() || (format == "svg" && !wholeDocuments))) return std::nullopt;
    GdkPixbufLoader* loader = mediaType ? gdk_pixbuf_loader_new_with_type(format.c_str(), nullptr) : gdk_pixbuf_loader_new();
    if (!loader) return std::nullopt;
    std::optional<PictureExtent> extent;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(keepSize), &extent);
    constexpr std::size_t chunk = 64 * 1024;
    bool stopped = false;
    for (std::size_t at = 0; !stopped && !extent && at < bytes.size(); at += chunk) {
        const std::string_view piece = bytes.substr(at, chunk);
        if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(piece.data()), piece.size(), nullptr)) break;
        stopped = !wholeDocuments && loadsAsSvg(loader);
    }
    // A loader that takes its data whole reads it only now: the SVG loader announces
    // a document's size once it has parsed all of it.
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    if (stopped) return std::nullopt;
    return extent;
}

} // namespace

std::optional<PictureExtent> embeddedPictureExtent(std::string_view bytes, const std::optional<std::string>& mediaType) {
    // Told by the bytes, a document is not handed to the loaders here.
    if (!mediaType && startsLikeSvg(bytes.substr(0, 4096))) return std::nullopt;
    return announcedSize(bytes, mediaType, false);
}

std::optional<PictureExtent> embeddedDrawnExtent(std::string_view bytes, const std::optional<std::string>& mediaType) {
    return announcedSize(bytes, mediaType, true);
}

} // namespace platform
