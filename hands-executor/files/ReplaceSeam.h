#pragma once

namespace hands {

// The boundaries between the steps of a file replacement, where a crash leaves a
// different state on disk.
enum class HandsReplaceStep {
    folderMade, // the replacement folder with "next" and "previous" exists
    prepared,   // the new file is complete in "next", not yet flushed
    flushed,    // the new file and the folders are on the disk
    landed,     // the new file has the name; the previous file is in the folder
    held,       // the previous file waits in "previous"
    trashed,    // the previous file is in the Trash
    ended,      // the replacement folder is gone
};

// A seam for crash tests: when set, called at every boundary (a test helper pauses
// there and is killed). Unset in the program.
using HandsReplaceSeam = void (*)(HandsReplaceStep);
HandsReplaceSeam& handsReplaceSeam();

// Whether a replacement may swap the two files in one step where the volume can;
// false makes it hold the previous file first and land the new one after, as on
// volumes that cannot swap. For tests of that road.
bool& handsReplaceSwaps();

inline void handsReachedReplaceStep(HandsReplaceStep step) {
    if (auto seam = handsReplaceSeam()) seam(step);
}

} // namespace hands
