#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

pid_t ownPid();
pid_t parentPid();
// The parent of another process, from procfs; nullopt when it is gone or unreadable.
std::optional<pid_t> parentPidOf(pid_t pid);
// The executable of a process with symbolic links resolved; nullopt when unknown.
std::optional<std::string> executablePathOf(pid_t pid);
std::string ownExecutablePath();

// Writing to a closed pipe must fail with EPIPE rather than end the process.
void ignoreSigpipe();

} // namespace platform
