#include "hands-executor/ax/ElementAttributes.h"

#include <cmath>

namespace hands {

namespace {

constexpr const char* secureSubrole = "AXSecureTextField";
constexpr const char* labelSeparator = " \u00B7 ";

std::optional<std::string> stringAttribute(platform::desktop::Desktop& desktop, Element element, const std::string& name) {
    auto value = attribute(desktop, element, name);
    if (!value || !value->asString()) return std::nullopt;
    return *value->asString();
}

// Half-open: the left and top edges are inside, the right and bottom edges outside.
bool inside(const Point& p, const Rect& r) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

} // namespace

std::optional<AXValue> attribute(platform::desktop::Desktop& desktop, Element element, const std::string& name) {
    auto read = desktop.accessibility().copyAttribute(element, name);
    if (read.result != platform::desktop::AXError::success) return std::nullopt;
    return read.value;
}

std::optional<Element> axElement(const std::optional<AXValue>& value) {
    if (!value) return std::nullopt;
    return value->asElement();
}

std::optional<Rect> axBounds(platform::desktop::Desktop& desktop, Element element) {
    auto position = attribute(desktop, element, "AXPosition");
    if (!position) return std::nullopt;
    auto size = attribute(desktop, element, "AXSize");
    if (!size) return std::nullopt;
    auto p = position->asPoint();
    auto s = size->asSize();
    if (!p || !s) return std::nullopt;
    if (!std::isfinite(p->x) || !std::isfinite(p->y) || !(s->width > 0) || !(s->height > 0)) return std::nullopt;
    return Rect{p->x, p->y, s->width, s->height};
}

bool axSecure(platform::desktop::Desktop& desktop, Element element) {
    return stringAttribute(desktop, element, "AXSubrole") == secureSubrole;
}

std::string axLabel(platform::desktop::Desktop& desktop, Element element) {
    return axLabel(desktop, element, axSecure(desktop, element));
}

std::string axLabel(platform::desktop::Desktop& desktop, Element element, bool isSecure) {
    // A secure field's list leaves out its value, so a password never reaches a label.
    static const char* const plain[] = {"AXTitle", "AXDescription", "AXValue", "AXPlaceholderValue"};
    static const char* const secure[] = {"AXTitle", "AXDescription", "AXPlaceholderValue"};
    std::string label;
    auto add = [&](const char* name) {
        auto text = stringAttribute(desktop, element, name);
        if (!text || text->empty()) return;
        if (!label.empty()) label += labelSeparator;
        label += *text;
    };
    if (isSecure)
        for (const char* name : secure) add(name);
    else
        for (const char* name : plain) add(name);
    return label;
}

std::optional<AXScalar> axScalarValue(platform::desktop::Desktop& desktop, Element element) {
    return axScalarValue(desktop, element, axSecure(desktop, element));
}

std::optional<AXScalar> axScalarValue(platform::desktop::Desktop& desktop, Element element, bool secure) {
    if (secure) return std::nullopt;
    return AXScalar::of(attribute(desktop, element, "AXValue"));
}

std::optional<bool> axBoolean(platform::desktop::Desktop& desktop, Element element, const std::string& name) {
    auto value = attribute(desktop, element, name);
    if (!value) return std::nullopt;
    return value->asBoolean();
}

std::optional<Point> axActivationPoint(platform::desktop::Desktop& desktop, Element element, const Rect& bounds) {
    auto value = attribute(desktop, element, "AXActivationPoint");
    if (!value) return std::nullopt;
    auto point = value->asPoint();
    if (!point || !std::isfinite(point->x) || !std::isfinite(point->y)) return std::nullopt;
    Point found{point->x, point->y};
    if (!inside(found, bounds)) return std::nullopt;
    return found;
}

bool axEnabled(platform::desktop::Desktop& desktop, Element element) {
    return axBoolean(desktop, element, "AXEnabled").value_or(true);
}

} // namespace hands
