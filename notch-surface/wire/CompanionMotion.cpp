/*
 * Reads the spring curves from JSON and measures how a curve moves. Parsing starts from a base set
 * and replaces only the curves that pass the range check. The measurements put a unit move at x =
 * -1, at rest, and advance it with springStep, so 0 is the target and a positive x is overshoot.
 */
#include "notch-surface/wire/CompanionMotion.h"

#include "notch-surface/wire/SpringStep.h"

#include <cmath>
#include <algorithm>
#include <optional>
#include <string>

namespace notch {

// A curve is taken whole or not at all: a valid k beside a bad c changes nothing.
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
    // The temporary string lives until the end of this statement, long enough for the lookup.
    for (Name name : allNames) read(std::string(rawValue(name)).c_str(), result.field(name));
    return result;
}

CompanionMotion::Curve& CompanionMotion::field(Name name) {
    switch (name) {
    case Name::morph: return morph;
    case Name::hover: return hover;
    case Name::on: return on;
    case Name::snap: return snap;
    case Name::follow: return follow;
    case Name::hide: return hide;
    }
    return morph;
}

CompanionMotion::Curve CompanionMotion::curve(Name name, bool reducedMotion) const {
    Curve named = field(name);
    // For morph, k = 380 gives c of about 38.99 in place of 36, which removes the overshoot.
    if (reducedMotion) named.c = 2 * std::sqrt(named.k);
    return named;
}

std::vector<double> CompanionMotion::samples(const Curve& curve, int n, double ms) {
    std::vector<double> values;
    if (n <= 0) return {0.0};
    values.reserve(static_cast<std::size_t>(n) + 1);
    // Both ends are included: the defaults n = 12 and ms = 600 give 13 values, 50 ms apart. Each
    // is computed from the start, so no step error builds up.
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n * ms / 1000;
        values.push_back(t <= 0 ? 0.0 : 1 + springStep({-1, 0}, t, curve).x);
    }
    return values;
}

namespace {

constexpr double stepSeconds = 1.0 / 120;
// 2400 steps at 120 Hz make the 20 seconds that both measurements cover.
constexpr int stepLimit = 2400;

} // namespace

double CompanionMotion::overshootPct(const Curve& curve) {
    SpringMotion state{-1, 0};
    double most = 0;
    for (int i = 0; i < stepLimit; ++i) {
        state = springStep(state, stepSeconds, curve);
        // Starting from 0, a curve that does not pass its target reports no overshoot.
        most = std::max(most, state.x);
    }
    return 100 * most;
}

int CompanionMotion::settleMs(const Curve& curve) {
    SpringMotion state{-1, 0};
    for (int i = 1; i <= stepLimit; ++i) {
        state = springStep(state, stepSeconds, curve);
        // Both tests are needed: speed is zero at the peak of an overshoot, and distance is zero
        // while crossing the target at speed.
        if (std::abs(state.v) < 0.02 && std::abs(state.x) < 0.002) return static_cast<int>(std::lround(i / 120.0 * 1000));
    }
    return 20'000;
}

std::string_view rawValue(CompanionMotion::Name name) {
    switch (name) {
    case CompanionMotion::Name::morph: return "morph";
    case CompanionMotion::Name::hover: return "hover";
    case CompanionMotion::Name::on: return "on";
    case CompanionMotion::Name::snap: return "snap";
    case CompanionMotion::Name::follow: return "follow";
    case CompanionMotion::Name::hide: return "hide";
    }
    return "morph";
}

std::optional<CompanionMotion::Name> companionMotionNameFromRaw(std::string_view raw) {
    for (CompanionMotion::Name name : CompanionMotion::allNames)
        if (rawValue(name) == raw) return name;
    return std::nullopt;
}

} // namespace notch
