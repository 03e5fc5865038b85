// A lab for the overlay pointer: one JSON request a line on standard input, one
// JSON answer line each; pictures go to the named files. With "--cursor=on" it also
// runs the whole overlay over the desktop VESK_DESKTOP describes, on a manual clock.
#include "hands-executor/cursor/VeskCursorMotion.h"
#include "hands-executor/cursor/VeskCursorTheme.h"
#include "platform/core/Json.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/LayerRendering.h"
#include "tests/hands-executor/cursor/OverlayLab.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using platform::Json;
using platform::Point;
using platform::Rect;
namespace motion = hands::VeskCursorMotion;
namespace theme = hands::VeskCursorTheme;

struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double number(const Json& request, const char* key) {
    auto it = request.find(key);
    if (it == request.end() || !it->is_number()) throw BadRequest(std::string("\"") + key + "\" must be a number");
    double value = it->get<double>();
    if (!std::isfinite(value)) throw BadRequest(std::string("\"") + key + "\" must be finite");
    return value;
}

std::vector<double> numbers(const Json& request, const char* key, std::size_t count) {
    auto it = request.find(key);
    if (it == request.end() || !it->is_array() || it->size() != count) {
        throw BadRequest(std::string("\"") + key + "\" must be a list of " + std::to_string(count) + " numbers");
    }
    std::vector<double> out;
    for (const auto& v : *it) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            throw BadRequest(std::string("\"") + key + "\" must hold finite numbers");
        }
        out.push_back(v.get<double>());
    }
    return out;
}

Point point(const Json& request, const char* key) {
    auto v = numbers(request, key, 2);
    return {v[0], v[1]};
}

Rect rect(const Json& request, const char* key) {
    auto v = numbers(request, key, 4);
    return {v[0], v[1], v[2], v[3]};
}

std::string text(const Json& request, const char* key) {
    auto it = request.find(key);
    if (it == request.end() || !it->is_string()) throw BadRequest(std::string("\"") + key + "\" must be a text");
    return it->get<std::string>();
}

double scaleOf(const Json& request) {
    double scale = number(request, "scale");
    if (!(scale > 0) || scale > 8) throw BadRequest("\"scale\" must lie in (0, 8]");
    return scale;
}

Json plan(const Json& request) {
    bool reduce = false;
    if (auto it = request.find("reduceMotion"); it != request.end()) {
        if (!it->is_boolean()) throw BadRequest("\"reduceMotion\" must be true or false");
        reduce = it->get<bool>();
    }
    auto trajectory =
        motion::plan(point(request, "from"), number(request, "heading"), point(request, "to"), rect(request, "box"), reduce);
    Json samples = Json::array();
    for (const auto& s : trajectory.samples) samples.push_back(Json::array({s.t, s.x, s.y, s.heading}));
    return {{"samples", samples}, {"arrival", trajectory.arrival}, {"release", trajectory.release()}};
}

Json seed(const Json& request) {
    std::optional<Rect> bounds;
    if (auto it = request.find("bounds"); it == request.end() || !it->is_null()) bounds = rect(request, "bounds");
    Point s = motion::seed(point(request, "target"), bounds);
    return {{"seed", Json::array({s.x, s.y})}};
}

Json track(const Json& request) {
    std::string name = text(request, "name");
    const hands::VeskCursorTrack* chosen = name == "clickPointerScale" ? &theme::clickPointerScale()
                                           : name == "clickScale"      ? &theme::clickScale()
                                           : name == "clickOpacity"    ? &theme::clickOpacity()
                                                                       : nullptr;
    if (!chosen) throw BadRequest("unknown track \"" + name + "\"");
    Json values = Json::array();
    for (double v : chosen->at(number(request, "frame"))) values.push_back(v);
    return {{"values", values}};
}

void writePng(const platform::Bitmap& bitmap, const std::string& file) {
    if (!bitmap.writePng(file)) throw BadRequest("cannot write " + file);
}

Json badge(const Json& request) {
    auto look = hands::VeskCursorLook::vesk();
    look.label = text(request, "label");
    std::string file = text(request, "file");
    auto layer = theme::badge(look, scaleOf(request));
    if (!layer->contents) throw BadRequest("the badge could not be drawn");
    writePng(*layer->contents, file);
    return {{"size", Json::array({layer->bounds.width, layer->bounds.height})}};
}

Json pointer(const Json& request) {
    std::string name = text(request, "action");
    if (name != "idle" && name != "click") throw BadRequest("unknown action \"" + name + "\"");
    auto action = name == "click" ? theme::Action::click : theme::Action::idle;
    double frame = number(request, "frame");
    double scale = scaleOf(request);
    std::string file = text(request, "file");

    std::shared_ptr<platform::Layer> arrow, cue;
    auto root = theme::artwork(hands::VeskCursorLook::vesk(), scale, arrow, cue);
    root->position = theme::hotspotInPanel;
    arrow->setAffineTransform(theme::pointerTransform(action, frame));
    if (auto state = theme::cueState(action, frame)) {
        cue->setAffineTransform(state->transform);
        cue->setOpacity(state->opacity);
        cue->hidden = false;
    }
    int side = int(std::ceil(theme::pointerCanvas * scale - 1e-9));
    platform::Bitmap bitmap(side, side);
    {
        platform::GraphicsContext context(bitmap, scale);
        platform::drawLayerTree(*root, context);
    }
    writePng(bitmap, file);
    return {{"size", Json::array({theme::pointerCanvas, theme::pointerCanvas})}};
}

Json answer(const std::string& line, hands::lab::OverlayLab* overlay) {
    auto request = platform::parseJsonLine(line);
    if (!request || !request->is_object()) throw BadRequest("not a JSON object");
    std::string op = text(*request, "op");
    if (overlay) {
        if (auto answered = overlay->answer(op, *request)) return *answered;
    }
    if (op == "plan") return plan(*request);
    if (op == "seed") return seed(*request);
    if (op == "track") return track(*request);
    if (op == "badge") return badge(*request);
    if (op == "pointer") return pointer(*request);
    throw BadRequest("unknown op \"" + op + "\"");
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<hands::lab::OverlayLab> overlay;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--cursor=on") overlay = std::make_unique<hands::lab::OverlayLab>();
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::optional<std::string> out;
        try {
            out = platform::writeJson(answer(line, overlay.get()));
            if (!out) out = platform::writeJson(Json{{"error", "the answer cannot be written"}});
        } catch (const std::exception& error) {
            out = platform::writeJson(Json{{"error", error.what()}});
            if (!out) out = R"({"error":"bad request"})";
        }
        std::cout << *out << '\n' << std::flush;
    }
    return 0;
}
