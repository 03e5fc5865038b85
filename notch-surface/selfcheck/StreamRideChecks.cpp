// The "stream" checks inside the transition block: lines stream into a surface
// whose compose row rides the growing bar, measured on every frame, and a
// queued bubble rides with the row while they do.
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/selfcheck/GlassProbes.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/selfcheck/StreamFixtures.h"
#include "notch-surface/selfcheck/StreamSections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/view/NotchView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

// Three sentences of 82, 82 and 81 characters, each with its leading space.
const std::vector<std::string> streamedPieces = {
    " The invoice is R$ 182,40 and it was due Friday, so it is inside the grace period.",
    " Nubank shows enough in the operating account, so no money moves between accounts.",
    " The money comes from the card that holds the Acme vendor profile, so it matches.",
};

// Does nothing when the surface has no compose field.
void typeUnsent(Surface& surface, const std::string& text) {
    if (auto* field = surface.composeField()) field->setString(text);
}

// Streams the pieces to `turn`, measuring once after each delta and after every
// spring step while the spring runs: 8 steps at most for all but the last piece, 600 for it.
void streamPieces(Surface& surface, int& seq, const std::string& turn, const std::function<void()>& measure) {
    // The counter is taken by reference and raised before each delta, so the caller's next push
    // carries on after the last number used here.
    for (std::size_t i = 0; i < streamedPieces.size(); ++i) {
        surface.handle({{"t", "replyDelta"}, {"epoch", 1}, {"turnId", turn}, {"seq", ++seq}, {"text", streamedPieces[i]}});
        measure();
        // Eight steps of 1/120 s are about 67 ms, so the next piece can land while the spring is
        // still moving. The last piece gets up to five seconds to settle; a spring still live
        // after that is left for the caller to notice.
        const int limit = i + 1 < streamedPieces.size() ? 8 : 600;
        for (int step = 0; step < limit && surface.springLive(); ++step) {
            surface.stepSpring(1.0 / 120);
            measure();
        }
    }
}

} // namespace

// Runs the streamed turn and leaves both the surface and its findings in the fixtures. The ride
// check and the landing check read them, so this has to run before either.
void streamedLineChecks(Frame& frame) {
    StreamFixtures& fixtures = streamFixtures(frame);
    fixtures.streamed = rideSurface(frame, false);
    Surface& s = *fixtures.streamed;
    push(s, fixtures.rideSeq, "st", pendingWithChip());
    // Ends the opening motion, so that what is measured comes from the streamed lines alone.
    s.jumpToTarget();
    typeUnsent(s, "thanks, and the");
    StreamInspect& look = fixtures.streamedLook;
    // The findings outlive this call, so they are cleared before measuring.
    look = {};
    streamPieces(s, fixtures.rideSeq, "st", [&] { look.inspect(s); });
    frame.note("stream.every-frame", {{"cropPt", rounded(look.cut, 1)}, {"edgeErrPt", look.drift}});
    if (look.rode) {
        frame.check("stream.nothing-pinned-is-left-under-the-streamed-answer-on-any-frame", !look.overlap);
        frame.check("stream.a-streamed-line-never-crops-the-row", look.cut <= 0);
    } else {
        // Without a ride nothing was measured mid-flight.
        frame.check("stream.nothing-pinned-is-left-under-the-streamed-answer-on-any-frame", false);
        frame.check("stream.a-streamed-line-never-crops-the-row", look.cut <= 0);
    }
}

// Reads the findings without stepping anything. It has to come before the landing check, which
// drops the surface and would make this one fail.
void streamedLineRideCheck(Frame& frame) {
    StreamFixtures& fixtures = streamFixtures(frame);
    const StreamInspect& look = fixtures.streamedLook;
    frame.check("ride.row-bottom-stays-bottomPad-above-live-edge.streamed-lines",
                fixtures.streamed && look.rode && look.drift < 0.5);
}

void streamedLineLandingCheck(Frame& frame) {
    StreamFixtures& fixtures = streamFixtures(frame);
    bool landed = false;
    if (fixtures.streamed) {
        Surface& s = *fixtures.streamed;
        const auto row = composeRowFrame(s);
        const auto disc = discFrame(s);
        // The frames were read before this rebuild and are compared exactly after it. A row or
        // disc still carrying an offset from the ride would jump to its laid out place here and
        // differ. With no streamed surface the check fails instead of being skipped.
        s.rebuildControls();
        landed = !s.springLive() && s.rides().rides.empty() && row && disc && composeRowFrame(s) == row && discFrame(s) == disc;
    }
    frame.check("stream.the-ride-lands-on-the-fresh-layout", landed);
    fixtures.streamed.reset();
}

// Uses a surface of its own but the shared counter, so its messages are numbered on from the
// streamed lines.
void queuedBubbleRideCheck(Frame& frame) {
    StreamFixtures& fixtures = streamFixtures(frame);
    auto surface = rideSurface(frame, false);
    Surface& s = *surface;
    push(s, fixtures.rideSeq, "sq", queuedStreamingPayload());
    s.jumpToTarget();
    typeUnsent(s, "and what time is my first");
    const Layout& layout = s.snapshot().layout;
    const auto field = layout.control("typeField");
    const auto queued = layout.control("queued0");
    BubbleRideLook look;
    // The resting gap between bubble and field, taken before any line streams. If either is
    // missing it is 0, which the demand for more than 4 points turns into a failure.
    look.gap = field && queued ? field->minY() - queued->maxY() : 0;
    streamPieces(s, fixtures.rideSeq, "sq", [&] { look.look(s); });
    frame.note("stream.queued-bubble", {{"restGapPt", rounded(look.gap, 1)},
                                        {"frames", look.frames},
                                        {"cutPt", rounded(std::max(look.cut, 0.0), 1)},
                                        {"gapErrPt", look.gapError}});
    // The three deltas and the two short runs give at most 3 + 8 + 8 = 19 measurements, so 21
    // frames need the final run to move too. The last two conditions want the spring at rest and
    // no offsets left over, so a ride cut off by the step limit fails.
    frame.check("stream.a-queued-bubble-rides-with-the-row-and-is-never-cut",
                look.gap > 4 && look.frames >= 21 && look.rode && look.cut <= 0 && look.gapError <= 1.01 && !s.springLive() &&
                    s.view().rideOffsets.empty());
}

} // namespace notch::selfcheck
