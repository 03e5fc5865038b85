// The pixel harness of the "pearl" family: four paint sites drawn to pixels on
// the pearl surface, on pearl and on solid, with their ink reaching further
// from the ground towards dark exactly on the light glass; then the flipped
// accessors those sites paint through.
#include "notch-surface/selfcheck/ColourProbes.h"
#include "notch-surface/selfcheck/InkProbes.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/MarkdownRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;

struct Probe {
    const char* name;
    const char* state;
    // The key of the control in the layout. Its rectangle is both where the ink is searched for
    // and the anchor of the ground sample.
    const char* control;
    Json payload;
    // Offset in points from the control's left edge to the ground sample. The values used are
    // negative, which puts the sample on the panel just outside the control, away from its ink.
    double probeDX;
    // How many level messages follow the view before the picture is taken; 0 sends none.
    int waves;
};

struct Row {
    const char* material;
    bool darkAppearance;
    // The expected verdict: true where the ink has to reach further towards dark than towards
    // light.
    bool darkInk;
};

// The sequence number is raised before use and shared through the reference, so the views and the
// wave messages sent between them form one rising series.
void sendView(Surface& s, int& seq, const std::string& turn, const std::string& state, const Json& payload) {
    s.handle({{"t", "view"}, {"epoch", 5}, {"turnId", turn}, {"seq", ++seq}, {"state", state}, {"payload", payload}});
}

platform::Size pointSize(const Surface& s) { return s.view().bounds().size(); }

// True when measured; the verdict goes to its own line either way.
bool measure(Frame& frame, Surface& s, const Probe& probe, const Row& row) {
    // The control's rectangle comes from the current layout and the picture is drawn right after
    // it, with no message handled in between, so the two describe the same view.
    const auto control = s.snapshot().layout.control(probe.control);
    const auto picture = drawnPicture(s);
    std::optional<double> ground;
    std::optional<std::pair<double, double>> ink;
    if (control && picture.isUsable()) {
        const auto g = pixelAt(picture, pointSize(s), {control->minX() + probe.probeDX, control->midY()});
        // A mostly transparent pixel is not accepted as ground, since it would not show the
        // panel's colour. The ground then stays empty and the probe counts as unmeasured.
        if (g && g->alpha > 0.3) ground = lum(g);
        ink = inkRange(picture, pointSize(s), *control);
    }
    if (!ground || !ink) {
        // An unmeasured probe fails under a name of its own, so a missing control or picture can
        // be told from ink of the wrong polarity.
        frame.check(std::string("pearl.") + probe.name + "-was-measurable-on-" + row.material, false);
        return false;
    }
    const double g = *ground;
    // Compares how far the ink reaches from the ground each way. With a ground of 0.9 and ink from
    // 0.2 to 0.95, the reach is 0.7 down and 0.05 up, so the ink is dark, as pearl expects. With a
    // ground of 0.05 and ink from 0.04 to 0.8 it is 0.01 against 0.75, so it is light, as solid
    // expects.
    frame.check(std::string("pearl.") + probe.name + "-ink-contrasts-the-" + row.material + "-panel",
                ((g - ink->first) > (ink->second - g)) == row.darkInk);
    return true;
}

} // namespace

