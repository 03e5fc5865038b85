/*
 * Turns attribute values back into plain C++ types after checking the kind tag, and packs lists of
 * elements into arrays and back. The tag decides, not the variant: text and URLs share one
 * std::string alternative, so the payload alone could not tell them apart. The makers in the
 * header pair tag with payload, which keeps the std::get calls here from throwing.
 */
#include "platform/desktop/AXValue.h"

namespace platform::desktop {

AXValue AXValue::elements(const std::vector<Element>& items) {
    std::vector<AXValue> values;
    values.reserve(items.size());
    for (const auto& item : items) values.push_back(element(item));
    return array(std::move(values));
}

std::optional<double> AXValue::asNumber() const {
    if (kind_ != Kind::number) return std::nullopt;
    return std::get<double>(payload_);
}

std::optional<bool> AXValue::asBoolean() const {
    if (kind_ != Kind::boolean) return std::nullopt;
    return std::get<bool>(payload_);
}

std::optional<Point> AXValue::asPoint() const {
    if (kind_ != Kind::point) return std::nullopt;
    return std::get<Point>(payload_);
}

std::optional<Size> AXValue::asSize() const {
    if (kind_ != Kind::size) return std::nullopt;
    return std::get<Size>(payload_);
}

std::optional<Rect> AXValue::asRect() const {
    if (kind_ != Kind::rect) return std::nullopt;
    return std::get<Rect>(payload_);
}

std::optional<Range> AXValue::asRange() const {
    if (kind_ != Kind::range) return std::nullopt;
    return std::get<Range>(payload_);
}

std::optional<Element> AXValue::asElement() const {
    if (kind_ != Kind::element) return std::nullopt;
    return std::get<Element>(payload_);
}

// An empty array gives an empty list, while a single item of another kind gives none for the whole
// list, so a caller does not take a partial list for a complete one.
std::optional<std::vector<Element>> AXValue::asElementList() const {
    const auto* items = asArray();
    if (!items) return std::nullopt;
    std::vector<Element> out;
    out.reserve(items->size());
    for (const auto& item : *items) {
        auto element = item.asElement();
        if (!element) return std::nullopt;
        out.push_back(*element);
    }
    return out;
}

const char* kindName(AXValue::Kind kind) {
    switch (kind) {
    case AXValue::Kind::string: return "string";
    case AXValue::Kind::number: return "number";
    case AXValue::Kind::boolean: return "boolean";
    case AXValue::Kind::url: return "url";
    case AXValue::Kind::point: return "point";
    case AXValue::Kind::size: return "size";
    case AXValue::Kind::rect: return "rect";
    case AXValue::Kind::range: return "range";
    case AXValue::Kind::element: return "element";
    case AXValue::Kind::array: return "array";
    }
    // Reached only by a number cast to Kind that matches no enumerator.
    return "unknown";
}

} // namespace platform::desktop
