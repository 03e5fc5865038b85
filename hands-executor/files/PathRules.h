#pragma once

#include <string>
#include <string_view>

namespace hands {

// Rules on path and name texts alone; none of them looks at the disk.

// The path of the entry itself rather than of what a trailing "/" or "/." would
// resolve to: "/a/b/" and "/a/b/." become "/a/b", "/." and "//" become "/".
std::string handsMoveEntryPath(std::string path);
// An AppleDouble sidecar name: "._" and at least one more byte.
bool handsIsDotUnderscore(std::string_view name);
// The number of "/" bytes in the path.
int handsDepth(std::string_view path);
// The path lies beneath the folder: byte-exact, and a folder is not inside itself.
bool handsIsInside(std::string_view path, std::string_view folder);
// The same Unicode scalar values, without normalisation: identical bytes.
bool handsSameSpelling(std::string_view a, std::string_view b);

} // namespace hands
