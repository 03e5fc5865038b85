#include "hands-executor/cursor/VeskCursorTheme.h"
#include "platform/ui/ShapeLayer.h"

namespace hands::VeskCursorTheme {

namespace {

using platform::Color;
using platform::Layer;
using platform::ShapeLayer;

std::shared_ptr<ShapeLayer> strokeLayer(const platform::Path& path, const Color& color, double width, double scale) {
    auto layer = std::make_shared<ShapeLayer>();
    layer->path = path;
    layer->fillColor.reset();
    layer->strokeColor = color;
    layer->lineWidth = width;
    layer->lineCap = platform::LineCap::round;
    layer->lineJoin = platform::LineJoin::round;
    layer->contentsScale = scale;
    return layer;
}

platform::Path linesPath() {
    platform::Path lines;
    for (const auto& [from, to] : clickLines()) {
        platform::Path one = path({{from, {0, 0}, {0, 0}}, {to, {0, 0}, {0, 0}}}, false);
        for (const auto& e : one.elements()) {
            if (e.kind == platform::Path::Kind::move)
                lines.moveTo(e.points[0]);
            else
                lines.lineTo(e.points[0]);
        }
    }
    return lines;
}

} // namespace

std::shared_ptr<Layer> artwork(const VeskCursorLook& look, double scale, std::shared_ptr<Layer>& pointer,
                               std::shared_ptr<Layer>& click) {
    auto root = std::make_shared<Layer>();
    platform::Path arrow = path(pointerPath(), true);

    auto group = std::make_shared<Layer>();
    for (const Stroke& glow : pointerGlow()) {
        group->addSublayer(strokeLayer(arrow, color(look.fill, glow.opacity), glow.width * unit, scale));
    }
    auto body = std::make_shared<ShapeLayer>();
    body->path = arrow;
    body->fillColor = color(look.fill, 1);
    body->contentsScale = scale;
    group->addSublayer(body);
    group->addSublayer(strokeLayer(arrow, Color::white(), 5 * unit, scale));
    pointer = group;
    root->addSublayer(group);

    auto cue = std::make_shared<Layer>();
    platform::Path lines = linesPath();
    for (const Stroke& glow : cueGlow()) {
        cue->addSublayer(strokeLayer(lines, color(look.fill, glow.opacity), (glow.width + 4) * unit, scale));
    }
    cue->addSublayer(strokeLayer(lines, Color::white(), 5.5 * unit, scale));
    cue->addSublayer(strokeLayer(lines, color(look.fill, 1), 3 * unit, scale));
    cue->hidden = true;
    click = cue;
    root->addSublayer(cue);
    return root;
}

} // namespace hands::VeskCursorTheme
