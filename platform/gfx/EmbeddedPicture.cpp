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

// The format a loader asked for `mediaType` reads with: the first that lists it, as
// the loaders choose.
std::string formatFor(const std::string& mediaType) {
    GSList* formats = gdk_pixbuf_get_formats();
    std::string found;
    for (GSList* at = formats; at && found.empty(); at = at->next) {
        auto* format = static_cast<GdkPixbufFormat*>(at->data);
        gchar** types = gdk_pixbuf_format_get_mime_types(format);
        for (gchar** type = types; type && *type && found.empty(); ++type)
            if (mediaType == *type) found = nameOf(format);
        g_strfreev(types);
    }
    g_slist_free(formats);
    return found;
}

} // namespace

std::optional<PictureExtent> embeddedPictureExtent(std::string_view bytes, const std::optional<std::string>& mediaType) {
    // Told by the bytes, a document is never handed to the loaders: their SVG
    // loader would draw it whole.
    if (!mediaType && startsLikeSvg(bytes.substr(0, 4096))) return std::nullopt;
    // Nor one its type gives to that loader, which is not even started.
    const std::string format = mediaType ? formatFor(*mediaType) : "";
    if (mediaType && (format.empty() || format == "svg")) return std::nullopt;
    GdkPixbufLoader* loader = mediaType ? gdk_pixbuf_loader_new_with_type(format.c_str(), nullptr) : gdk_pixbuf_loader_new();
    if (!loader) return std::nullopt;
    std::optional<PictureExtent> extent;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(keepSize), &extent);
    constexpr std::size_t chunk = 64 * 1024;
    bool svg = false;
    for (std::size_t at = 0; !svg && !extent && at < bytes.size(); at += chunk) {
        const std::string_view piece = bytes.substr(at, chunk);
        if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(piece.data()), piece.size(), nullptr)) break;
        svg = loadsAsSvg(loader);
    }
    // A loader that takes its data whole reads it only now; the SVG loader has had
    // only the start of what it claimed, and takes it for a document cut short.
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    if (svg) return std::nullopt;
    return extent;
}

} // namespace platform
