#pragma once

#include <map>
#include <optional>
#include <string>

namespace hands {

// An item's extended attributes: name to value bytes.
using HandsAttributeSnapshot = std::map<std::string, std::string>;

// The attribute that holds the Finder's flags; byte 8 bit 0x40 is the invisible mark.
inline constexpr const char* handsFinderInfoName = "com.apple.FinderInfo";

// One reading of an item's attributes, and what the same listing told of its
// access list: the kernel lists one that goes beyond the permission bits among the
// names, so an item whose listing shows none needs no reads that would fail.
struct HandsAttributeReading {
    HandsAttributeSnapshot snapshot;
    bool listsAccessList = true; // also when the listing could not say
};

// The item's attributes, a final symbolic link not followed; none when they cannot
// be read. "com.apple.provenance" is never part of it.
std::optional<HandsAttributeSnapshot> handsAttributes(const std::string& path);
std::optional<HandsAttributeReading> handsAttributeReading(const std::string& path);
// The item's 32-byte Finder information; none when missing or of another size.
std::optional<std::string> handsFinderInfo(const std::string& path);
// The same, from a snapshot of the item's attributes.
std::optional<std::string> handsFinderInfo(const HandsAttributeSnapshot& snapshot);

// The snapshot with the Finder's invisible mark cleared (the attribute dropped
// when nothing else is left in it).
HandsAttributeSnapshot handsWithoutInvisible(HandsAttributeSnapshot snapshot);
// Equal snapshots; with bothHidden the invisible mark is not compared.
bool handsSameAttributes(const HandsAttributeSnapshot& a, const HandsAttributeSnapshot& b, bool bothHidden);
// The copy differs from the source only by the invisible mark it lost.
bool handsLostOnlyInvisible(const HandsAttributeSnapshot& source, const HandsAttributeSnapshot& copy);
// Finder information that carries the invisible mark.
bool handsHadInvisible(const std::optional<std::string>& finderInfo);
bool handsHasInvisibleMark(const std::string& finderInfo);

} // namespace hands
