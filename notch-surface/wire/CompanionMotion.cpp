#include "notch-surface/wire/CompanionMotion.h"

#include <cmath>
#include <optional>

namespace notch {

static std::optional<CompanionMotion::Curve> curveFrom(const platform::Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto k = value.find("k");
    auto c = value.find("c");
    if (k == value.end() || c == value.end() || !k->is_number() || !c->is_number()) return std::nullopt;
    double kv = k->get<double>(), cv = c->get<double>();
    if (!std::isfinite(kv) || !std::isfinite(cv)) return std::nullopt;
    if (!(kv > 0 && kv <= 10'000) || !(cv > 0 && cv <= 1'000)) return std::nullopt;
    return CompanionMotion::Curve{kv, cv};
}

CompanionMotion CompanionMotion::from(const platform::Json& dict, const CompanionMotion& base) {
    CompanionMotion result = base;
    if (!dict.is_object()) return result;
    auto read = [&](const char* name, Curve& curve) {
        if (auto it = dict.find(name); it != dict.end())
            if (auto parsed = curveFrom(*it)) curve = *parsed;
    };
    read("morph", result.morph);
    read("hover", result.hover);
    read("on", result.on);
    read("snap", result.snap);
    read("follow", result.follow);
    read("hide", result.hide);
    return result;
}

} // namespace notch
