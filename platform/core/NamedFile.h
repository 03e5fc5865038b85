#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The most bytes read from a file named on a command line or in the environment
// (a database's contact fixture, a desktop description): such files are small, and
// a larger one, or one with no end, must not fill memory.
inline constexpr std::size_t namedFileCap = 64 * 1024 * 1024;

// Why a named file was not taken.
enum class NamedFileFault {
    none,
    cannotOpen, // absent, or not open to this process (`error` says which)
    notRegular, // a folder, a FIFO, a device, a socket
    tooLarge,   // more than the cap
    cannotRead, // a read failed
};

// A named file opened for reading: the descriptor of a regular file, or why not.
// The open never blocks (a FIFO without a writer would wait for good); the file is
// then checked through the descriptor it was opened as, so nothing can be swapped
// in between.
struct OpenedNamedFile {
    int descriptor = -1; // owned by the caller when >= 0
    std::size_t size = 0;
    NamedFileFault fault = NamedFileFault::none;
    int error = 0;
};
OpenedNamedFile openNamedFile(const std::string& path, std::size_t cap = namedFileCap);

// The whole of a named file, read through openNamedFile: the bytes, or the fault.
// A file that grows past the cap while it is read is refused too.
struct NamedFileText {
    std::string bytes;
    NamedFileFault fault = NamedFileFault::none;
    int error = 0;
    bool ok() const { return fault == NamedFileFault::none; }
};
NamedFileText readNamedFile(const std::string& path, std::size_t cap = namedFileCap);

// A name that opens the very file behind an open descriptor, for a library that
// takes only paths: what it opens is the file that was checked, even when the
// name it was opened by has been pointed elsewhere since.
std::string descriptorPath(int descriptor);

// A short English phrase for a fault, to follow a file's name: "is not a regular file".
std::string namedFileFaultText(NamedFileFault fault, int error, std::size_t cap = namedFileCap);

} // namespace platform
