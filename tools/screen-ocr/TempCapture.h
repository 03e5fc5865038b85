#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace tools {

inline constexpr const char* TEMP_PREFIX = "vesk-ocr";
inline constexpr double STALE_TEMP_AGE_S = 60;

// A fresh path "vesk-ocr<pid>-<random>.png" in the temporary folder; the file is not created.
std::string makeTempPath();

// Creates the file at `path` for writing, readable by this user alone (0600); an
// existing file or link of that name is an error, never written through. The
// descriptor, or -1.
int createPrivateFile(const std::string& path);

// Whether `name` has the exact form of this program's temporary file names.
bool isTempName(const std::string& name);

// Removes this program's temporary files older than STALE_TEMP_AGE_S seconds, by
// wall-clock `now`. Only regular files of this user whose names have the form
// makeTempPath() gives are touched; anything else that happens to share the prefix
// is left alone. Never fails.
void sweepStaleTemps(double now);

// Installs handlers for SIGTERM, SIGINT and SIGHUP that remove the capture file
// still set, if any, and then let the signal end the process as it would have.
void installCaptureCleanup();

// The temporary capture file not yet removed. Every read and change goes through
// `tempLock`; a signal handler sees the path through a copy made when it is set.
class TempCapture {
public:
    void set(std::string path);
    // Removes the file, if one is still set, ignoring any error.
    void cleanupTemp();

private:
    std::mutex tempLock;
    std::optional<std::string> tempPath;
};

} // namespace tools
