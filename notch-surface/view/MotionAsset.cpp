#include "notch-surface/view/MotionAsset.h"

namespace notch {

// No asset format is read yet: every folder loads as no asset, and the logo
// stays undrawn.
std::shared_ptr<const VeskMotionAsset> VeskMotionAsset::load(const std::string&) { return nullptr; }

} // namespace notch
