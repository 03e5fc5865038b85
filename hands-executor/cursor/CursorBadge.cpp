#include "hands-executor/cursor/VeskCursorTheme.h"
#include "platform/core/Process.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/text/TextLine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace hands::VeskCursorTheme {

namespace {

using platform::Color;
using platform::Rect;

CursorRgb blend(const CursorRgb& base, double share, const CursorRgb& fill) {
    CursorRgb out;
    for (std::size_t i = 0; i < 3; ++i) out[i] = std::round(share * base[i] + (1 - share) * fill[i]);
    return out;
}

platform::Path roundedPill(const Rect& rect, double radius) {
    platform::Path p;
    p.addRoundedRect(rect, radius);
    return p;
}

// Rings growing out from the pill, faintest outside, overlap into a soft shadow.
void shadowPass(platform::GraphicsContext& context, double w, const CursorRgb& rgb, double strength, double drop) {
    for (int v = 8; v >= 1; --v) {
        Rect ring{8.0 - v, 8 - 0.55 * v + drop, w + 2 * v, 28 + 1.1 * v};
        double radius = std::min({ring.width / 2, v + 14.0, ring.height / 2});
        double alpha = std::round(((8 - v) * 0.085 + 0.35) * strength) / 255;
        context.fill(roundedPill(ring, radius), color(rgb, alpha));
    }
}

} // namespace

std::optional<platform::DataFont> typeface(double size) {
    std::string executable = platform::ownExecutablePath();
    if (!executable.empty()) {
        std::error_code error;
        std::filesystem::path resolved = std::filesystem::canonical(executable, error);
        if (!error) {
            std::filesystem::path file = resolved.parent_path().parent_path() / "fonts" / "Inter.ttf";
            if (auto font = platform::DataFont::fromFile(file.string(), size)) return font;
        }
    }
    return platform::DataFont::system(size);
}

std::shared_ptr<platform::Layer> badge(const VeskCursorLook& look, double scale) {
    auto font = typeface(11.5);
    std::optional<platform::TextLine> line;
    Rect b;
    if (font) {
        line.emplace(*font, look.label, Color::white());
        b = line->imageBounds();
    }
    double w = std::min(188.0, std::max(55.0, std::ceil(b.width) + 20));
    auto layer = std::make_shared<platform::Layer>();
    layer->bounds = {0, 0, w + 16, 44};
    layer->contentsScale = scale;

    double pw = std::trunc((w + 16) * scale), ph = std::trunc(44 * scale);
    if (!(pw >= 1) || !(ph >= 1) || pw > 32767 || ph > 32767) return layer;
    auto bitmap = std::make_shared<platform::Bitmap>(int(pw), int(ph));
    {
        platform::GraphicsContext context(*bitmap, scale);
        shadowPass(context, w, {0, 0, 0}, 8, 2);
        shadowPass(context, w, look.fill, 10, 0);

        Rect pillRect{8, 8, w, 28};
        platform::Path pillPath = roundedPill(pillRect, std::min({w / 2, 14.0, 14.0}));
        auto gradient = platform::Gradient::make({color(blend({94, 151, 178}, 0.34, look.fill), 236.0 / 255),
                                                  color(blend({43, 92, 119}, 0.48, look.fill), 239.0 / 255),
                                                  color(blend({13, 27, 38}, 0.74, look.fill), 245.0 / 255)},
                                                 {0, 0.46, 1});
        if (gradient) {
            context.save();
            context.clip(pillPath);
            context.drawLinearGradient(*gradient, {pillRect.minX(), pillRect.minY()}, {pillRect.maxX(), pillRect.maxY()}, true);
            context.restore();
        }
        context.stroke(pillPath, color(blend({255, 255, 255}, 0.45, look.fill), 190.0 / 255), 1);

        if (line) {
            // The glyphs' ink centred in the pill, one point low, 10 points in from its left edge.
            platform::Point baseline{8 + 10 - b.minX(), 8 + (28 - b.height) / 2 + b.height + b.minY() + 1};
            line->draw(context, baseline);
        }
    }
    layer->contents = bitmap;
    return layer;
}

} // namespace hands::VeskCursorTheme
