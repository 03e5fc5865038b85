// The "notif", "rest", "ruling" and "junction" checks that open the notch-shape
// run: an empty notification folds to the dormant footprint, the resting shape
// keeps to the cutout or its island, and an expanded panel meets a hardware
// cutout with two inverted corners of exactly the outer flare, on light
// materials only.
#include "notch-surface/layout/NotchShape.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ShapeProbes.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/DecimalText.h"
#include "notch-surface/wire/RectJson.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Point;
using platform::Rect;

// The sine and cosine of 45 degrees: a step of length d along a corner's diagonal moves d times
// this on each axis.
constexpr double diagonal = 0.70710678;

std::string tenth(double value) { return decimalText(round1(value)); }
// Comparing element counts shows whether corners were cut without comparing coordinates, since the
// checks below expect three extra elements for each corner.
std::size_t elements(const platform::Path& path) { return path.elements().size(); }

// A zero count, a false draft sliver and an empty payload must each fold to the dormant bar. The
// last two payloads guard the other side: real content must still produce its control.
void notifCollapseChecks(Frame& frame, const Rect& dormantBar) {
    frame.check("notif.count0-collapses", collapses(frame, dormantBar, {{"count", 0}}));
    frame.check("notif.draftSliverFalse-collapses", collapses(frame, dormantBar, {{"draftSliver", false}}));
    frame.check("notif.bare-collapses", collapses(frame, dormantBar, platform::Json::object()));
    frame.check("notif.count3-still-paints", layoutFor(frame, SurfaceState::notif, {{"count", 3}}).has("sliver"));
    frame.check("notif.urgent-still-paints",
                layoutFor(frame, SurfaceState::notif, {{"who", "x"}, {"message", "y"}}).has("notif"));
}

void restChecks(Frame& frame) {
    const Layout physical = dormantRestLayout(frame);
    // A missing cutout reads as an empty rectangle, which cannot enclose the bar, so the check
    // fails instead of dereferencing nothing.
    const Rect n = physical.control("notch").value_or(Rect{});
    frame.check("rest.physical-shape-stays-inside-the-cutout", physical.flareR == 0 && n.minX() < physical.bar.minX() &&
                                                                   n.maxX() > physical.bar.maxX() &&
                                                                   n.maxY() > physical.bar.maxY() && physical.bottomR >= 10);
    // Works on a copy, so the shared fixture geometry stays physical for the checks that follow.
    Geometry island = frame.fixtureGeometry;
    island.isVirtual = true;
    const Layout virt = layoutOn(frame, island, SurfaceState::dormant, platform::Json::object());
    frame.check("rest.virtual-island-keeps-its-goo", virt.flareR == 6 && virt.bar == virt.control("notch").value_or(Rect{}));
    // This is the one combination here that must hide the material; the calls after it change one
    // argument at a time, and each change must bring the material back.
    frame.check("rest.blur-hides-at-physical-rest", Surface::materialHiddenAtRest(SurfaceState::dormant, false, false, 0));
    frame.check("rest.blur-stays-on-the-virtual-island", !Surface::materialHiddenAtRest(SurfaceState::dormant, true, false, 0));
    frame.check("rest.blur-stays-while-the-drop-affordance-is-up",
                !Surface::materialHiddenAtRest(SurfaceState::dormant, false, true, 0));
    frame.check("rest.blur-stays-on-an-open-panel", !Surface::materialHiddenAtRest(SurfaceState::reply, false, false, 0) &&
                                                        !Surface::materialHiddenAtRest(SurfaceState::dormant, false, false, 1));
}

// Points of a 2-point grid over the bar and a margin around it.
void scan(const Rect& bar, const std::function<void(Point)>& visit) {
    // The margin reaches 12 points past either side and 4 above and below, so the grid also sees
    // fill that appears outside the bar.
    for (double x = bar.minX() - 12; x <= bar.maxX() + 12; x += 2)
        for (double y = -4; y <= bar.height + 4; y += 2) visit({x, y});
}

