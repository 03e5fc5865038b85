#include "hands-executor/ax/AXScalar.h"

#include "platform/core/Text.h"

#include <cmath>

namespace hands {

namespace {

bool canonicallyEquivalent(const std::string& a, const std::string& b) {
    return a == b || platform::precomposed(a) == platform::precomposed(b);
}

} // namespace

std::optional<AXScalar> AXScalar::of(const std::optional<platform::desktop::AXValue>& value) {
    if (!value) return std::nullopt;
    // The boolean test comes first: the system's booleans are numbers too.
    if (auto flag = value->asBoolean()) return boolean(*flag);
    if (auto n = value->asNumber()) {
        if (!std::isfinite(*n)) return std::nullopt;
        return number(*n);
    }
    if (auto text = value->asString()) return string(*text);
    return std::nullopt;
}

bool AXScalar::operator==(const AXScalar& other) const {
    if (payload_.index() != other.payload_.index()) return false;
    if (isString()) return canonicallyEquivalent(text(), other.text());
    if (isNumber()) return numberValue() == other.numberValue();
    return booleanValue() == other.booleanValue();
}

platform::Json AXScalar::json() const {
    if (isString()) return text();
    if (isNumber()) return numberValue();
    return booleanValue();
}

} // namespace hands
