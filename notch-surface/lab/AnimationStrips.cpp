/*
 * Renders numbered picture strips of the surface's animations, one frame at a time.
 * animationStrips runs four strips in turn on one SnapshotRun, so each starts from the state the
 * one before left and first sends the config or view it needs. The swallow strip writes straight
 * into the surface's spring and view, and puts the view's animation mode and the run's frame
 * stepping back when done.
 */
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/SceneBuilders.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/lab/SwallowPhases.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FlippedView.h"
#include "notch-surface/wire/WorkingGlyph.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace notch {

namespace {

using platform::Json;

constexpr int swallowMode = 6;
constexpr int swallowFrames = 80;
constexpr int windDownFrames = 16;
constexpr double windDownFactor = 0.78;
constexpr int windDownWaves = 40;
constexpr int vocabularyRenders = 8;

// The format must take exactly one int; a name longer than 63 characters would be cut short.
std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

Json glyphConfig(WorkingGlyph glyph) { return {{"t", "config"}, {"tokens", {{"workingGlyph", rawValue(glyph)}}}}; }

// Every working glyph but the logo, frame by frame on its own clock.
void glyphStrips(SnapshotRun& run) {
    run.sendView("h1", "thinking", Json::object());
    for (WorkingGlyph glyph : allWorkingGlyphs) {
        if (glyph == WorkingGlyph::corvane) continue;
        run.send(glyphConfig(glyph));
        // The orb's files are plain "orb"; the other glyphs add their raw value.
        scenes::animFrames(run, glyph == WorkingGlyph::orb ? "orb" : "orb-" + std::string(rawValue(glyph)));
    }
}

// Puts one pose on the surface. A pose without a content alpha leaves the last alpha standing, and
// a bulge that is neither set nor clear leaves the last bulge, so frames must be posed in order.
void poseSwallowFrame(Surface& surface, const SwallowPose& pose) {
    auto& spring = SurfaceLabAccess::spring(surface);
    spring.target = pose.target;
    if (pose.contentAlpha) SurfaceLabAccess::content(surface).setAlphaValue(*pose.contentAlpha);
    if (pose.bulge == SwallowPose::Bulge::set) {
        spring.bulgeX = pose.bulgeX;
        spring.bulgeAmp = pose.bulgeAmp;
    } else if (pose.bulge == SwallowPose::Bulge::clear) {
        spring.bulgeX.reset();
        spring.bulgeAmp = 0;
    }
    // With cur already at the target the spring has no way left to travel, so the pushed shape is
    // the pose itself.
    spring.cur = spring.target;
    surface.pushShape();
}

// A reply drawn into the notch, the shape stepped by hand and pictured as it stands.
void swallowStrip(SnapshotRun& run) {
    // glyphStrips leaves its last glyph configured, so the orb is asked for again.
    run.send(glyphConfig(WorkingGlyph::orb));
    run.sendView("hs", "reply", {{"transcript", fixtures::pushAsk}, {"replyText", fixtures::draftOffer}});
    Surface& surface = run.surface();
    NotchView& view = SurfaceLabAccess::view(surface);
    auto& spring = SurfaceLabAccess::spring(surface);
    spring.target[2] += swallowLift;
    SurfaceLabAccess::snapshot(surface).layout.bar.height += swallowLift;
    spring.cur = spring.target;
    surface.pushShape();
    // A copy, taken before the loop: the poses overwrite spring.target, yet each needs the same
    // lifted start.
    const Surface::Shape lifted = spring.target;
    SurfaceLabAccess::content(surface).setAlphaValue(1);
    for (int i = 0; i < swallowFrames; ++i) {
        // Runs from 0 to 79/80 = 0.9875 and never reaches 1.
        const double t = static_cast<double>(i) / swallowFrames;
        view.animMode = swallowMode;
        run.frameStepping = true;
        view.animPhase = t;
        poseSwallowFrame(surface, swallowPose(t, lifted, SurfaceLabAccess::spring(surface).target));
        view.setNeedsDisplay(true);
        run.render(numbered("anim-swallow-%02d.png", i));
    }
    view.animMode = 0;
    view.animPhase = 0;
    run.frameStepping = false;
}

// The listening wave dying away: each frame scales what the last one left.
void windDownStrip(SnapshotRun& run) {
    run.sendView("hw", "listening", Json::object());
    run.feedWaves("hw", windDownWaves);
    NotchView& view = SurfaceLabAccess::view(run.surface());
    for (int k = 0; k < windDownFrames; ++k) {
        const double scale = std::pow(windDownFactor, k);
        // The factor shrinks with k and works on levels already scaled, so the fade speeds up: 1,
        // 0.78, 0.78^3 = 0.47, then 0.78^6 = 0.23 of the first level.
        for (double& level : view.waveLevels) level *= scale;
        view.setNeedsDisplay(true);
        run.render(numbered("anim-winddown-%02d.png", k));
    }
}

void vocabularyStrip(SnapshotRun& run) {
    const std::array<const char*, 4> lines = {"Working…", "Thinking…", "On it…", "Digging in…"};
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        run.send(
            {{"t", "config"},
             {"strings",
              {{"working", lines[static_cast<std::size_t>(i)]}, {"listening", "Listening"}, {"notifTitle", "Notifications"}}}});
        run.sendView(scenes::numberedTurn("hv", i), "thinking", Json::object());
        for (int j = 0; j < vocabularyRenders; ++j) run.render(numbered("anim-vocab-%02d.png", vocabularyRenders * i + j));
    }
}

} // namespace

void animationStrips(SnapshotRun& run) {
    glyphStrips(run);
    swallowStrip(run);
    windDownStrip(run);
    vocabularyStrip(run);
}

} // namespace notch