// One panel outlined twice from the same bar and radii: `plain` ignores the cutout and `cut` is
// given it, so differences between the two come from the junction corners.
struct Junction {
    Layout layout;
    NotchRadii shape;
    JunctionRadii radii;
    platform::Path plain;
    platform::Path cut;
};

Junction junctionFixture(const Frame& frame) {
    Junction j;
    j.layout = junctionFixtureLayout(frame, true);
    j.shape = notchShapeRadii(j.layout.bar, j.layout.flareR, j.layout.bottomR);
    // The corners are derived from the flare that notchShapeRadii settled on, not from the
    // layout's raw `flareR`, so the shape radii have to be worked out first.
    j.radii = notchJunctionRadii(j.layout.bar, j.shape.flare, j.layout.notch);
    j.plain = notchShapePath(j.layout.bar, j.layout.flareR, j.layout.bottomR);
    j.cut = notchShapePath(j.layout.bar, j.layout.flareR, j.layout.bottomR, std::nullopt, 0, j.layout.notch);
    return j;
}

// Checks the radii as numbers and then the drawn arc itself, by probing just short of it and just
// beyond it on the diagonal of each corner.
bool cornersAreInvertedFlare(const Junction& j) {
    const Rect& n = j.layout.notch;
    bool ok = near(j.radii.left, j.shape.flare) && near(j.radii.right, j.shape.flare) && near(j.shape.flare, 7);
    struct Corner {
        double r;
        Point centre;
        // The horizontal sign from the arc's centre toward the cutout: 1 on the left side, -1 on
        // the right.
        double towardX;
    };
    const Corner corners[] = {{j.radii.left, {n.minX() - j.radii.left, j.radii.left}, 1},
                              {j.radii.right, {n.maxX() + j.radii.right, j.radii.right}, -1}};
    for (const auto& c : corners) {
        // The cutout's top corner lies up and inwards of each centre.
        auto at = [&](double d) { return Point{c.centre.x + c.towardX * d * diagonal, c.centre.y - d * diagonal}; };
        // With a radius of 7 the left centre is 7 points left of the cutout and 7 down. The probe
        // at 6.65 lands about 2.3 points from the cutout's corner on both axes and must be filled;
        // the one at 7.35 lands about 1.8 away and must be empty.
        ok = ok && j.cut.contains(at(c.r - 0.35)) && !j.cut.contains(at(c.r + 0.35));
    }
    return ok;
}

void pathChecks(Frame& frame, const Junction& j) {
    const Rect& n = j.layout.notch;
    // Both probes sit close to a top corner of the cutout, 12 percent of the radius out and down.
    // For a radius of 7 that is 0.84 points, about 8.7 from the arc's centre and so beyond the
    // arc, where `plain` is filled and `cut` must not be.
    const Point p1{n.minX() - 0.12 * j.radii.left, 0.12 * j.radii.left};
    const Point p2{n.maxX() + 0.12 * j.radii.right, 0.12 * j.radii.right};
    frame.check("ruling.2026-09-14.the-panel-meets-the-cutout-with-inverted-corners",
                j.radii.left > 0 && j.radii.right > 0 && j.plain.contains(p1) && j.plain.contains(p2) && !j.cut.contains(p1) &&
                    !j.cut.contains(p2));
    frame.check("junction.the-inner-round-is-the-outer-flare-inverted", cornersAreInvertedFlare(j));

    std::vector<std::string> grown;
    bool onlyCorners = true;
    // Each box takes in one corner with a point to spare: for a radius of 7 the left one runs from
    // 8 points outside the cutout's edge to 1 inside it, and from 5 above the top to 8 below.
    const Rect boxA{n.minX() - j.radii.left - 1, -5, j.radii.left + 2, j.radii.left + 6};
    const Rect boxB{n.maxX() - 1, -5, j.radii.right + 2, j.radii.right + 6};
    auto inBox = [](const Rect& r, Point p) { return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY(); };
    // One pass answers two questions: whether the cut outline fills a point the plain one leaves
    // empty, and whether the two differ anywhere outside the corner boxes.
    scan(j.layout.bar, [&](Point p) {
        const bool inCut = j.cut.contains(p), inPlain = j.plain.contains(p);
        if (inCut && !inPlain) grown.push_back(tenth(p.x) + "," + tenth(p.y));
        if (inCut != inPlain && !inBox(boxA, p) && !inBox(boxB, p)) onlyCorners = false;
    });
    frame.check("junction.the-fill-only-ever-shrinks-so-nothing-paints-toward-the-black", grown.empty());
    // The bounds are compared exactly as well, because a small shift of an outer edge could slip
    // between points of the 2-point grid.
    frame.check("junction.everything-but-the-two-corners-is-what-it-was", onlyCorners && j.cut.bounds() == j.plain.bounds());
    frame.check("junction.the-cutout-stays-inside-the-shape", j.cut.contains({n.midX(), 1}) &&
                                                                  j.cut.contains({n.minX() + 1, n.maxY() - 1}) &&
                                                                  j.cut.contains({n.maxX() - 1, 1}));
}

