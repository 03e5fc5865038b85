#include "notch-surface/companion/AssetRefusal.h"

#include "notch-surface/wire/Emit.h"

#include <map>
#include <optional>

namespace notch {
namespace {

// What the process knows of one refused file: that it was reported, and for a
// picture, the file it refused.
struct Refusal {
    std::optional<AssetFileIdentity> picture;
};

std::map<std::string, Refusal>& refusals() {
    static std::map<std::string, Refusal> known;
    return known;
}

// The file's entry, made and reported when it is new.
Refusal& reported(const std::string& file, const std::string& reason) {
    auto [entry, added] = refusals().try_emplace(file);
    if (added) emitLog("asset refused " + file + ": " + reason);
    return entry->second;
}

} // namespace

void reportAssetRefusal(const std::string& file, const std::string& reason) { reported(file, reason); }

void reportPictureRefusal(const std::string& file, const AssetFileIdentity& identity, const std::string& reason) {
    reported(file, reason).picture = identity;
}

bool pictureRefusedBefore(const std::string& file, const AssetFileIdentity& identity) {
    auto entry = refusals().find(file);
    return entry != refusals().end() && entry->second.picture == identity;
}

} // namespace notch
