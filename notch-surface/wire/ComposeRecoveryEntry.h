#pragma once

#include <string>

namespace notch {

// Text kept to recover a typed submit.
struct ComposeRecoveryEntry {
    std::string text;
    std::string queuedSubmitId;
    bool operator==(const ComposeRecoveryEntry&) const = default;
};

} // namespace notch
