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
// Writes the files, all in one folder, as one set, and takes the names in
// `removed` (of the same folder) away with them. Every file is first written
// under a temporary name; only once all are written are they put on their
// names, in order, and then the removed names go, each in one step that keeps
// what it displaces until the set has landed. When a step fails, the steps
// before it are undone, so the folder holds what it held before the set; none
// when the set landed. A name given a new file is never free meanwhile: a
// process killed between two steps leaves each such name with a whole file,
// its earlier one or its new one (on a file system that cannot swap two names,
// a file put over an earlier one stays when a later step fails). A termination
// signal meanwhile waits until the set has landed, or been undone, and its
// temporaries are gone: it leaves the set's names all earlier or all new. A
// removed name that holds no file, or a folder, is left as it is.
std::optional<LabFileFailure> writeLabFiles(const std::vector<LabFileBytes>& files, const std::vector<std::string>& removed = {});

// A seam for tests, unset in the programs: when set, called before each step
// of a set that puts a file on its name or takes a name away, and once after
// the last, before what the steps displaced is removed. Termination waits
// from the first step on: one raised in the first call ends the process before
// any name changes.
using LabLandingSeam = void (*)();
LabLandingSeam& labLandingSeam();

// A seam for tests, unset in the programs: when set, called by the termination
// handler on a thread other than the writer's once it has left the signal for
// the writer, which holds a set, before it returns. It runs in the handler, so
// it may do only what a signal handler may.
using LabTerminationSeam = void (*)();
LabTerminationSeam& labTerminationSeam();

// From now on a termination signal removes the temporaries of the set being
// written, if any, before the process ends by it; on whichever thread it
// arrives, one that comes while a set's names change ends the process once the
// set has landed.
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
