/*
 * Picks speech-decoder's options out of its argument list; only the model path is required, and
 * the others fall back on defaults.
 */
#include "speech/speech-decoder/DecoderSettings.h"

#include "speech/frame/Options.h"

namespace speech {

std::optional<DecoderSettings> DecoderSettings::fromArguments(const std::vector<std::string>& args, unsigned hardwareThreads) {
    auto model = optionValue(args, "--model");
    if (!model || model->empty()) return std::nullopt;
    DecoderSettings settings;
    settings.modelPath = *model;
    // An absent or empty language keeps "en". Whether the library has the language is asked later,
    // by knowsLanguage.
    auto language = optionValue(args, "--language");
    if (language && !language->empty()) settings.language = *language;
    settings.threads = threadCount(optionValue(args, "--threads"), 4, hardwareThreads);
    return settings;
}

} // namespace speech
