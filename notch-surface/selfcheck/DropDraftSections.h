#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The drop card's sections (the window's drag plumbing and the rules of where a
// drag lands, the card's bare dismiss, the card's layout with its chip row and
// action pair) and the durable compose draft's ownership rules.
namespace notch::selfcheck {

void dropDragChecks(Frame& frame);
void dropDismissCheck(Frame& frame);
void dropCardChecks(Frame& frame);
void composeDurableDraftChecks(Frame& frame);

} // namespace notch::selfcheck
