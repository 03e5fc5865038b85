// The "notif" list rules (one 52-point two-line row per item, a viewport cut on
// row boundaries, a panel under its ceiling), what counts as an empty
// notification, the thinking island's containment, and how the working glyph
// token is read.
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ShapeProbes.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/WorkingGlyph.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

// Serves as the expected row height, as the unit for the document height and as the step on which
// a clipped viewport must end.
constexpr double rowPitch = 52;
const char* const workingLine = "Reading the Q3 planning thread and pulling out everything that changed since the board review";

// A missing control reads as height 0, so checks that depend on its presence have to ask for it
// separately.
double controlHeight(const Layout& layout, const std::string& key) {
    auto rect = layout.control(key);
    return rect ? rect->height : 0;
}

// Also true for a layout without any controls.
bool everyControlIsNotch(const Layout& layout) {
    return std::all_of(layout.controls.begin(), layout.controls.end(), [](const auto& c) { return c.first == "notch"; });
}

void listChecks(Frame& frame) {
    const Layout l0 = listLayout(frame, 0), l3 = listLayout(frame, 3), l12 = listLayout(frame, 12), l40 = listLayout(frame, 40);
    frame.check("notif.list.every-item-gets-a-row",
                l3.notifRows.size() == 3 && l12.notifRows.size() == 12 && l40.notifRows.size() == 40);
    // `all_of` accepts an empty list, so the rows are first required to exist. Heights are
    // compared exactly, as they are meant to be the constant itself.
    frame.check("notif.list.rows-are-two-lines-tall",
                !l12.notifRows.empty() &&
                    std::all_of(l12.notifRows.begin(), l12.notifRows.end(), [](const auto& r) { return r.height == rowPitch; }));
    bool stacked = true;
    for (std::size_t i = 1; i < l12.notifRows.size(); ++i)
        stacked = stacked && l12.notifRows[i - 1].maxY() <= l12.notifRows[i].minY() + 0.01;
    frame.check("notif.list.rows-stack-without-overlap", stacked);
    // Forty rows of 52 points make 2080, so no padding or gap may slip into the document height.
    frame.check("notif.list.document-is-as-tall-as-its-rows", std::fabs(l40.notifDocH - rowPitch * 40) <= 0.01);
    frame.check("notif.list.short-list-does-not-scroll", !l3.notifNeedsScroll);
    frame.check("notif.list.long-list-scrolls", l40.notifNeedsScroll);
    frame.check("notif.list.viewport-never-exceeds-the-document", controlHeight(l40, "notifScroll") <= l40.notifDocH + 0.01);
    // An overflowing viewport must be a multiple of 52: 520 leaves a remainder of 0 and passes,
    // 530 leaves 10 and fails. The tolerance works upwards only, since 519.99 leaves 51.99.
    for (int n : {12, 16, 20, 40, 80}) {
        const double h = controlHeight(n == 12 ? l12 : n == 40 ? l40 : listLayout(frame, n), "notifScroll");
        frame.check("notif.list.overflow-cuts-on-a-row-boundary." + std::to_string(n), std::fmod(h, rowPitch) < 0.01);
    }
    // Material and transparency are set here rather than taken from the frame, so the comparison
    // does not depend on the tokens of the run.
    Tokens solid;
    solid.material = NotchMaterial::solid;
    solid.reducedTransparency = false;
    // Even doubled, the alpha of this chrome colour must stay below the 0.3 of the white it is
    // compared with.
    frame.check("notif.list.the-clipped-edge-outranks-a-row-divider",
                2 * solid.chrome(0.1015).alpha < platform::Color::white().withAlpha(0.3).alpha);
    frame.check("notif.list.a-fitting-list-shows-whole-rows-only",
                l3.has("notifScroll") && std::fabs(controlHeight(l3, "notifScroll") - l3.notifDocH) <= 0.01);
    // The smallest of window height less 8, 600 and 62 percent of the 982 point screen, plus
    // 14.01. 982 * 0.62 = 608.84 is floored to 608, so in a tall window 600 wins and the ceiling
    // is 614.01. The plain 600.01 limit is then the tighter one; this ceiling takes over for
    // windows lower than 594.
    const double ceiling = std::min(std::min(l40.windowSize.height - 8, 600.0), std::floor(982 * 0.62)) + 14.01;
    frame.check("notif.list.panel-stays-inside-its-ceiling", l40.bar.height <= 600.01 && l40.bar.height <= ceiling);
    const auto clearAll = l40.control("clearAll");
    frame.check("notif.list.clear-all-stays-on-the-panel", clearAll && l40.bar.maxY() >= clearAll->maxY());
    frame.check("notif.list.forty-items-is-taller-than-three-but-not-unbounded",
                l3.bar.height < l40.bar.height && l40.bar.height <= 600);
    frame.check("notif.list.empty-still-collapses-to-dormant",
                !l0.has("notifScroll") && l0.notifRows.empty() && everyControlIsNotch(l0));
    // Rows are published through `notifRows`; an item key among the controls would list the same
    // row twice. `rfind` with position 0 tests for the prefix.
    frame.check("notif.list.rows-stay-out-of-controls", std::none_of(l40.controls.begin(), l40.controls.end(), [](const auto& c) {
                    return c.first.rfind("notifItem.", 0) == 0;
                }));
}

