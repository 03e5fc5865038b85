#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vesk::test {

// The copy of a program it started to draw an SVG (platform/gfx/SvgRender.h), seen
// from outside through /proc.

// The drawing `program` started, once it has read its document; nothing when the
// program ends before one does.
std::optional<pid_t> drawingStartedBy(ChildProcess& program);

// The open descriptors of a process, each with what it names ("/dev/null", "pipe:[…]").
std::map<int, std::string> descriptorsOf(pid_t pid);

// Whether a picture loader's temporary copy of its input is anywhere in `folder`, as
// the XPM loader keeps one while it loads.
bool holdsALoaderCopy(const std::string& folder);

// Makes this process the one that a descendant whose parent ends is handed to, so
// that a test can wait for it.
void adoptOrphans();
// Waits for a process handed to this one: its wait status.
int waitForAdopted(pid_t pid);

// What someone other than a program's drawing parent may start it with: the variable
// a drawing is started with, holding `value`, descriptor 3 the reading end of a pipe
// that nothing is written to, and descriptor 4 a file.
class DrawingLookalike {
public:
    explicit DrawingLookalike(const std::string& value);
    ~DrawingLookalike();
    DrawingLookalike(const DrawingLookalike&) = delete;
    DrawingLookalike& operator=(const DrawingLookalike&) = delete;

    // The values tried: junk, the order a drawing's parent once wrote there, and this
    // process's own id (the parent of a program it starts).
    static std::vector<std::string> values();

    // A child's options with these as well.
    ChildProcess::Options options(ChildProcess::Options others = {}) const;
    // What the program wrote to descriptor 4.
    std::string written() const;

private:
    std::string value_;
    TempDir dir_;
    int unwritten_[2] = {-1, -1};
    int file_ = -1;
};

} // namespace vesk::test
