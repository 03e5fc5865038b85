#include "hands-executor/files/AttributeSnapshot.h"

#include "hands-executor/files/PathRules.h"
#include "hands-executor/files/Volumes.h"
#include "platform/fs/ExtendedAttributes.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/VolumeCapabilities.h"

#include <algorithm>
#include <cerrno>

namespace hands {

namespace {

constexpr const char* provenanceName = "com.apple.provenance";
constexpr const char* accessListName = "system.posix_acl_access";
constexpr const char* defaultAccessListName = "system.posix_acl_default";
constexpr int listingAttempts = 3;
constexpr std::size_t invisibleByte = 8;
constexpr char invisibleBit = 0x40;

// A read that cannot list an item's attributes: an empty snapshot where the
// answer means "none kept here", none where it means "unknown".
std::optional<HandsAttributeSnapshot> unlisted(const std::string& path, int error) {
    if (error == ENOTSUP || error == EOPNOTSUPP) return HandsAttributeSnapshot{};
    if (error == EPERM && handsIsDotUnderscore(platform::lastComponent(path)) &&
        handsVolumeCapability(path, platform::volumeCapability::extendedAttributes, false) == HandsAnswer::no)
        return HandsAttributeSnapshot{};
    return std::nullopt;
}

enum class Reading { done, again, failed };

Reading readAll(const std::string& path, const std::vector<std::string>& names, HandsAttributeSnapshot& snapshot) {
    for (const auto& name : names) {
        if (name.empty() || name == provenanceName) continue;
        auto value = platform::readAttribute(path, name);
        if (!value.ok()) return value.error() == platform::attributeMissing ? Reading::again : Reading::failed;
        snapshot[name] = std::move(value.value());
    }
    return Reading::done;
}

} // namespace

std::optional<HandsAttributeReading> handsAttributeReading(const std::string& path) {
    for (int attempt = 0; attempt < listingAttempts; ++attempt) {
        auto kernelNames = platform::kernelAttributeNames(path);
        if (!kernelNames.ok()) {
            auto snapshot = unlisted(path, kernelNames.error());
            if (!snapshot) return std::nullopt;
            return HandsAttributeReading{std::move(*snapshot), true};
        }
        HandsAttributeReading reading{{}, false};
        std::vector<std::string> names;
        for (const auto& kernelName : kernelNames.value()) {
            if (auto name = platform::attributeNameFromKernel(kernelName))
                names.push_back(std::move(*name));
            else if (kernelName == accessListName || kernelName == defaultAccessListName)
                reading.listsAccessList = true;
        }
        switch (readAll(path, names, reading.snapshot)) {
        case Reading::done: return reading;
        case Reading::again: continue; // an attribute went while we read: list again
        case Reading::failed: return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<HandsAttributeSnapshot> handsAttributes(const std::string& path) {
    auto reading = handsAttributeReading(path);
    if (!reading) return std::nullopt;
    return std::move(reading->snapshot);
}

std::optional<std::string> handsFinderInfo(const std::string& path) {
    auto value = platform::readAttribute(path, handsFinderInfoName);
    if (!value.ok() || value->size() != 32) return std::nullopt;
    return value.value();
}

std::optional<std::string> handsFinderInfo(const HandsAttributeSnapshot& snapshot) {
    auto found = snapshot.find(handsFinderInfoName);
    if (found == snapshot.end() || found->second.size() != 32) return std::nullopt;
    return found->second;
}

bool handsHasInvisibleMark(const std::string& finderInfo) {
    return finderInfo.size() > invisibleByte && (finderInfo[invisibleByte] & invisibleBit) != 0;
}

bool handsHadInvisible(const std::optional<std::string>& finderInfo) { return finderInfo && handsHasInvisibleMark(*finderInfo); }

HandsAttributeSnapshot handsWithoutInvisible(HandsAttributeSnapshot snapshot) {
    auto found = snapshot.find(handsFinderInfoName);
    if (found == snapshot.end() || found->second.size() <= invisibleByte) return snapshot;
    found->second[invisibleByte] = static_cast<char>(found->second[invisibleByte] & ~invisibleBit);
    if (std::all_of(found->second.begin(), found->second.end(), [](char byte) { return byte == 0; })) snapshot.erase(found);
    return snapshot;
}

bool handsSameAttributes(const HandsAttributeSnapshot& a, const HandsAttributeSnapshot& b, bool bothHidden) {
    if (!bothHidden) return a == b;
    return handsWithoutInvisible(a) == handsWithoutInvisible(b);
}

bool handsLostOnlyInvisible(const HandsAttributeSnapshot& source, const HandsAttributeSnapshot& copy) {
    auto sourceInfo = source.find(handsFinderInfoName);
    if (sourceInfo == source.end() || !handsHasInvisibleMark(sourceInfo->second)) return false;
    auto copyInfo = copy.find(handsFinderInfoName);
    if (copyInfo != copy.end() && handsHasInvisibleMark(copyInfo->second)) return false;
    return handsWithoutInvisible(source) == handsWithoutInvisible(copy);
}

} // namespace hands
