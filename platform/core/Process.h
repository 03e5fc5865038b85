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

// Opens standard input, output or error on /dev/null when the process was started
// without it, so that the next descriptor the process opens does not take its
// number and get read or written as that stream. Called before anything is opened.
void openMissingStandardDescriptors();

} // namespace platform
