#pragma once

#include "hands-executor/protocol/Cancellation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hands {

// A request's cancellation generation, with the cancellation it is checked against.
struct HandsGeneration {
    const Cancellation& cancellation;
    std::int64_t value;

    bool current() const { return cancellation.current() == value; }
};

// The first time is at or after the second: seconds first, then nanoseconds.
bool handsAtOrAfter(std::int64_t seconds, std::int64_t nanoseconds, std::int64_t otherSeconds, std::int64_t otherNanoseconds);

// Removes the placeholders and intent records that interrupted reservations left
// in the folder, never one a running operation holds (its lock) and never a
// user's item. Gives the paths of the placeholders removed.
std::vector<std::string> handsSweepIntents(const std::string& folder);

// Makes one item removable: clears its immutable and append-only flags and extra
// access entries and gives a folder's owner full permission. Results are ignored.
void handsUnlockCopy(const std::string& path);
// Removes one item (rmdir for a folder); 0 or the error number. A name the system
// no longer finds is tried once more in its precomposed spelling.
int handsRemoveOriginal(const std::string& path, bool folder);
// Removes the item with everything inside it; true when nothing is left at the
// path. With a generation, cancellation stops it (false).
bool handsRemoveStaging(const std::string& path, std::optional<HandsGeneration> generation);
// A move across volumes that a crash or a kill ended after its copy took its
// name, as the record it left in its staging folder tells: what is left of the
// source was not all checked against the copy.
struct HandsInterruptedMove {
    std::string source;
    std::string destination;
};

// The record a move leaves in its staging folder once its copy has its name:
// the source and the destination, each ended by a NUL.
inline constexpr const char* handsLandedRecord = "landed";

// Removes the staging folders of crashed moves in the folder, and settles the
// replacement folders of crashed replacements; one a running move or replacement
// holds (its lock) is left. Staging folders that survive are listed in
// handsLeftovers. Gives the moves whose staging folders said they had landed.
std::vector<HandsInterruptedMove> handsSweepStaging(const std::string& folder, HandsGeneration generation);

// Staging folders that could not be removed, without duplicates.
std::vector<std::string>& handsLeftovers();

} // namespace hands
