/*
 * Builds the screens, payloads, layouts and the one live surface that the shape checks measure,
 * and answers a few yes-or-no questions about them. Most of the reply fixtures start from the same
 * short junction payload and change one thing, such as a long question or a queued message. The
 * named fixtures are laid out with lab keys disabled, while the list, collapse and other-screen
 * probes lay out directly under whatever keys are in force. The live surface is fed the same
 * geometry and reply as messages.
 */
#include "notch-surface/selfcheck/ShapeProbes.h"

#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/WithLabKeysDisabled.h"
#include "notch-surface/surface/Surface.h"

#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

// Half a point of tolerance, shared by the containment and the collapse tests.
constexpr double slack = 0.5;

// A control the layout does not have counts as contained, so callers need not know which ones a
// payload produces. A control that is present must be finite and have some width; its sides and
// bottom are then compared with the bar.
bool containedIn(const platform::Rect& bar, const std::optional<platform::Rect>& control) {
    if (!control) return true;
    const platform::Rect& r = *control;
    return r.isFinite() && r.width > 0 && r.minX() >= bar.minX() - slack && r.maxX() <= bar.maxX() + slack &&
           r.maxY() <= bar.maxY() + slack;
}

} // namespace

// The notch spans x 6 to 126, which leaves anything wider than it only 6 points to grow on the
// left.
Geometry edgeGeometry() {
    Geometry g;
    g.displayId = 1;
    g.notchX = 6;
    g.notchWidth = 120;
    g.notchHeight = 32;
    g.screen = {0, 0, 320, 500};
    g.isVirtual = false;
    return g;
}

// The notch spans x 663 to 848, so its centre at 755.5 is half a point left of the screen's centre
// at 756.
Geometry shapeGeometry() {
    Geometry g;
    g.displayId = 0;
    g.notchX = 663;
    g.notchWidth = 185;
    g.notchHeight = 32;
    g.screen = {0, 0, 1512, 982};
    g.isVirtual = false;
    return g;
}

platform::Json junctionReplyPayload(bool typeRow) {
    return {{"transcript", "when bo free?"}, {"replyText", "2pm."}, {"typeRow", typeRow}};
}

Layout layoutOn(const Frame& frame, const Geometry& geometry, SurfaceState state, const platform::Json& payload) {
    // The change is made on a copy, so the caller's frame keeps its geometry. The copy still
    // shares the tokens and counters.
    Frame on = frame;
    on.fixtureGeometry = geometry;
    return layoutFor(on, state, payload);
}

namespace {

// The fixture layouts are the normal run's: lab keys are off while they are made.
Layout fixtureLayout(const Frame& frame, SurfaceState state, const platform::Json& payload) {
    return withLabKeysDisabled([&] { return layoutFor(frame, state, payload); });
}

} // namespace

Layout junctionFixtureLayout(const Frame& frame, bool typeRow) {
    return fixtureLayout(frame, SurfaceState::reply, junctionReplyPayload(typeRow));
}

// Twelve repeats of a 36-character sentence make a question of 432 characters; the answer and the
// entry row stay as in the junction fixture, so only the question's length differs.
Layout longQuestionLayout(const Frame& frame) {
    const std::string once = "when is anna free tomorrow morning? ";
    std::string transcript;
    for (int i = 0; i < 12; ++i) transcript += once;
    platform::Json payload = junctionReplyPayload(true);
    payload["transcript"] = transcript;
    return fixtureLayout(frame, SurfaceState::reply, payload);
}

Layout countSliverLayout(const Frame& frame) { return fixtureLayout(frame, SurfaceState::notif, {{"count", 3}}); }
Layout hintRestLayout(const Frame& frame) { return fixtureLayout(frame, SurfaceState::hint, platform::Json::object()); }
Layout dormantRestLayout(const Frame& frame) { return fixtureLayout(frame, SurfaceState::dormant, platform::Json::object()); }

Layout queuedStackLayout(const Frame& frame) {
    platform::Json payload = junctionReplyPayload(true);
    payload["queued"] = platform::Json::array({{{"text", "and the one after"}}});
    return fixtureLayout(frame, SurfaceState::reply, payload);
}

// Compares the bar's left edge, width and height with the dormant bar, each of which must differ
// by less than half a point. A difference of exactly 0.5 already fails.
bool collapses(const Frame& frame, const platform::Rect& dormantBar, const platform::Json& payload) {
    const Layout layout = layoutFor(frame, SurfaceState::notif, payload);
    if (std::fabs(layout.bar.minX() - dormantBar.minX()) >= slack) return false;
    if (std::fabs(layout.bar.width - dormantBar.width) >= slack) return false;
    if (std::fabs(layout.bar.height - dormantBar.height) >= slack) return false;
    // Any control other than "notch" means the notification still shows something, even if the bar
    // has the dormant size.
    for (const auto& [key, rect] : layout.controls)
        if (key != "notch") return false;
    return true;
}

// Each item gets its own number and age ("0m", "1m" and so on), so no two are alike. With n at 0
// the payload still carries an empty "items" array.
Layout listLayout(const Frame& frame, int n) {
    platform::Json items = platform::Json::array();
    for (int i = 0; i < n; ++i)
        items.push_back({{"message", "Notification number " + std::to_string(i) +
                                         " — a full sentence in Vesk's own voice, long enough to want a second line."},
                         {"at", std::to_string(i) + "m"}});
    return layoutFor(frame, SurfaceState::notif, {{"items", items}});
}

bool thinkingContained(const Frame& frame, const Geometry& geometry, const platform::Json& payload) {
    const Layout layout = layoutOn(frame, geometry, SurfaceState::thinking, payload);
    return containedIn(layout.bar, layout.control("logo")) && containedIn(layout.bar, layout.control("thinkingText"));
}

// Must carry the same numbers as the shape geometry above, because layouts made from one are set
// beside surfaces fed the other. The "virtual" key is added only when true.
platform::Json shapeGeometryMessage(bool isVirtual) {
    platform::Json message = {{"t", "geometry"},   {"displayId", 0},
                              {"notchX", 663},     {"notchWidth", 185},
                              {"notchHeight", 32}, {"screen", {{"x", 0}, {"y", 0}, {"w", 1512}, {"h", 982}}}};
    if (isVirtual) message["virtual"] = true;
    return message;
}

// The geometry and the config go in before the view, so the reply arrives on the right screen and
// in the requested material. The caller owns the returned surface.
std::unique_ptr<Surface> shapeSurface(LiveFixtures& live, bool isVirtual, const std::string& material) {
    auto surface = live.machine.makeSurface();
    surface->handle(shapeGeometryMessage(isVirtual));
    surface->handle(
        {{"t", "config"}, {"tokens", {{"reducedMotion", true}, {"reducedTransparency", false}, {"material", material}}}});
    surface->handle(
        {{"t", "view"}, {"epoch", 1}, {"turnId", "j1"}, {"seq", 1}, {"state", "reply"}, {"payload", junctionReplyPayload(true)}});
    // The jump has to come before the push, so that the shape pushed is the settled one and not a
    // step on the way to it.
    surface->jumpToTarget();
    surface->pushShape();
    return surface;
}

} // namespace notch::selfcheck
