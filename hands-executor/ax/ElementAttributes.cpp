#include "hands-executor/ax/ElementAttributes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hands {

namespace {

constexpr const char* secureSubrole = "AXSecureTextField";
constexpr const char* labelSeparator = " \u00B7 ";

std::optional<std::string> stringAttribute(Reads reads, Element element, const std::string& name) {
    auto value = attribute(reads, element, name);
    if (!value || !value->asString()) return std::nullopt;
    return *value->asString();
}

// Half-open: the left and top edges are inside, the right and bottom edges outside.
bool inside(const Point& p, const Rect& r) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

} // namespace

std::int32_t Reads::send(Element element, const std::function<std::int32_t(platform::desktop::Accessibility&)>& message) const {
    if (!slices) {
        auto ax = desktop.accessibility();
        return message(ax);
    }
    // Never below a microsecond: a time-out of 0 would restore the system's long default.
    constexpr double shortest = 1e-6;
    const ReadSlices& cut = *slices;
    // Each message is a safe point too: a cancel never waits for the reads an element has left.
    cut.cancellation.check(cut.generation);
    platform::desktop::Accessibility ax(desktop, {readSlice, [&cut] { return cut.cancellation.current() == cut.generation; }});
    double timeout = std::clamp(cut.total, shortest, static_cast<double>(std::numeric_limits<float>::max()));
    ax.setMessagingTimeout(element, static_cast<float>(timeout));
    std::int32_t result = message(ax);
    if (result == platform::desktop::AXError::cannotComplete) cut.cancellation.check(cut.generation);
    return result;
}

std::optional<AXValue> attribute(Reads reads, Element element, const std::string& name) {
    platform::desktop::AXRead read;
    reads.send(element, [&](platform::desktop::Accessibility& ax) {
        read = ax.copyAttribute(element, name);
        return read.result;
    });
    if (read.result != platform::desktop::AXError::success) return std::nullopt;
    return read.value;
}

std::vector<std::string> axActionNames(Reads reads, Element element) {
    std::vector<std::string> names;
    std::int32_t result = reads.send(element, [&](platform::desktop::Accessibility& ax) {
        auto [code, found] = ax.actionNames(element);
        names = std::move(found);
        return code;
    });
    if (result != platform::desktop::AXError::success) return {};
    return names;
}

std::optional<Element> axElement(const std::optional<AXValue>& value) {
    if (!value) return std::nullopt;
    return value->asElement();
}

std::optional<Rect> axBounds(Reads reads, Element element) {
    auto position = attribute(reads, element, "AXPosition");
    if (!position) return std::nullopt;
    auto size = attribute(reads, element, "AXSize");
    if (!size) return std::nullopt;
    auto p = position->asPoint();
    auto s = size->asSize();
    if (!p || !s) return std::nullopt;
    if (!std::isfinite(p->x) || !std::isfinite(p->y) || !(s->width > 0) || !(s->height > 0)) return std::nullopt;
    return Rect{p->x, p->y, s->width, s->height};
}

bool axSecure(Reads reads, Element element) { return stringAttribute(reads, element, "AXSubrole") == secureSubrole; }

std::string axLabel(Reads reads, Element element) { return axLabel(reads, element, axSecure(reads, element)); }

std::string axLabel(Reads reads, Element element, bool isSecure) {
    // A secure field's list leaves out its value, so a password never reaches a label.
    static const char* const plain[] = {"AXTitle", "AXDescription", "AXValue", "AXPlaceholderValue"};
    static const char* const secure[] = {"AXTitle", "AXDescription", "AXPlaceholderValue"};
    std::string label;
    auto add = [&](const char* name) {
        auto text = stringAttribute(reads, element, name);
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

std::optional<AXScalar> axScalarValue(Reads reads, Element element) {
    return axScalarValue(reads, element, axSecure(reads, element));
}

std::optional<AXScalar> axScalarValue(Reads reads, Element element, bool secure) {
    if (secure) return std::nullopt;
    return AXScalar::of(attribute(reads, element, "AXValue"));
}

std::optional<bool> axBoolean(Reads reads, Element element, const std::string& name) {
    auto value = attribute(reads, element, name);
    if (!value) return std::nullopt;
    return value->asBoolean();
}

std::optional<Point> axActivationPoint(Reads reads, Element element, const Rect& bounds) {
    auto value = attribute(reads, element, "AXActivationPoint");
    if (!value) return std::nullopt;
    auto point = value->asPoint();
    if (!point || !std::isfinite(point->x) || !std::isfinite(point->y)) return std::nullopt;
    Point found{point->x, point->y};
    if (!inside(found, bounds)) return std::nullopt;
    return found;
}

bool axEnabled(Reads reads, Element element) { return axBoolean(reads, element, "AXEnabled").value_or(true); }

} // namespace hands
