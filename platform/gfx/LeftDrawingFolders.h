#pragma once

#include <string>
#include <string_view>

namespace platform {

// A drawing's folder is named this, then the six letters or digits mkdtemp puts in
// place of its six X.
inline constexpr std::string_view drawingFolderPrefix = "vesk-drawing-";

// Removes, with all they hold, the drawing folders in `base` that their callers left
// when they were killed: only names of the very form a drawing's folder has, and of
// those only folders of this user, on the mount of `base` itself (not another
// mounted on the name), that nobody holds locked. Nothing is changed, not even a
// mode, before a folder is known to be such a one.
void removeLeftDrawingFolders(const std::string& base);

} // namespace platform
