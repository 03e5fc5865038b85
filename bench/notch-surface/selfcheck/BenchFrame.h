#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/wire/RunMode.h"
#include "notch-surface/wire/Tokens.h"

// The run's own frame, set up as the self-check mode sets it up, for the
// benchmarks that time its sections.
inline notch::selfcheck::Frame benchFrame() {
    notch::runMode = notch::RunMode::selftest;
    notch::labEnabled = true;
    notch::Tokens::osReducedTransparency = [] { return false; };
    notch::selfcheck::Frame frame;
    frame.deriveNeoTokens();
    return frame;
}
