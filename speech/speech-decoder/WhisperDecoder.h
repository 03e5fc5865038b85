#pragma once

#include "speech/frame/FrameServer.h"
#include "speech/speech-decoder/DecoderSettings.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct whisper_context;

namespace speech {

// One whisper.cpp context for the whole run; each segment is decoded on its own.
class WhisperDecoder final : public SegmentWorker {
public:
    // Silences the library and makes the compute backends of the program's own
    // folder usable. Call once, before loading.
    static void prepareLibrary();
    // Whether the decoder can be given `language`: "auto", or a language of the
    // library's own list, by its code ("de") or its name ("german"). The library
    // takes any other text as an unknown language and fails on a long one while
    // logging it; the list is read without a word logged.
    static bool knowsLanguage(std::string_view language);
    // None when the file is not a whole model or whisper.cpp refuses it.
    static std::unique_ptr<WhisperDecoder> load(const DecoderSettings& settings);
    ~WhisperDecoder() override;
    // The decoder owns the library context: a copy would free it twice.
    WhisperDecoder(const WhisperDecoder&) = delete;
    WhisperDecoder& operator=(const WhisperDecoder&) = delete;

    struct Decoded {
        std::string text;
        std::int64_t ms = 0;
    };
    // The text of all result segments, none when decoding fails.
    std::optional<Decoded> decode(std::span<const float> samples);

    std::size_t minimumSamples() const override { return 16000; }
    std::string work(std::int64_t id, std::span<const float> samples) override;

private:
    WhisperDecoder(whisper_context* context, DecoderSettings settings) : context_(context), settings_(std::move(settings)) {}

    whisper_context* context_;
    DecoderSettings settings_;
};

} // namespace speech
