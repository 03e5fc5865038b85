/*
 * Works on bytes as given, without resolving "..", links or doubled slashes, so callers must pass
 * paths spelled the same way.
 */
#include "hands-executor/files/PathRules.h"

#include <algorithm>

namespace hands {

std::string handsMoveEntryPath(std::string path) {
    // Repeats because one cut can expose another: "/a/./" becomes "/a/.", then "/a". Stopping at
    // one byte preserves "/".
    while (path.size() > 1) {
        if (path.back() == '/') {
            path.pop_back();
        } else if (path.ends_with("/.")) {
            path = path == "/." ? "/" : path.substr(0, path.size() - 2);
        } else {
            break;
        }
    }
    return path;
}

bool handsIsDotUnderscore(std::string_view name) { return name.size() >= 3 && name.starts_with("._"); }

int handsDepth(std::string_view path) { return static_cast<int>(std::count(path.begin(), path.end(), '/')); }

bool handsIsInside(std::string_view path, std::string_view folder) {
    // The byte after the prefix must be "/", or "/a/bc" would count as inside "/a/b".
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

bool handsSameSpelling(std::string_view a, std::string_view b) { return a == b; }

} // namespace hands