void radiiChecks(Frame& frame, const Junction& j) {
    const Layout& J = j.layout;
    // Without a cutout both radii must be zero and the path must have as many elements as the
    // plain one.
    const JunctionRadii none = notchJunctionRadii(J.bar, j.shape.flare, std::nullopt);
    const auto noCutout = notchShapePath(J.bar, J.flareR, J.bottomR, std::nullopt, 0, std::nullopt);
    frame.check("junction.the-virtual-island-has-no-cutout-to-meet",
                none.left == 0 && none.right == 0 && elements(noCutout) == elements(j.plain));

    const Layout rest = dormantRestLayout(frame);
    const NotchRadii restShape = notchShapeRadii(rest.bar, rest.flareR, rest.bottomR);
    // At rest the bar lies within the cutout, so neither of its sides crosses a cutout edge and
    // there is nothing to round.
    const JunctionRadii restRadii = notchJunctionRadii(rest.bar, restShape.flare, rest.notch);
    frame.check("junction.rest-inside-the-cutout-keeps-its-shape",
                restRadii.left == 0 && restRadii.right == 0 &&
                    elements(notchShapePath(rest.bar, rest.flareR, rest.bottomR)) ==
                        elements(notchShapePath(rest.bar, rest.flareR, rest.bottomR, std::nullopt, 0, rest.notch)));

    const Layout sliver = countSliverLayout(frame);
    const NotchRadii sliverShape = notchShapeRadii(sliver.bar, sliver.flareR, sliver.bottomR);
    // The count sliver must round its right side only, and by its own smaller flare of 4.8, which
    // shows that the radius follows the shape and is not a fixed 7.
    const JunctionRadii sliverRadii = notchJunctionRadii(sliver.bar, sliverShape.flare, sliver.notch);
    frame.check("junction.a-flush-edge-has-no-corner-to-round", sliverRadii.left == 0 && sliverRadii.right > 0 &&
                                                                    near(sliverRadii.right, sliverShape.flare) &&
                                                                    near(sliverShape.flare, 4.8));

    // Covers both sides of zero: a flare of -3 must give zero and not a negative radius, while
    // 0.25 must still leave at least one corner rounded.
    bool zeroExactly = true;
    for (double flare : {-3.0, 0.0, 0.25, 3.0, 7.0}) {
        const JunctionRadii r = notchJunctionRadii(J.bar, flare, J.notch);
        const bool zero = r.left == 0 && r.right == 0;
        zeroExactly = zeroExactly && (zero == (flare <= 0));
    }
    frame.check("junction.the-round-is-zero-exactly-when-the-flare-is", zeroExactly);

    const Rect& n = J.notch;
    // The bar starts 3 points left of the cutout and ends 40 points right of it. With a flare of 7
    // the left corner has room for 3 only, while the right one gets its full 7.
    const JunctionRadii tight = notchJunctionRadii({n.minX() - 3, 0, n.width + 3 + 40, 60}, 7, n);
    frame.check("junction.the-round-never-exceeds-the-room-beside-the-cutout", near(tight.left, 3) && near(tight.right, 7));
}

