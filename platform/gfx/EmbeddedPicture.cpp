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

bool loadsAsSvg(GdkPixbufLoader* loader) {
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    if (!format) return false;
    gchar* name = gdk_pixbuf_format_get_name(format);
    const bool svg = name && std::string_view(name) == "svg";
    g_free(name);
    return svg;
}

} // namespace

std::optional<PictureExtent> embeddedPictureExtent(std::string_view bytes, const std::optional<std::string>& mediaType) {
    // Told by the bytes, a document is never handed to the loaders: their SVG
    // loader would draw it whole.
    if (!mediaType && startsLikeSvg(bytes.substr(0, 4096))) return std::nullopt;
    GdkPixbufLoader* loader =
        mediaType ? gdk_pixbuf_loader_new_with_mime_type(mediaType->c_str(), nullptr) : gdk_pixbuf_loader_new();
    if (!loader) return std::nullopt;
    std::optional<PictureExtent> extent;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(keepSize), &extent);
    constexpr std::size_t chunk = 64 * 1024;
    bool svg = loadsAsSvg(loader);
    for (std::size_t at = 0; !svg && !extent && at < bytes.size(); at += chunk) {
        const std::string_view piece = bytes.substr(at, chunk);
        if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(piece.data()), piece.size(), nullptr)) break;
        svg = loadsAsSvg(loader);
    }
    // A loader that takes its data whole reads it only now; the SVG loader has had
    // none of it, or only its start, and takes it for a document cut short.
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    if (svg) return std::nullopt;
    return extent;
}

} // namespace platform
