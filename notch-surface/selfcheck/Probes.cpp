/*
 * Turns layouts, view trees and spring steps into plain values a check can compare: booleans with
 * slack, text rounded to tenths of a point, and worst deviations. The layout helpers all end in
 * one engine call, so two layouts differ through geometry, state, payload, editing flag or tokens
 * and nothing else. The printers nest, rectangle text inside tree text inside surface text, so a
 * format change at the bottom changes every print above it. No state is kept between calls.
 */
#include "notch-surface/selfcheck/Probes.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/DecimalText.h"
#include "notch-surface/wire/RectJson.h"
#include "notch-surface/wire/V4.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace notch::selfcheck {

namespace {

constexpr double slack = 0.5;
// The canonical samples are this many seconds apart; 24 intervals of 0.0175 give the 0.42 s that
// `stepped` compares.
constexpr double sampleStep = 0.0175;

// A negative `by` grows the rectangle. The size is not clamped, so a narrow rectangle can come out
// with zero or negative width, which `rectsClear` tests for.
platform::Rect inset(const platform::Rect& r, double by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

std::string rectText(const platform::Rect& r) {
    return tenths(r.x) + "," + tenths(r.y) + "," + tenths(r.width) + "," + tenths(r.height);
}

std::string replyTextOf(const platform::Json& payload) {
    // A missing or non-string value becomes empty text, so a payload without a reply still gets a
    // layout.
    auto it = payload.find("replyText");
    return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Layout computed(const Geometry& geo, SurfaceState state, const platform::Json& payload, bool editing, const Tokens& tokens) {
    return LayoutEngine::compute(geo, state, payload, replyTextOf(payload), editing, tokens, std::nullopt, false);
}

} // namespace

std::string className(const platform::View& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence `std::free` as the deleter. If
    // demangling fails, the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool rectContained(const platform::Rect& outer, const platform::Rect& inner) {
    const platform::Rect in = inset(inner, slack);
    const platform::Rect out = inset(outer, -slack);
    // The two halves of slack add up: an inner right edge at 100.9 passes against an outer one at
    // 100 (100.4 <= 100.5), while 101.1 fails.
    return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width && in.y + in.height <= out.y + out.height;
}

bool rectsClear(const platform::Rect& a, const platform::Rect& b) {
    const platform::Rect p = inset(a, slack);
    const platform::Rect q = inset(b, slack);
    // A rectangle one point wide or less shrinks to nothing and counts as clear of any other,
    // wherever it lies.
    if (p.width <= 0 || p.height <= 0 || q.width <= 0 || q.height <= 0) return true;
    const bool apartX = p.x + p.width <= q.x || q.x + q.width <= p.x;
    const bool apartY = p.y + p.height <= q.y || q.y + q.height <= p.y;
    return apartX || apartY;
}

Layout layoutFor(const Frame& frame, SurfaceState state, const platform::Json& payload, bool editing) {
    return computed(frame.fixtureGeometry, state, payload, editing, *frame.tokens);
}

Layout layoutForNeo(const Frame& frame, const platform::Json& payload) {
    return computed(frame.fixtureGeometry, SurfaceState::reply, payload, false, frame.neoTokens);
}

Layout shortLayout(const Frame& frame, const platform::Json& payload, bool editing) {
    // A copy, so the frame's own fixture geometry stays as it was for later checks.
    Geometry geo = frame.fixtureGeometry;
    geo.notchX = 663;
    geo.notchWidth = 185;
    geo.screen = {0, 0, 1512, 420};
    return computed(geo, SurfaceState::reply, payload, editing, *frame.tokens);
}

std::string layoutFingerprint(const Layout& layout) {
    std::string text = "bar=" + tenths(layout.bar.x) + "," + tenths(layout.bar.width) + "," + tenths(layout.bar.height) +
                       "|flare=" + tenths(layout.flareR) + "|bottom=" + tenths(layout.bottomR) +
                       "|scroll=" + (layout.replyNeedsScroll ? "true" : "false") + "|";
    bool first = true;
    for (const auto& [key, rect] : layout.controls) { // a std::map: ascending key order
        if (!first) text += ";";
        first = false;
        text += key + ":" + rectText(rect);
    }
    return text;
}

std::string treePrint(const platform::View& view) {
    const platform::AffineTransform m = view.layer() ? view.layer()->affineTransform() : platform::AffineTransform{};
    std::string text = className(view) + ":" + rectText(view.frame());
    // Scales are rounded to hundredths and offsets to whole points, so a scale of 0.996 prints as
    // 100, the same as 1.
    text += "|m=" + std::to_string(std::lround(m.a * 100)) + "," + std::to_string(std::lround(m.d * 100)) + "," +
            std::to_string(std::lround(m.tx)) + "," + std::to_string(std::lround(m.ty));
    std::vector<std::string> children;
    for (const auto& child : view.subviews()) children.push_back(treePrint(*child));
    // Sorting the children's texts makes the print independent of subview order; a pure change of
    // stacking does not show in it.
    std::sort(children.begin(), children.end());
    text.push_back('{');
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (i) text.push_back(';');
        text.append(children[i]);
    }
    text.push_back('}');
    return text;
}

std::string geomPrint(Surface& surface) {
    const Layout& layout = surface.snapshot().layout;
    const platform::View& content = SurfaceLabAccess::content(surface);
    const auto& target = surface.spring().target;
    std::vector<std::string> parts{rectText(layout.bar)};
    for (const char* key : {"typeField", "replyBody", "draftCard", "notifScroll"}) {
        auto rect = layout.control(key);
        // The dash holds the place of an absent control, so the parts after it keep their
        // positions.
        parts.push_back(rect ? rectText(*rect) : std::string("-"));
    }
    parts.push_back(rectText(content.frame()));
    parts.push_back(tenths(target[1]) + "x" + tenths(target[2]));
    parts.push_back(treePrint(content));
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text.push_back('|');
        text.append(part);
    }
    return text;
}