void sideChecks(Frame& frame, const Junction& j) {
    const Rect& n = j.layout.notch;
    struct Side {
        const char* label;
        Rect bar;
        bool left;
        bool right;
    };
    // The first bar ends 40 points short of the cutout, the second lies 2 points within it on both
    // sides, and the third starts 20 points to its left and stops at its middle. Only the third
    // crosses an edge, the left one.
    const Side sides[] = {{"off-left", {n.minX() - 80, 0, 40, 60}, false, false},
                          {"inside", {n.minX() + 2, 0, n.width - 4, 30}, false, false},
                          {"halfway", {n.minX() - 20, 0, n.width * 0.5 + 20, 60}, true, false}};
    std::vector<std::string> offenders;
    for (const auto& side : sides) {
        const JunctionRadii r = notchJunctionRadii(side.bar, 7, n);
        const auto plain = notchShapePath(side.bar, 10, 16);
        const auto cut = notchShapePath(side.bar, 10, 16, std::nullopt, 0, n);
        // Each crossed side adds three elements, so "halfway" expects the plain count plus 3 and
        // the other two expect the plain count.
        const std::size_t expected = elements(plain) + 3 * ((side.left ? 1 : 0) + (side.right ? 1 : 0));
        if ((r.left > 0) != side.left || (r.right > 0) != side.right || elements(cut) != expected)
            offenders.push_back(std::string(side.label) + ":" + tenth(r.left) + "," + tenth(r.right) + "," +
                                std::to_string(elements(cut)));
        // Tested apart from the radii, so a case with the right corners can still be reported for
        // an outline whose extent changed.
        if (!(cut.bounds() == plain.bounds())) offenders.push_back(std::string(side.label) + ":bounds");
    }
    frame.check("junction.a-side-the-bar-does-not-cross-is-left-alone", offenders.empty());
}

// Slides one edge of the bar across the matching edge of the cutout while its other edge stays 60
// points beyond the far side, and follows how the radii change from step to step.
void continuityCheck(Frame& frame, const Junction& j) {
    const Rect& n = j.layout.notch;
    struct Sweep {
        const char* label;
        // Gives the bar for an offset in points; a negative offset puts the moving edge left of
        // the cutout edge it crosses.
        std::function<Rect(double)> bar;
    };
    const Sweep sweeps[] = {{"left-edge-crosses",
                             [&](double o) {
                                 return Rect{n.minX() + o, 0, n.width + 60 - o, 60};
                             }},
                            {"right-edge-crosses", [&](double o) {
                                 return Rect{n.minX() - 60, 0, n.width + 60 + o, 60};
                             }}};
    bool ok = true;
    for (const auto& sweep : sweeps) {
        double worst = 0;
        int flips = 0;
        std::optional<JunctionRadii> previous;
        for (int step = 0; step <= 240; ++step) {
            // The 241 steps run from -30 to 30, a quarter point apart.
            const double o = -30 + 0.25 * step;
            const JunctionRadii r = notchJunctionRadii(sweep.bar(o), 7, n);
            if (previous) {
                worst = std::max({worst, std::fabs(r.left - previous->left), std::fabs(r.right - previous->right)});
                if (((r.left > 0) || (r.right > 0)) != ((previous->left > 0) || (previous->right > 0))) ++flips;
            }
            previous = r;
        }
        frame.note("junction.continuity", {{"sweep", sweep.label}, {"worstStep", round1(worst)}, {"onOffFlips", flips}});
        // The room beside the cutout changes by 0.25 a step, so a radius that follows it can
        // change no faster; 0.26 leaves space for floating-point error. The test uses the
        // unrounded step, while the note shows it rounded to a tenth.
        ok = ok && flips < 2 && worst <= 0.26;
    }
    frame.check("junction.the-corner-grows-and-shrinks-but-never-blinks", ok);
}