void emptyNotifChecks(Frame& frame) {
    struct Case {
        const char* name;
        platform::Json payload;
        bool empty;
    };
    // The first three payloads carry a zero, a false or nothing at all and count as empty. The
    // other three each hold one real signal, which alone must be enough to keep the notification.
    const Case cases[] = {
        {"notif.empty-behaviorally-dormant.count0", {{"count", 0}}, true},
        {"notif.empty-behaviorally-dormant.draftFalse", {{"draftSliver", false}}, true},
        {"notif.empty-behaviorally-dormant.bare", platform::Json::object(), true},
        {"notif.real-count-not-coerced", {{"count", 3}}, false},
        {"notif.real-draft-not-coerced", {{"draftSliver", true}}, false},
        {"notif.real-urgent-not-coerced", {{"who", "x"}, {"message", "y"}}, false},
    };
    for (const auto& c : cases) frame.check(c.name, Surface::isEmptyNotif(c.payload) == c.empty);
}

void thinkingChecks(Frame& frame) {
    const platform::Json none = platform::Json::object();
    const platform::Json withLine = {{"workingLine", workingLine}};
    frame.check("thinking.logo-present-on-centered-notch", layoutFor(frame, SurfaceState::thinking, none).has("logo"));
    frame.check("thinking.content-contained-normal", thinkingContained(frame, frame.fixtureGeometry, none));
    frame.check("thinking.content-contained-edge", thinkingContained(frame, edgeGeometry(), none));
    // An island widened by an earlier measurement would hide an overflow.
    LayoutEngine::workingIslandExt() = 0;
    frame.check("thinking.content-contained-edge-with-a-working-line", thinkingContained(frame, edgeGeometry(), withLine));
    frame.check("thinking.content-contained-normal-with-a-working-line",
                thinkingContained(frame, frame.fixtureGeometry, withLine));
    // The widening is shared state that outlives these layouts, so it is cleared again before
    // later checks lay anything out.
    LayoutEngine::workingIslandExt() = 0;
}

void glyphParsingChecks(Frame& frame) {
    bool parses = true;
    // A round trip through the raw value, run over the full list, so a glyph added there without a
    // matching parse fails here.
    for (WorkingGlyph glyph : allWorkingGlyphs)
        parses = parses && workingGlyphFrom(platform::Json(std::string(rawValue(glyph)))) == glyph;
    frame.check("workingGlyph.parses-all", parses);
    // Null, an unknown word and a number must each yield `corvane`, so a bad token cannot leave
    // the glyph undefined.
    frame.check("workingGlyph.fails-closed", workingGlyphFrom(platform::Json()) == WorkingGlyph::corvane &&
                                                 workingGlyphFrom(platform::Json("swirl")) == WorkingGlyph::corvane &&
                                                 workingGlyphFrom(platform::Json(7)) == WorkingGlyph::corvane);
    // `corvane` is the one glyph outside the orb family; the loop demands that each other one is
    // inside.
    bool family = !isOrb(WorkingGlyph::corvane);
    for (WorkingGlyph glyph : allWorkingGlyphs)
        if (glyph != WorkingGlyph::corvane) family = family && isOrb(glyph);
    frame.check("workingGlyph.orb-family", family);
}

} // namespace

void notifListAndThinkingChecks(Frame& frame) {
    listChecks(frame);
    emptyNotifChecks(frame);
    thinkingChecks(frame);
    glyphParsingChecks(frame);
}

// Speeds are asked of orbs only. The second part parses tokens on top of the defaults.
void workingGlyphTokenChecks(Frame& frame) {
    bool speeds = true;
    for (WorkingGlyph glyph : allWorkingGlyphs)
        if (isOrb(glyph)) speeds = speeds && orbSpeed(glyph) > 0;
    frame.check("workingGlyph.orb-speeds-positive", speeds);
    const Tokens defaults;
    // Here a `tokens` object exists but has no glyph key, which is a different path from no tokens
    // at all; the base value has to survive it.
    const Tokens accentOnly = Tokens::from({{"tokens", {{"colors", {{"accent", "#16a394"}}}}}}, defaults);
    const Tokens orb = Tokens::from({{"tokens", {{"workingGlyph", "orb"}}}}, defaults);
    frame.check("workingGlyph.absent-keeps-current", defaults.workingGlyph == WorkingGlyph::corvane &&
                                                         accentOnly.workingGlyph == WorkingGlyph::corvane &&
                                                         orb.workingGlyph == WorkingGlyph::orb);
}

} // namespace notch::selfcheck
