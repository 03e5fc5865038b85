#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The sections that step queued lines and the question stack on live surfaces.
namespace notch::selfcheck {

// A queued bubble landing under a streaming answer, and the local paint as a pure function.
void queuedLandingChecks(Frame& frame);

// A line sent while busy, painted at Enter and reconciled with the host's queue by id.
void localPaintChecks(Frame& frame);

// The queued stack's measure, brighten, slot shifts, inks and the ink planner.
void queueStackChecks(Frame& frame);

// The taken lines under the question, the status row, the answer and the waiting lines.
void questionStackChecks(Frame& frame);

} // namespace notch::selfcheck
