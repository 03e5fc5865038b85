/*
 * Tells how coarse a volume's time stamps are from its file-system type, and waits on the
 * real-time clock in the same unit, seconds held in a double. Both path queries ask for the type
 * anew on each call. When the volume cannot be read, the tick falls back to the cautious value and
 * arrivals count as not shown.
 */
#include "hands-executor/files/ClockTick.h"

#include "platform/fs/Volume.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <unistd.h>

namespace hands {

namespace {

constexpr double cautiousTick = 2.0;
constexpr double sliceSeconds = 0.02;

std::optional<std::string> fileSystemType(const std::string& path) {
    auto volume = platform::volumeOf(path);
    if (!volume.ok()) return std::nullopt;
    return volume->fileSystemType;
}

} // namespace

double handsClockTickOf(const std::string& fileSystemType) {
    static const std::map<std::string, double> ticks = {
        {"apfs", 0.0}, {"exfat", 0.01}, {"hfs", 1.0},   {"hfsplus", 1.0}, {"ext4", 0.0},
        {"xfs", 0.0},  {"btrfs", 0.0},  {"tmpfs", 0.0}, {"vfat", 2.0},
    };
    auto found = ticks.find(fileSystemType);
    return found == ticks.end() ? cautiousTick : found->second;
}

double handsClockTick(const std::string& path) {
    auto type = fileSystemType(path);
    return type ? handsClockTickOf(*type) : cautiousTick;
}

bool handsStatusShowsArrivals(const std::string& path) {
    auto type = fileSystemType(path);
    return type && (*type == "apfs" || *type == "hfs" || *type == "hfsplus" || *type == "exfat");
}

double handsSeconds(const platform::TimeStamp& time) {
    // Near 1.7e9 seconds a double steps by about 0.24 microseconds, so stamps closer than that can
    // come out equal.
    return static_cast<double>(time.seconds) + static_cast<double>(time.nanoseconds) / 1e9;
}

double handsNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return handsSeconds({now.tv_sec, now.tv_nsec});
}

bool handsWaitUntil(double deadline, HandsGeneration generation) {
    while (generation.current()) {
        // The clock is read again for each slice, so setting it forward ends the wait early and
        // setting it back prolongs it.
        double left = deadline - handsNow();
        if (left <= 0) return true;
        ::usleep(static_cast<useconds_t>(std::min(left, sliceSeconds) * 1e6));
    }
    return false;
}

} // namespace hands
