#pragma once

#include "platform/core/Json.h"
#include "platform/desktop/AXValue.h"

#include <optional>

#include <string>
#include <variant>

namespace hands {

// The scalar value of an element: text, a finite number or a boolean. The cases never
// compare equal to each other: the number 1 is not true, the text "1" is not 1.
class AXScalar {
public:
    static AXScalar string(std::string text) { return AXScalar(Payload(std::in_place_index<0>, std::move(text))); }
    static AXScalar number(double value) { return AXScalar(Payload(std::in_place_index<1>, value)); }
    static AXScalar boolean(bool value) { return AXScalar(Payload(std::in_place_index<2>, value)); }
    // An attribute value as a scalar: a boolean, a finite number or a string (also an
    // empty one); anything else, and no value, gives none.
    static std::optional<AXScalar> of(const std::optional<platform::desktop::AXValue>& value);

    bool isString() const { return payload_.index() == 0; }
    bool isNumber() const { return payload_.index() == 1; }
    bool isBoolean() const { return payload_.index() == 2; }
    const std::string& text() const { return std::get<0>(payload_); }
    double numberValue() const { return std::get<1>(payload_); }
    bool booleanValue() const { return std::get<2>(payload_); }

    // Texts are equal when they are canonically equivalent Unicode; numbers by
    // floating-point equality; booleans by value.
    bool operator==(const AXScalar& other) const;

    // The bare JSON string, number or boolean.
    platform::Json json() const;

private:
    using Payload = std::variant<std::string, double, bool>;
    explicit AXScalar(Payload payload) : payload_(std::move(payload)) {}

    Payload payload_;
};

} // namespace hands
