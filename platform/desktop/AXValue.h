#pragma once

#include "platform/desktop/Element.h"
#include "platform/desktop/Geometry.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::desktop {

struct Range {
    long long location = 0;
    long long length = 0;
    bool operator==(const Range&) const = default;
};

// The value of one accessibility attribute. The kinds stay apart as the system keeps
// them: a boolean is not a number, a URL is not a string, a point is not a size.
class AXValue {
public:
    enum class Kind { string, number, boolean, url, point, size, rect, range, element, array };

    static AXValue string(std::string text) { return AXValue(Kind::string, std::move(text)); }
    static AXValue number(double value) { return AXValue(Kind::number, value); }
    static AXValue boolean(bool value) { return AXValue(Kind::boolean, value); }
    static AXValue url(std::string address) { return AXValue(Kind::url, std::move(address)); }
    static AXValue point(Point p) { return AXValue(Kind::point, p); }
    static AXValue size(Size s) { return AXValue(Kind::size, s); }
    static AXValue rect(Rect r) { return AXValue(Kind::rect, r); }
    static AXValue range(Range r) { return AXValue(Kind::range, r); }
    static AXValue element(Element e) { return AXValue(Kind::element, e); }
    static AXValue array(std::vector<AXValue> items) { return AXValue(Kind::array, std::move(items)); }
    static AXValue elements(const std::vector<Element>& items);

    Kind kind() const { return kind_; }

    // Each reader gives the payload only when the value is of that kind.
    const std::string* asString() const { return kind_ == Kind::string ? &std::get<std::string>(payload_) : nullptr; }
    const std::string* asUrl() const { return kind_ == Kind::url ? &std::get<std::string>(payload_) : nullptr; }
    std::optional<double> asNumber() const;
    std::optional<bool> asBoolean() const;
    std::optional<Point> asPoint() const;
    std::optional<Size> asSize() const;
    std::optional<Rect> asRect() const;
    std::optional<Range> asRange() const;
    std::optional<Element> asElement() const;
    const std::vector<AXValue>* asArray() const {
        return kind_ == Kind::array ? &std::get<std::vector<AXValue>>(payload_) : nullptr;
    }
    // The items when the value is a list whose every item is an element.
    std::optional<std::vector<Element>> asElementList() const;

    bool operator==(const AXValue& other) const { return kind_ == other.kind_ && payload_ == other.payload_; }

private:
    using Payload = std::variant<std::string, double, bool, Point, Size, Rect, Range, Element, std::vector<AXValue>>;
    AXValue(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    Payload payload_;
};

const char* kindName(AXValue::Kind kind);

} // namespace platform::desktop
