#include "tools/media-pause/MediaPauseMain.h"

#include <string>
#include <vector>

int main(int argc, char** argv) { return tools::runMediaPause(std::vector<std::string>(argv + 1, argv + argc)); }
