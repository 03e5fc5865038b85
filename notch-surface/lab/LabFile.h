#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notch {

// Writes `bytes` as the file at `path`, replacing any file of that name: first
// under a fresh temporary name in the same folder, then renamed over the name,
// so a failure leaves neither half a file nor a lost earlier one, and no
// temporary file behind. Empty when written, else the error's description.
std::string writeLabFile(const std::string& path, std::string_view bytes);

// A file to write: its path and its bytes.
struct LabFileBytes {
    std::string path;
    std::string bytes;
};
// The file of a set that could not be written, and the error's description.
struct LabFileFailure {
    std::string path;
    std::string error;
};
// Writes the files in order, each as `writeLabFile` does. When one cannot be
// written, those of the set already written are removed again, so that the set
// is never left in part (an earlier file that one of them replaced stays gone);
// none when every file was written.
std::optional<LabFileFailure> writeLabFiles(const std::vector<LabFileBytes>& files);

// From now on a termination signal removes the temporary being written, if
// any, before the process ends by it.
void removeTemporaryOnTermination();

// Removes the temporaries in `folder` that a process of this user left behind
// and that no running process is writing any more (empty ones included); their
// number. Other files, and temporaries of a running writer, stay.
int sweepStaleTemporaries(const std::string& folder);

// Makes the folder and its missing parents; one already there stays, with its
// contents. Empty when the folder is there, else the error's description.
std::string makeLabFolder(const std::string& path);

// `writeLabFile`, a failure reported with `reportWriteFailure`; true when written.
bool writeLabFileReported(const std::string& path, std::string_view bytes);

// "snapshot: write failed <path>: <error>" on standard error.
void reportWriteFailure(const std::string& path, const std::string& error);

// One plain line on standard error.
void labErrorLine(const std::string& line);

} // namespace notch
