#include "hands-executor/files/KeepMetadata.h"

#include "hands-executor/files/AttributeSnapshot.h"
#include "hands-executor/files/CopyFailures.h"
#include "hands-executor/files/EntryTests.h"
#include "hands-executor/files/Volumes.h"
#include "platform/fs/ExtendedAttributes.h"
#include "platform/fs/FileStatus.h"

namespace hands {

namespace {

constexpr std::uint32_t immutableFlags = 0x20002;

void checkGeneration(HandsGeneration generation) {
    if (!generation.current()) throw handsStoppedBeforeLanding();
}

bool carriesInvisibleMark(const std::string& path) {
    auto info = handsFinderInfo(path);
    return info && handsHasInvisibleMark(*info);
}

} // namespace

void handsKeepCreationDates(HandsCopyRecord& record, HandsGeneration generation) {
    // No Linux file system lets a birth time be set: every copy keeps the date its
    // volume gave it, as a volume without creation dates does. The step still
    // stops on a cancel between items like its neighbours.
    for (std::size_t index = 0; index < record.items.size(); ++index) checkGeneration(generation);
}

void handsKeepHiddenFlags(HandsCopyRecord& record, const std::string& folder, HandsGeneration generation) {
    if (!handsKeepsHidden(folder)) return;
    for (const auto& item : record.items) {
        if (!handsHidden(item.before)) continue;
        checkGeneration(generation);
        auto copy = platform::statusOf(item.copy);
        if (!copy.ok() || handsHidden(copy.value())) continue;
        int error = platform::setFileFlags(item.copy, copy->flags | handsHiddenFlag);
        auto again = platform::statusOf(item.copy);
        if (error != 0 || !again.ok() || !handsHidden(again.value())) record.hiddenRefused.insert(item.copy);
    }
}

void handsKeepFinderInfo(HandsCopyRecord& record, HandsGeneration generation) {
    for (const auto& item : record.items) {
        checkGeneration(generation);
        if (!handsHadInvisible(item.finderInfo)) continue;
        if (carriesInvisibleMark(item.copy)) continue;
        if (platform::writeAttribute(item.copy, handsFinderInfoName, *item.finderInfo) == 0 && carriesInvisibleMark(item.copy))
            continue;
        auto copy = platform::statusOf(item.copy);
        if (copy.ok() && (copy->flags & immutableFlags))
            record.hiddenLocked.insert(item.copy);
        else
            record.hiddenRefused.insert(item.copy);
    }
}

} // namespace hands
