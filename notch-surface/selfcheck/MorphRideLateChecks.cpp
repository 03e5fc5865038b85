// The "ride" and "morph" checks of the second transition block: reduced motion
// jumps with no ride, an arrival that is never uncovered still lands, and an
// open thread or a notification list still blanks a change of height.
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "platform/ui/ScrollView.h"
#include "notch-surface/view/NotchView.h"

#include <cmath>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;

// Pushes two payloads on a surface made with the reduced-motion flag and takes no step or jump
// after either. No rides or arrivals, an idle spring and pinned views exactly at their rest y must
// therefore hold at once, not after settling.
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
    // Current and target height are both set to 10, so the surface has nowhere to grow and the
    // queued row stays covered. The arrival is then put back by hand, because the jump above has
    // already settled the surface.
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

// One way for an editor to arrive: start lays out no editor, target brings it in, key names its
// arrival entry, and draft tells which of the two editors to look up.
struct EditorCase {
    std::string label;
    std::string key;
    bool draft;
    Json start;
    Json target;
};

std::vector<EditorCase> editorCases() {
    Json noRow = streamingPayload();
    noRow["typeRow"] = false;
    const Json ask = {{"transcript", "reply to dana about thursday"},
                      {"replyText", "Here is a reply you can send as it is, or change first."}};
    Json drafted = ask;
    drafted["draft"] = {{"editable", true},
                        {"revision", 1},
                        {"to", "Dana Whitfield"},
                        {"subject", "Thursday"},
                        {"body", "Thursday at 3pm works for me."}};
    return {{"compose-row", "typeField", false, noRow, streamingPayload()}, {"draft-editor", "editField", true, ask, drafted}};
}

// The editor's scroll view: the compose row's, or the draft editor's.
platform::View* editorView(Surface& surface, bool draft) {
    // The checks read alpha from the scroll view around the editor, not from the text view. The
    // result is null while the editor does not exist, so callers test it or go through alphaOf.
    platform::View* editor = draft ? SurfaceLabAccess::editors(surface).editField.get() : surface.composeView();
    return editor ? editor->enclosingScrollView() : nullptr;
}

// A missing view gives -1. That is also below 0.001, so a test for blankness must check separately
// that the view exists, and two missing views would compare as equal.
double alphaOf(const platform::View* view) { return view ? view->alphaValue() : -1; }

