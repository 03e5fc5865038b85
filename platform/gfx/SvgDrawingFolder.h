#pragma once

#include <string>

namespace platform {

// A private folder (mode 0700, whatever the umask) in the user's temporary folder,
// for the temporary files of one drawing (a picture loader keeps a copy of its input
// there until the load ends, which a drawing ended at its limits never reaches),
// removed with all it holds when this goes, once the drawing is reaped. It is locked
// while this lives: one found unlocked was left by a caller that was killed itself,
// whose drawing ended with it, and making another folder removes it, with whatever
// modes its drawing left inside (see removeLeftDrawingFolders).
class SvgDrawingFolder {
public:
    SvgDrawingFolder();
    ~SvgDrawingFolder();
    SvgDrawingFolder(const SvgDrawingFolder&) = delete;
    SvgDrawingFolder& operator=(const SvgDrawingFolder&) = delete;

    // The drawing's temporary folder: its own, or the user's temporary folder when
    // that takes no new folder (missing, a file, not writable, full), where the
    // drawing can then leave nothing either, or when the one made there cannot be
    // opened to the drawing. Empty when every one made was taken by other callers'
    // removals before it was locked; errno then tells why.
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int lock_ = -1;
};

} // namespace platform
