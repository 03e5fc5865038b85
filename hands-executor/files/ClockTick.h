#pragma once

#include "hands-executor/files/Sweeps.h"
#include "platform/fs/FileStatus.h"

#include <string>

namespace hands {

// How far apart two time stamps of the path's volume must lie to be told apart,
// in seconds: a change within one tick of a recorded stamp may leave it as it was.
double handsClockTick(const std::string& path);
// The tick of a file-system type name; an unknown type gets the cautious 2 s.
double handsClockTickOf(const std::string& fileSystemType);
// On the path's volume a folder's status changes when an entry arrives in it.
bool handsStatusShowsArrivals(const std::string& path);

double handsSeconds(const platform::TimeStamp& time);
// The real-time clock in seconds.
double handsNow();
// Sleeps in slices of at most 20 ms until the real-time clock reaches the
// deadline (true), or until the generation goes stale (false, checked first).
bool handsWaitUntil(double deadline, HandsGeneration generation);

} // namespace hands
