#pragma once

#include "platform/fs/FileDescriptor.h"

#include <optional>
#include <string>

namespace speech {

// A model file named on the command line, held open from its check to its load.
// It is opened without blocking and taken only when it is a regular file: a FIFO
// would hold start-up for good, and a device or a folder is no model. The
// libraries are handed `path()`, a name of the open descriptor, so the file they
// read is the one that was checked, whatever the given name points at by then.
class ModelFile {
public:
    // None when the file cannot be opened or is not a regular file.
    static std::optional<ModelFile> open(const std::string& path);

    const std::string& path() const { return path_; }

private:
    explicit ModelFile(int descriptor);

    platform::FileDescriptor file_;
    std::string path_;
};

} // namespace speech
