#pragma once

#include "platform/fs/FileDescriptor.h"
#include "platform/fs/FileStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hands {

// A placeholder's access and modification time, 1981-07-07 07:07:06 UTC: a
// placeholder is recognised by this modification time to the nanosecond.
inline constexpr platform::TimeStamp handsReservationTime{363337626, 0};
// How long after its record was last written a placeholder may have been born.
inline constexpr std::int64_t handsIntentWindowSeconds = 2;

// One intent record in progress: a locked file in the destination folder naming
// the destination and describing the item moved there. The lock is the only sign
// that the operation is alive; the kernel drops it when the process dies.
struct HandsIntent {
    std::string path;
    platform::FileDescriptor descriptor;
};

// The second line of a record: what was moved.
struct HandsIntentMoved {
    std::uint16_t kind = 0;   // st_mode & S_IFMT
    std::int64_t seconds = 0; // birth time; 0 where the file system keeps none
    std::int64_t nanoseconds = 0;
    bool empty = false;
    std::uint64_t inode = 0;

    friend bool operator==(const HandsIntentMoved&, const HandsIntentMoved&) = default;
};

// Creates, locks, writes and flushes a record in the folder; none when it cannot
// be created (the caller goes on without one). A record created but not written
// or flushed whole is removed again and the call throws "action_failed" with the
// system's text: nothing else was changed yet.
std::optional<HandsIntent> handsBeginIntent(const std::string& folder, const std::string& name, const platform::FileStatus& moved,
                                            bool movedEmpty);
// Unlinks the record, then closes it.
void handsEndIntent(HandsIntent& intent);
// The record's text: the destination name, "\n", the moved line.
std::string handsIntentText(const std::string& name, const HandsIntentMoved& moved);
// A record's text split into lines, empty lines dropped.
std::vector<std::string> handsIntentLines(std::string_view text);
// Reads a moved line: "moved" and five decimal numbers; none when malformed.
std::optional<HandsIntentMoved> handsIntentMoved(std::optional<std::string_view> line);

} // namespace hands
