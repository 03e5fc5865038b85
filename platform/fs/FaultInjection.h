#pragma once

namespace platform {

// The calls of this layer that a test can make fail.
enum class FsCall {
    write,            // writeToFile and the data copier's writes
    sync,             // syncFile, fullSync and syncVolume
    rename,           // renameExclusive, renameReplacing(In) and exchangeEntries
    copyRange,        // the data copier's copy_file_range
    setAttribute,     // writeAttribute and a copy's extended attributes
    setAccessControl, // writing or clearing an access list
    remove,           // removeFile(In) and removeFolder
    makeFolder,       // makeFolder
};

// A seam for tests, unset in the programs: the `nth` call of `call` from now on
// (1 for the next one) fails with `error` without reaching the system; the calls
// before and after it run as usual. One plan a call, process-wide; a new plan
// replaces the old one.
void failFsCall(FsCall call, int nth, int error);
// Drops every plan.
void clearFsFaults();
// True while some plan has not yet met its failing call: a run that leaves it
// true never reached the Nth call.
[[nodiscard]] bool fsFaultPending();

// For this layer's own wrappers, once a call: the planned error number for this
// call, or 0 when it is to be made for real.
[[nodiscard]] int plannedFsFault(FsCall call);

} // namespace platform
