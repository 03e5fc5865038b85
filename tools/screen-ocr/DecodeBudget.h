#pragma once

#include <functional>

namespace tools {

// Whether the run's time budget is spent. The decoders look between pieces of
// work and stop, decoding nothing, once it is; none means no budget.
using OutOfTime = std::function<bool()>;

inline bool spent(const OutOfTime& outOfTime) { return outOfTime && outOfTime(); }

} // namespace tools
