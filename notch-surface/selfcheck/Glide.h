#pragma once

namespace notch {
class Surface;
}

// The compose row followed frame by frame while the shape spring carries a
// change of its height. Records no check.
namespace notch::selfcheck {

// What a glide measured, each the worst over the frames the row was built on.
struct GlideRun {
    int frames = 0;
    // The row's ridden bottom, height ride included, against 18 points above the live edge.
    double edgeErrPt = 0;
    // Where the row's scroll view is drawn against its pinned rest plus the row's ride.
    double lineOneErrPt = 0;
    // How far the row's text view ever scrolled.
    double textScrollPt = 0;
    // The row, the send disc or the field hanging below the content's bottom.
    double cropPt = 0;
    // The content's and the inline alpha.
    double minAlpha = 1.0;
    // The send disc's move in one frame beyond the bar height's.
    double discSnapPt = 0;
    // The field's painted fill against its rest frame carried by the row's rides.
    double fillErrPt = 0;
    // The row's height ride was under way on some frame.
    bool rode = false;
};

// Steps the spring at 1/120 s until it rests or `frames` steps were taken.
GlideRun glide(Surface& surface, int frames);

} // namespace notch::selfcheck