void pearlPixelChecks(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    const Probe probes[] = {
        {"waveform", "listening", "wave", Json::object(), -6, 40},
        {"working-text", "thinking", "thinkingText", Json::object(), -6, 0},
        {"count-sliver", "notif", "sliver", {{"count", 3}}, -3, 0},
        {"draft-sliver", "notif", "sliver", {{"draftSliver", true}, {"count", 1}}, -3, 0},
    };
    const Row rows[] = {{"pearl", false, true}, {"solid", true, false}};
    int measured = 0;
    // The material is the outer loop, so appearance and tokens are set once and then serve all
    // four probes.
    for (const auto& row : rows) {
        SurfaceLabAccess::window(s).setAppearance(row.darkAppearance ? platform::Appearance::darkAqua
                                                                     : platform::Appearance::aqua);
        s.handle(
            {{"t", "config"}, {"tokens", {{"material", row.material}, {"reducedMotion", true}, {"reducedTransparency", false}}}});
        for (const auto& probe : probes) {
            // Both sliver probes give px-slivernotif, and the ids repeat on the second material.
            // The sequence number, which keeps rising, is what sets those messages apart.
            const std::string turn = std::string("px-") + probe.control + probe.state;
            sendView(s, live.pearlSeq, turn, probe.state, probe.payload);
            // The sine is first brought into 0 to 1 and then into 0.35 to 0.95, so the level
            // varies but never falls silent. The first message, at i = 0, carries 0.65.
            for (int i = 0; i < probe.waves; ++i)
                s.handle({{"t", "wave"},
                          {"epoch", 5},
                          {"turnId", turn},
                          {"seq", ++live.pearlSeq},
                          {"level", (std::sin(i / 2.4) * 0.5 + 0.5) * 0.6 + 0.35}});
            if (measure(frame, s, probe, row)) ++measured;
        }
    }
    // Four probes on two materials make 8; the number has to follow when either table changes.
    frame.check("pearl.every-paint-site-was-measured-on-both-materials", measured == 8);

    // One more view after the loop, still on solid, tests the harness itself. A blank picture
    // would have equal darkest and lightest values, and the strict comparison below refuses that.
    sendView(s, live.pearlSeq, "px-final", "thinking", Json::object());
    const auto text = s.snapshot().layout.control("thinkingText");
    const auto picture = drawnPicture(s);
    const auto range = text ? inkRange(picture, pointSize(s), *text) : std::nullopt;
    frame.check("pearl.the-pixel-harness-actually-rendered", range && range->first < range->second);
}

// Works on Tokens built by hand and needs no surface. The default-constructed Tokens stand in for
// the black panel in the comparisons.
void pearlAccessorChecks(Frame& frame) {
    Tokens pearl;
    pearl.material = NotchMaterial::pearl;
    pearl.reducedTransparency = false;
    frame.check("pearl.paint-sites-route-through-the-flipped-accessors",
                lum(pearl.serifInkColor()) < 0.3 && lum(pearl.inkColor()) < 0.3 && lum(pearl.mutedColor()) < 0.6 &&
                    lum(pearl.chrome(0.1)) < 0.5);
    // A fraction of 0 gives the muted colour and 1 gives the full ink, so both ends of the blend
    // are tested. The muted end has the looser limit of 0.6 against 0.3.
    frame.check("pearl.the-waveform-is-dark-at-both-ends", lum(pearl.mutedColor().blended(0, pearl.inkColor())) < 0.6 &&
                                                               lum(pearl.mutedColor().blended(1, pearl.inkColor())) < 0.3);
    const Tokens defaults;
    frame.check("pearl.the-drop-scrim-washes-toward-the-surface",
                lum(pearl.scrim(0.55)) > 0.9 && lum(defaults.scrim(0.55)) < 0.1);
    // The default chip has to equal black blended 8 percent towards white; 1e-9 allows for
    // rounding and nothing more.
    frame.check("pearl.the-copy-chip-is-a-light-pill-on-pearl-and-unchanged-on-black",
                lum(pearl.opaqueChip(0.08)) > 0.85 &&
                    std::fabs(lum(defaults.opaqueChip(0.08)) -
                              lum(platform::Color::black().blended(0.08, platform::Color::white()))) < 1e-9);
    // The backticks make one stretch of the text inline code, and that stretch is expected to come
    // back as a run with a background.
    const auto code = markdownAttributed("run `make deck` now", pearl, pearl.serifFont(15), pearl.serifInkColor(), true, true);
    std::optional<platform::Color> background;
    bool found = false;
    for (const auto& run : code.runs())
        if (run.attributes.background) {
            background = run.attributes.background;
            found = true;
        }
    // Requiring a run to be found keeps a renderer that dropped the highlight altogether from
    // passing on an empty colour.
    frame.check("pearl.the-inline-code-highlight-survives-the-light-panel", found && lum(background) < 0.5);
}

} // namespace notch::selfcheck
