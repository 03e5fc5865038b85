#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

#include <vector>

namespace notch::selfcheck {

// One place in the run's order: the families its checks belong to, and the
// section that records them. A place whose section is not built yet writes nothing.
struct Section {
    const char* families;
    void (*run)(Frame&);
};

// Every place of the script, in the order the run takes them.
const std::vector<Section>& scriptSections();

// Runs the built sections in order.
void runSections(Frame& frame);

} // namespace notch::selfcheck
