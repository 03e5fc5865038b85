#pragma once

#include <optional>
#include <string>
#include <vector>

namespace speech {

// The command line of voice-splitter, fixed at start-up.
struct SplitterSettings {
    std::string segmentationPath;
    std::string embeddingPath;
    int threads = 2;

    // None when either model option is absent, last or empty.
    static std::optional<SplitterSettings> fromArguments(const std::vector<std::string>& args, unsigned hardwareThreads);
};

} // namespace speech
