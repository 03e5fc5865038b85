#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The compose row's wraps and glides on the shape spring, and the shipped faces
// measured as the surface sets them.
namespace notch::selfcheck {

void composeWrapAndGlideChecks(Frame& frame);
void shippedTypeChecks(Frame& frame);

} // namespace notch::selfcheck
