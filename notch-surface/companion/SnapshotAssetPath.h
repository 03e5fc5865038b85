#pragma once

#include <string>

namespace notch {

// The first existing path of a file named relative to the program's folder, its
// five parents, the working folder or its five parents (each also under
// "apps/desktop"), as built (".." kept); empty when none exists. The program's
// folder comes from the running executable itself: a bare command name on the
// command line would name no folder.
std::string snapshotAssetPath(const std::string& relative);
// The same search from the given program and working folders.
std::string snapshotAssetPath(const std::string& relative, const std::string& programFolder, const std::string& workingFolder);

} // namespace notch
