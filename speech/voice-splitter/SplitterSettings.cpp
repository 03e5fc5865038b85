/*
 * Picks voice-splitter's options out of its argument list; both model paths are required, because
 * one model finds the turns and the other describes their voices.
 */
#include "speech/voice-splitter/SplitterSettings.h"

#include "speech/frame/Options.h"

namespace speech {

std::optional<SplitterSettings> SplitterSettings::fromArguments(const std::vector<std::string>& args, unsigned hardwareThreads) {
    auto segmentation = optionValue(args, "--segmentation");
    auto embedding = optionValue(args, "--embedding");
    if (!segmentation || segmentation->empty() || !embedding || embedding->empty()) return std::nullopt;
    SplitterSettings settings;
    settings.segmentationPath = *segmentation;
    settings.embeddingPath = *embedding;
    // The same default as the struct's own; the two have to change together.
    settings.threads = threadCount(optionValue(args, "--threads"), 2, hardwareThreads);
    return settings;
}

} // namespace speech
