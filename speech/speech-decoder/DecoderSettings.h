#pragma once

#include <optional>
#include <string>
#include <vector>

namespace speech {

// The command line of speech-decoder, fixed at start-up.
struct DecoderSettings {
    std::string modelPath;
    std::string language = "en"; // "auto" lets the decoder detect it
    int threads = 4;

    // None when "--model" is absent, last or empty.
    static std::optional<DecoderSettings> fromArguments(const std::vector<std::string>& args, unsigned hardwareThreads);
};

} // namespace speech