double exactSpring(double t) {
    if (t <= 0) return 0;
    // Starts at 0 with no speed, overshoots to about 1.07 near 0.215 s (pi / springOmega) and
    // settles on 1.
    return 1 - std::exp(-springRate * t) * (std::cos(springOmega * t) + (springRate / springOmega) * std::sin(springOmega * t));
}

SpringFit stepped(const std::vector<double>& steps) {
    SpringFit fit;
    // `x` is the distance from the target, so the drawn value `1 + x` runs from 0 to 1.
    double x = -1, v = 0, t = 0;
    const auto& samples = V4::springSamples;
    for (double dt : steps) {
        if (dt > 0) { // the surface's own stepper, so the fit is the fit of what it draws
            const V4::SpringState next = V4::springStep(x, v, dt);
            x = next.x;
            v = next.v;
        }
        const double value = 1 + x;
        fit.peak = std::max(fit.peak, value);
        t += dt;
        fit.exactDeviation = std::max(fit.exactDeviation, std::fabs(value - exactSpring(t)));
        if (t <= 0.42) {
            // At t = 0.05 the quotient is 2.86, so i = 2 and f = 0.86 between samples 2 and 3. At
            // t = 0.42 the quotient can reach 24; the clamp keeps i at 23 with f = 1, so the read
            // stops at sample 24.
            const int i = std::clamp(static_cast<int>(t / sampleStep), 0, 23);
            const double f = std::clamp((t - sampleStep * i) / sampleStep, 0.0, 1.0);
            const double canon = samples[i] + f * (samples[i + 1] - samples[i]);
            fit.canonicalDeviation = std::max(fit.canonicalDeviation, std::fabs(value - canon));
        }
    }
    return fit;
}

} // namespace notch::selfcheck
