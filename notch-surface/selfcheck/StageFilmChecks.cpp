// The stage view that hosts the surface answers hits only through its
// subviews, and the film lab's hooks stay shut outside the snapshot lab.
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/selfcheck/SceneSurface.h"
#include "notch-surface/view/StageView.h"
#include "notch-surface/wire/LabKeys.h"

#include <memory>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

bool builtinsReadTheirName() {
    for (const auto& script : FilmLab::builtins()) {
        auto name = labKey(script, "_film");
        if (!name || !name->is_string()) return false;
    }
    return !FilmLab::builtins().empty();
}

bool builtinsHideTheirName() {
    return withLabKeysDisabled([] {
        for (const auto& script : FilmLab::builtins())
            if (labKey(script, "_film")) return false;
        return true;
    });
}

} // namespace

void stageChecks(Frame& frame) {
    StageView stage(Rect{0, 0, 100, 100});
    auto plain = std::make_shared<platform::View>(Rect{10, 10, 20, 20});
    stage.addSubview(plain);
    // Points as a window reports them, up from the stage's bottom edge; views here lay out from the top.
    auto fromBottom = [&](double x, double y) { return stage.hitTest({x, stage.frame().height - y}); };
    frame.check("stage.hit-passes-through-to-a-real-subview", fromBottom(15, 85) == plain.get());
    frame.check("stage.never-answers-for-itself", !fromBottom(80, 20) && !fromBottom(15, 15));
}

void filmGateChecks(Frame& frame) {
    SceneSurface scene;
    scene.show(SurfaceState::reply, {{"replyText", "hello"}, {"typeRow", true}});
    scene.surface().rollFilm(true);
    frame.check("film.the-run-loop-queue-cannot-open-outside-the-snapshot-lab",
                !scene.surface().clocks().filmTurnQueue && !scene.surface().hasNextRunLoopTurn());
    frame.check("film.the-script-key-is-dead-outside-the-lab-modes", builtinsReadTheirName() && builtinsHideTheirName());
}

void filmRowResolveChecks(Frame& frame) {
    const Surface::RideChannel before{21, -300, 0};
    const Surface::RideChannel after{18.501114834423262, -298.5135336143095, 0};
    const CompanionMotion::Curve curve{366, 24.7};
    const Rect a{0, 100, 300, 42};
    const Rect b{0, 102.49888516557674, 300, 39.50111483442326};
    const Rect c{0, 121, 300, 21};
    constexpr double gave = 2.4988851655767377;
    auto resolve = [&](const std::optional<Rect>& from, const std::optional<Rect>& to, double edge) {
        return FilmLab::rowResolve(from, to, edge, before, after, curve);
    };
    const double r = resolve(a, b, 0);
    // The snapping row, once under a resting ride (its edge still) and once
    // under the moving one: neither ride accounts for a 21-point jump.
    const Surface::RideChannel resting{0, 0, 0};
    const double still = FilmLab::rowResolve(a, c, 0, resting, resting, curve);
    const double moving = resolve(a, c, 21);
    frame.note("film.row-resolve", {{"gavePt", rounded(r, 3)},
                                    {"resolves", near(r, gave, 0.001)},
                                    {"stillEdge", rounded(still, 3)},
                                    {"movingEdge", rounded(moving, 3)},
                                    {"rideDrop", rounded(before.x - after.x, 3)}});
    bool holds = near(r, gave, 0.001);
    holds = holds && still == 0 && moving == 0;
    holds = holds && near(resolve(a, b, 0), gave, 0.001);
    holds = holds && resolve(a, c, 0) == 0;
    holds = holds && resolve(std::nullopt, a, 0) == 0;
    frame.check("film.a-resolving-row-is-no-hop-and-a-snapping-one-still-is", holds);
}

} // namespace notch::selfcheck