// The outline the surface's present layout would have with no cutout passed in, used as the
// baseline for what the live view draws.
platform::Path barePath(const Surface& surface) {
    const Layout& layout = surface.snapshot().layout;
    return notchShapePath(layout.bar, layout.flareR, layout.bottomR);
}

void liveSurfaceChecks(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    const auto physical = shapeSurface(live, false, "pearl");
    const auto island = shapeSurface(live, true, "pearl");
    const auto& physOutline = physical->view().shapePath;
    const auto& virtOutline = island->view().shapePath;
    const auto physBare = barePath(*physical);
    const auto virtBare = barePath(*island);
    const Layout& pl = physical->snapshot().layout;
    frame.note("junction.live-surface", {{"physElements", elements(physOutline)},
                                         {"physBare", elements(physBare)},
                                         {"virtElements", elements(virtOutline)},
                                         {"virtBare", elements(virtBare)},
                                         {"physBar", rectJSON(pl.bar)},
                                         {"physNotch", rectJSON(pl.notch)}});
    const Point corner{pl.notch.minX() - 0.8, 0.8};
    // Two corners of three elements make the 6 expected on hardware; the virtual island must match
    // its bare outline. The corner point, 0.8 out from the cutout and 0.8 down, confirms that the
    // additions remove fill there and are not merely extra elements.
    frame.check("junction.the-live-surface-carries-the-corners-on-hardware-only",
                elements(physOutline) == elements(physBare) + 6 && elements(virtOutline) == elements(virtBare) &&
                    !physOutline.contains(corner) && physBare.contains(corner));

    // Pairs a material with whether it should carry the corners. The same flag is held against the
    // surface's light-surface token, so outline and token have to agree for each material.
    struct Register {
        const char* material;
        bool corners;
    };
    const Register registers[] = {{"pearl", true}, {"paper", true}, {"solid", false}, {"darkGlass", false}, {"clear", false}};
    std::vector<std::string> offenders;
    for (const auto& reg : registers) {
        // Every material gets a surface of its own, so no outline is left over from the one
        // before.
        const auto surface = shapeSurface(live, false, reg.material);
        const std::size_t outline = elements(surface->view().shapePath);
        const std::size_t bare = elements(barePath(*surface));
        if (outline != bare + (reg.corners ? 6 : 0))
            offenders.push_back(std::string(reg.material) + ":" + std::to_string(outline));
        if (surface->tokens().isLightSurface() != reg.corners) offenders.push_back(std::string(reg.material) + ":register");
    }
    frame.check("ruling.2026-09-14.the-inverted-junction-is-the-light-registers", offenders.empty());

    const Rect scope{10, 0, 20, 8};
    frame.check("junction.the-scope-predicate-answers-light-hardware-only",
                Surface::notchJunctionScope(false, true, scope) == std::optional<Rect>(scope));
}

} // namespace

// The dormant bar is measured first because the notification checks compare against it. One
// junction fixture then serves the path, radii, side and continuity checks, which take it as
// const; the live checks build their own surfaces.
void shapeRestAndJunctionChecks(Frame& frame) {
    const Rect dormantBar = dormantRestLayout(frame).bar;
    notifCollapseChecks(frame, dormantBar);
    restChecks(frame);
    const Junction j = junctionFixture(frame);
    frame.note("junction.radii", {{"flare", round1(j.shape.flare)},
                                  {"left", round1(j.radii.left)},
                                  {"right", round1(j.radii.right)},
                                  {"cutout", rectJSON(j.layout.notch)},
                                  {"bar", rectJSON(j.layout.bar)}});
    pathChecks(frame, j);
    radiiChecks(frame, j);
    sideChecks(frame, j);
    continuityCheck(frame, j);
    liveSurfaceChecks(frame);
}

} // namespace notch::selfcheck
