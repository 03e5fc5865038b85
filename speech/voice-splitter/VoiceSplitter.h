#pragma once

#include "speech/frame/FrameServer.h"
#include "speech/voice-splitter/SplitterSettings.h"
#include "speech/voice-splitter/Turn.h"

#include <memory>
#include <optional>
#include <span>
#include <variant>

struct SherpaOnnxOfflineSpeakerDiarization;
struct SherpaOnnxSpeakerEmbeddingExtractor;

namespace speech {

// sherpa-onnx's offline diarization and its speaker embedding extractor, created
// once for the whole run.
class VoiceSplitter final : public SegmentWorker {
public:
    enum class LoadFailure { diarization, extractor };
    static std::variant<std::unique_ptr<VoiceSplitter>, LoadFailure> load(const SplitterSettings& settings);
    ~VoiceSplitter() override;

    int dim() const { return dim_; }

    // The speaker turns of the samples with their embeddings; none when the
    // diarization returns nothing.
    std::optional<std::vector<SpeakerTurn>> split(std::span<const float> samples);

    std::string work(std::int64_t id, std::span<const float> samples) override;

private:
    VoiceSplitter(const SherpaOnnxOfflineSpeakerDiarization* diarization, const SherpaOnnxSpeakerEmbeddingExtractor* extractor,
                  int dim)
        : diarization_(diarization), extractor_(extractor), dim_(dim) {}

    std::vector<Turn> diarize(std::span<const float> samples, bool& failed);
    std::vector<float> embed(std::span<const float> samples);

    const SherpaOnnxOfflineSpeakerDiarization* diarization_;
    const SherpaOnnxSpeakerEmbeddingExtractor* extractor_;
    int dim_;
};

} // namespace speech
