#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The sections that stream answers into live surfaces and follow the reader,
// its edge rules and the working line's in-place patch.
namespace notch::selfcheck {

// A streamed answer slides the pinned stack; the reader's rules and its place through deltas and rebuilds.
void streamAndReaderChecks(Frame& frame);

// Streamed lines on a riding surface, measured on every frame: nothing pinned
// under the answer and the row never cropped.
void streamedLineChecks(Frame& frame);
// The row's bottom on the same streamed lines.
void streamedLineRideCheck(Frame& frame);
// The streamed lines' ride lands on a freshly built layout.
void streamedLineLandingCheck(Frame& frame);
// A queued bubble rides with the row while lines stream in.
void queuedBubbleRideCheck(Frame& frame);

// The edge rules of a clamped column on the ink-walk surface.
void edgeRuleChecks(Frame& frame);
// The edge rules' fade and claims, the reader mid-ride, at the cap and under the wheel, and the thread's rules.
void edgeAndReaderChecks(Frame& frame);

// The working line's in-place patch, its cross-fade and what it paints.
void statusChecks(Frame& frame);

} // namespace notch::selfcheck
