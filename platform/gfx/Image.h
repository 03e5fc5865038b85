#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/Rect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace platform {

// A picture read from a PNG or SVG file, drawn at a size in points that is its
// own: a PNG starts at its pixel size, an SVG at its intrinsic size, and either
// can be given another (a sheet of tiles is measured in tile units). An SVG is
// drawn once, when it is read, into pixels svgRasterSide on its longer side.
class Image {
public:
    // The largest side, in pixels, of a picture that is decoded.
    static constexpr int maxSide = 16384;
    // The pictures read here are drawn at a few dozen points; this keeps an SVG
    // sharp at a few hundred.
    static constexpr int svgRasterSide = 1024;
    // The largest file read.
    static constexpr std::uintmax_t maxFileBytes = 256 * 1024 * 1024;

    // An empty image: no size, draws nothing.
    Image() = default;

    // Reads the picture at `path` by its content (PNG signature, else SVG). None
    // when it is not a regular file, cannot be read, is larger than maxSide a side
    // or does not decode; `reason` then says why.
    // `largestSide` lowers the pixel bound for a caller that holds many pictures;
    // an SVG's embedded pictures are bounded to its square.
    static std::optional<Image> read(const std::string& path, std::string* reason = nullptr, int largestSide = maxSide);
    static std::optional<Image> decodePng(const std::string& bytes, std::string* reason = nullptr, int largestSide = maxSide);
    // The first `rows` pixel rows of a PNG, the rest left undecoded: for a
    // caller that shows only a picture's top band. The whole picture when it has
    // no more rows or is interlaced (its rows arrive only with the last pass).
    static std::optional<Image> decodePngTop(const std::string& bytes, int rows, std::string* reason = nullptr);
    // The document is bounded first (platform/gfx/SvgBounds.h): one beyond the
    // bounds is refused with the bound it passes as the reason, and so is one
    // that fails to draw within the limits of platform/gfx/SvgRender.h.
    static std::optional<Image> decodeSvg(const std::string& bytes, std::string* reason = nullptr, int largestSide = maxSide);

    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }
    // The pixels behind the picture.
    int pixelWidth() const;
    int pixelHeight() const;

    // A copy whose every painted pixel takes `color`, keeping its coverage, at
    // `scale` pixels a point.
    Image tinted(const Color& color, double scale = 2) const;

    // Paints the image at its size with its top-left corner at the origin of the
    // current mapping, at `alpha`.
    void paint(cairo_t* cr, double alpha) const;

private:
    cairo_surface_t* levelFor(double coverage) const;

    std::shared_ptr<cairo_surface_t> pixels_;
    // Halved copies of the pixels, made when first drawn that small; shared by copies.
    std::shared_ptr<std::vector<std::shared_ptr<cairo_surface_t>>> levels_;
    Size size_;
};

} // namespace platform
