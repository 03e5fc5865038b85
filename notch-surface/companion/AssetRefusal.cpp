#include "notch-surface/companion/AssetRefusal.h"

#include "notch-surface/wire/Emit.h"

#include <set>

namespace notch {

void reportAssetRefusal(const std::string& file, const std::string& reason) {
    static std::set<std::string> reported;
    if (!reported.insert(file).second) return;
    emitLog("asset refused " + file + ": " + reason);
}

} // namespace notch
