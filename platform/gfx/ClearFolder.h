#pragma once

namespace platform {

// Removes all that the open folder `top` holds, whatever the modes its owner left
// there, following no link and never leaving the mount `top` is on: a folder on
// another mount, of another volume or shown again from this one, is left as it is,
// its mode too. The tree is walked one folder at a time, whatever its depth.
void clearFolder(int top);

} // namespace platform
