// The "ride" and "morph" checks of the second transition block: reduced motion
// jumps with no ride, an arrival that is never uncovered still lands, and an
// open thread or a notification list still blanks a change of height.
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"

#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;


bool reducedMotionJumps(Frame& frame, int& seq) {
    auto surface = rideSurface(frame, true);
    push(*surface, seq, "rm", streamingPayload());
    push(*surface, seq, "rm", queuedStreamingPayload());
    bool atRest = true;
    for (const auto& pinned : surface->rides().pinnedRest) atRest = atRest && pinned.view->frame().minY() == pinned.restY;
    return surface->rides().rides.empty() && surface->rides().arrivals.empty() && !surface->springLive() && atRest;
}

bool heldArrivalLands(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    push(*surface, seq, "hd", queuedStreamingPayload());
    surface->jumpToTarget();
    auto& spring = SurfaceLabAccess::spring(*surface);
    spring.cur[2] = 10;
    spring.target[2] = 10;
    SurfaceLabAccess::rides(*surface).arrivals["queued0"] = -1;
    surface->startSpring();
    const bool covered = !surface->arrivalUncovered("queued0");
    surface->settleSpring(600);
    const bool landed = !surface->springLive() && surface->rides().arrivals.empty();
    surface->jumpToTarget();
    return covered && landed;
}

void heightChangeBlanks(Frame& frame, int& seq) {
    Json thread = streamingPayload();
    thread["scrolled"] = true;
    thread["history"] = Json::array({{{"who", "user"}, {"text", "pay the Acme invoice now"}},
                                     {{"who", "vesk"}, {"text", "Paid. It clears Thursday."}}});
    auto open = rideSurface(frame);
    push(*open, seq, "th", thread);
    open->jumpToTarget();
    const bool threadOpen =
        SurfaceLabAccess::reader(*open).threadScroll && !Surface::pinnedTop(open->snapshot().layout.controls);
    const double threadH0 = open->spring().target[2];
    Json taller = thread;
    taller["queued"] = queuedStreamingPayload().at("queued");
    push(*open, seq, "th", taller);
    const double threadGrewPt = open->spring().target[2] - threadH0;
    const bool threadBlanked = blanked(*open);
    open->jumpToTarget();

    auto list = rideSurface(frame);
    push(*list, seq, "nl", notifRows(2), "notif");
    list->jumpToTarget();
    const auto before = list->spring().target;
    push(*list, seq, "nl", notifRows(4), "notif");
    const auto after = list->spring().target;
    const double listGrewPt = after[2] - before[2];
    const bool listHeightOnly = std::fabs(after[0] - before[0]) < 0.5 && std::fabs(after[1] - before[1]) < 0.5;
    const bool listBlanked = blanked(*list);
    list->jumpToTarget();

    frame.note("morph.no-ride-no-keep", {{"threadGrewPt", rounded(threadGrewPt, 1)},
                                         {"listGrewPt", rounded(listGrewPt, 1)},
                                         {"threadOpen", threadOpen},
                                         {"listHeightOnly", listHeightOnly}});
    frame.check("morph.an-open-thread-still-blanks-a-height-change", threadGrewPt > 8 && threadOpen && threadBlanked);
    frame.check("morph.a-notification-list-still-blanks-a-height-change", listGrewPt > 8 && listHeightOnly && listBlanked);
}

} // namespace

void morphRideLateChecks(Frame& frame) {
    int seq = 910000;
    frame.check("ride.reduced-motion-jumps-with-no-ride", reducedMotionJumps(frame, seq));
    frame.check("ride.an-arrival-that-is-never-uncovered-still-lands", heldArrivalLands(frame, seq));
    heightChangeBlanks(frame, seq);
}

} // namespace notch::selfcheck