// Pushes the same target again while an editor is still arriving and checks that it ends at its
// own alpha, not at the partial one it had at that moment. Two editors, two moments and two
// endings give eight cases, each on a new surface.
void rebuildMidArrival(Frame& frame, int& seq) {
    for (const auto& c : editorCases()) {
        auto fresh = rideSurface(frame);
        push(*fresh, seq, "fresh", c.target);
        fresh->jumpToTarget();
        const double own = alphaOf(editorView(*fresh, c.draft));
        // Recorded apart from own, since a missing editor would read -1 here and after landing,
        // and the two would agree.
        const bool ownMeasured = editorView(*fresh, c.draft) != nullptr;
        // Declared as std::string so that the comparisons of mode and ending below go by content;
        // with plain character pointers they would compare addresses.
        for (const std::string mode : {"while-it-waits", "mid-fade"})
            for (const std::string ending : {"settled", "jumped"}) {
                auto surface = rideSurface(frame);
                push(*surface, seq, "ar", c.start);
                surface->jumpToTarget();
                push(*surface, seq, "ar", c.target);
                platform::View* editor = editorView(*surface, c.draft);
                const bool a = editor && surface->rides().arrivals.count(c.key) && editor->alphaValue() < 0.001;
                int frames = 0;
                if (mode == "while-it-waits") {
                    // The compose row is pushed again after three steps, 25 ms, and the draft
                    // editor after none; in both cases the editor must still be blank.
                    for (; !c.draft && frames < 3; ++frames) surface->stepSpring(1.0 / 120);
                } else {
                    // Steps until the alpha is partway, giving up after 240 steps, 2 seconds. A
                    // fade that is never caught leaves an alpha outside the range, and b below
                    // then fails the case.
                    while (frames < 240) {
                        const double alpha = alphaOf(editorView(*surface, c.draft));
                        if (alpha >= 0.001 && alpha <= 0.999) break;
                        surface->stepSpring(1.0 / 120);
                        ++frames;
                    }
                }
                const double alphaAtRepush = alphaOf(editorView(*surface, c.draft));
                const bool arriving = surface->rides().arrivals.count(c.key) > 0;
                const bool b = arriving && (mode == "while-it-waits" ? alphaAtRepush < 0.001
                                                                     : alphaAtRepush > 0.001 && alphaAtRepush < 0.999);
                push(*surface, seq, "ar", c.target);
                // The rebuild must keep the very same view. Addresses are compared first, so
                // inContent is reached only with a pointer that is still the current editor.
                const bool cc = editor && editorView(*surface, c.draft) == editor && inContent(*surface, editor);
                if (ending == "settled")
                    surface->settleSpring(600);
                else
                    surface->jumpToTarget();
                const double landed = alphaOf(editorView(*surface, c.draft));
                // One more push and settle, because a partial alpha remembered from the rebuild
                // could still be written back after a correct landing.
                push(*surface, seq, "ar", c.target);
                surface->settleSpring(600);
                const double later = alphaOf(editorView(*surface, c.draft));
                const std::string label = c.label + "." + mode + "." + ending;
                frame.note("ride.rebuild-mid-arrival", {{"case", label},
                                                        {"frames", frames},
                                                        {"alphaAtRepush", alphaAtRepush},
                                                        {"landed", landed},
                                                        {"later", later},
                                                        {"own", own}});
                frame.check("ride.a-rebuild-mid-arrival-gives-the-editor-its-own-alpha." + label,
                            a && b && cc && ownMeasured && editorView(*surface, c.draft) && !surface->springLive() &&
                                std::fabs(landed - own) <= 0.001 && std::fabs(later - own) <= 0.001);
            }
    }
}

// Grows an open thread by its queued content and a notification list from two rows to four, and
// expects the content to blank both times. The blank is read straight after each push, before the
// jump that ends the transition.
void heightChangeBlanks(Frame& frame, int& seq) {
    Json thread = streamingPayload();
    thread["scrolled"] = true;
    thread["history"] = Json::array(
        {{{"who", "user"}, {"text", "pay the Acme invoice now"}}, {{"who", "vesk"}, {"text", "Paid. It clears Thursday."}}});
    auto open = rideSurface(frame);
    push(*open, seq, "th", thread);
    open->jumpToTarget();
    // The case counts only with the thread's scroll view present and no pinned top, which leaves
    // no row for a ride to hold.
    const bool threadOpen = SurfaceLabAccess::reader(*open).threadScroll && !Surface::pinnedTop(open->snapshot().layout.controls);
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
    // Elements 0 and 1 of the target must stay within half a point, so the change lies in element
    // 2, the height.
    const bool listHeightOnly = std::fabs(after[0] - before[0]) < 0.5 && std::fabs(after[1] - before[1]) < 0.5;
    const bool listBlanked = blanked(*list);
    list->jumpToTarget();

    frame.note("morph.no-ride-no-keep", {{"threadGrewPt", rounded(threadGrewPt, 1)},
                                         {"listGrewPt", rounded(listGrewPt, 1)},
                                         {"threadOpen", threadOpen},
                                         {"listHeightOnly", listHeightOnly}});
    // Growth of more than 8 points is required in both checks, so neither can pass when the added
    // content left the height as it was.
    frame.check("morph.an-open-thread-still-blanks-a-height-change", threadGrewPt > 8 && threadOpen && threadBlanked);
    frame.check("morph.a-notification-list-still-blanks-a-height-change", listGrewPt > 8 && listHeightOnly && listBlanked);
}

} // namespace

void morphRideLateChecks(Frame& frame) {
    int seq = 910000;
    frame.check("ride.reduced-motion-jumps-with-no-ride", reducedMotionJumps(frame, seq));
    frame.check("ride.an-arrival-that-is-never-uncovered-still-lands", heldArrivalLands(frame, seq));
    rebuildMidArrival(frame, seq);
    heightChangeBlanks(frame, seq);
}

} // namespace notch::selfcheck
