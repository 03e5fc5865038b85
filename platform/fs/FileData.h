#pragma once

namespace platform {

// Copies the rest of one open file into another, from both current offsets, by
// copy_file_range where the kernel can (one file system, or one that copies
// across) and by read and write otherwise. Gives 0 or the error number.
int copyFileData(int from, int to);

} // namespace platform
