/*
 * Reads the payload's lab keys, answering nothing or 0 before looking at the payload while
 * `labEnabled` is off.
 */
#include "notch-surface/wire/LabKeys.h"

#include "notch-surface/wire/LooseDictionary.h"

#include <algorithm>
#include <cmath>

namespace notch {

std::optional<platform::Json> labKey(const platform::Json& payload, const char* key) {
    if (!labEnabled) return std::nullopt;
    const auto* value = memberOf(payload, key);
    if (!value) return std::nullopt;
    return *value;
}

double labGap(const platform::Json& payload) {
    if (!labEnabled) return 0;
    const auto* value = memberOf(payload, "_gap");
    if (!value || !value->is_number()) return 0;
    double gap = value->get<double>();
    // 55 gives 40 and -3 gives 0; an infinite gap gives 0, not 40.
    return std::isfinite(gap) ? std::clamp(gap, 0.0, 40.0) : 0;
}

} // namespace notch
