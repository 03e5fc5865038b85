/*
 * Turns a buffer of samples into speaker turns, each with a voice embedding when it is long
 * enough, by running two models through sherpa-onnx. load checks the library and both models, then
 * passes the two handles it creates to a VoiceSplitter, which releases them in its destructor. For
 * a request, work calls split, which diarizes the whole buffer once and then embeds the turns one
 * by one. Only a failed diarization fails the request; a turn that gets no embedding is still
 * reported.
 */
#include "speech/voice-splitter/VoiceSplitter.h"

#include "speech/frame/FrameProtocol.h"
#include "speech/frame/ModelFile.h"
#include "speech/frame/SilenceWatchdog.h"
#include "speech/voice-splitter/OnnxModelFile.h"
#include "speech/voice-splitter/SherpaOnnxApi.h"

#include <string_view>

namespace speech {

namespace {

// Metadata that cannot be read counts as unusable, so usable is called only with a map that
// exists.
bool modelPasses(const std::string& path, bool (*usable)(const std::map<std::string, std::string>&)) {
    auto metadata = readOnnxMetadata(path);
    return metadata && usable(*metadata);
}

// The configurations point into the model files' names, which outlive the creation calls.
SherpaOnnxSpeakerEmbeddingExtractorConfig extractorConfig(const ModelFile& embedding, int threads) {
    // The empty braces zero the whole struct, so every option not set below reaches the library as
    // null or zero and not as leftover stack bytes.
    SherpaOnnxSpeakerEmbeddingExtractorConfig config{};
    config.model = embedding.path().c_str();
    config.num_threads = threads;
    config.debug = 0;
    config.provider = "cpu";
    return config;
}

SherpaOnnxOfflineSpeakerDiarizationConfig diarizationConfig(const ModelFile& segmentation, const ModelFile& embedding,
                                                            int threads) {
    SherpaOnnxOfflineSpeakerDiarizationConfig config{};
    config.segmentation.pyannote.model = segmentation.path().c_str();
    config.segmentation.num_threads = threads;
    config.segmentation.debug = 0;
    config.segmentation.provider = "cpu";
    config.embedding = extractorConfig(embedding, threads);
    // Without a positive cluster count the library works out the number of speakers itself, from
    // the threshold on the next line. A lower threshold splits voices more readily, a higher one
    // joins them.
    config.clustering.num_clusters = -1;
    config.clustering.threshold = 0.5f;
    // Both limits are in seconds: speech shorter than 0.3 is dropped, and a pause shorter than 0.5
    // within one speaker is bridged.
    config.min_duration_on = 0.3f;
    config.min_duration_off = 0.5f;
    return config;
}

} // namespace

// An embedding model that fails the checks is reported as diarization. The extractor value is
// returned only when the diarization was created and the separate extractor was not.
std::variant<std::unique_ptr<VoiceSplitter>, VoiceSplitter::LoadFailure> VoiceSplitter::load(const SplitterSettings& settings) {
    // Our declarations match one version's layouts; another library in our folder
    // would read our configuration wrongly.
    if (std::string_view(SherpaOnnxGetVersionStr()) != sherpaOnnxVersion) return LoadFailure::diarization;
    auto segmentation = ModelFile::open(settings.segmentationPath);
    auto embeddingModel = ModelFile::open(settings.embeddingPath);
    if (!segmentation || !embeddingModel) return LoadFailure::diarization;
    // The library ends the whole process on a model whose metadata it cannot use,
    // so both models are checked before it sees them.
    bool segmentationUsable = modelPasses(segmentation->path(), isUsableSegmentationModel);
    bool embeddingUsable = modelPasses(embeddingModel->path(), isUsableEmbeddingModel);
    if (!segmentationUsable || !embeddingUsable) return LoadFailure::diarization;

    auto config = diarizationConfig(*segmentation, *embeddingModel, settings.threads);
    const SherpaOnnxOfflineSpeakerDiarization* diarization = SherpaOnnxCreateOfflineSpeakerDiarization(&config);
    if (!diarization) return LoadFailure::diarization;
    // The embedding model is loaded a second time: the diarization uses its own instance to group
    // voices, and this extractor serves embed.
    auto embedding = extractorConfig(*embeddingModel, settings.threads);
    const SherpaOnnxSpeakerEmbeddingExtractor* extractor = SherpaOnnxCreateSpeakerEmbeddingExtractor(&embedding);
    if (!extractor) {
        // No VoiceSplitter owns the first handle yet, so it has to be released by hand on this
        // path.
        SherpaOnnxDestroyOfflineSpeakerDiarization(diarization);
        return LoadFailure::extractor;
    }
    int dim = SherpaOnnxSpeakerEmbeddingExtractorDim(extractor);
    return std::unique_ptr<VoiceSplitter>(new VoiceSplitter(diarization, extractor, dim));
}

// Neither handle is null here, because load builds an object only after both creations succeeded.
VoiceSplitter::~VoiceSplitter() {
    SherpaOnnxDestroySpeakerEmbeddingExtractor(extractor_);
    SherpaOnnxDestroyOfflineSpeakerDiarization(diarization_);
}

// An empty list alone does not mean failure: failed is set only when the library returns no result
// at all.
std::vector<Turn> VoiceSplitter::diarize(std::span<const float> samples, bool& failed) {
    const SherpaOnnxOfflineSpeakerDiarizationResult* result =
        SherpaOnnxOfflineSpeakerDiarizationProcess(diarization_, samples.data(), static_cast<int32_t>(samples.size()));
    failed = result == nullptr;
    if (!result) return {};
    std::vector<Turn> pieces;
    int32_t count = SherpaOnnxOfflineSpeakerDiarizationResultGetNumSegments(result);
    if (count > 0) {
        if (const SherpaOnnxOfflineSpeakerDiarizationSegment* sorted =
                SherpaOnnxOfflineSpeakerDiarizationResultSortByStartTime(result)) {
            // The fields are copied out, so the sorted array and the result can both be freed
            // before the pieces are merged.
            for (int32_t i = 0; i < count; ++i) pieces.push_back({sorted[i].start, sorted[i].end, sorted[i].speaker});
            SherpaOnnxOfflineSpeakerDiarizationDestroySegment(sorted);
        }
    }
    SherpaOnnxOfflineSpeakerDiarizationDestroyResult(result);
    return mergeTurns(pieces);
}

// Returns an empty vector when the library gives no stream, is not ready after the whole input, or
// computes nothing. Each call has its own stream, so no audio carries over from one turn to the
// next.
std::vector<float> VoiceSplitter::embed(std::span<const float> samples) {
    std::vector<float> embedding;
    const SherpaOnnxOnlineStream* stream = SherpaOnnxSpeakerEmbeddingExtractorCreateStream(extractor_);
    if (!stream) return embedding;
    SherpaOnnxOnlineStreamAcceptWaveform(stream, 16000, samples.data(), static_cast<int32_t>(samples.size()));
    SherpaOnnxOnlineStreamInputFinished(stream);
    if (SherpaOnnxSpeakerEmbeddingExtractorIsReady(extractor_, stream)) {
        if (const float* values = SherpaOnnxSpeakerEmbeddingExtractorComputeEmbedding(extractor_, stream)) {
            // The library returns a bare pointer; its length is the dimension asked for once in
            // load.
            embedding.assign(values, values + dim_);
            SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbedding(values);
        }
    }
    SherpaOnnxDestroyOnlineStream(stream);
    return embedding;
}

std::optional<std::vector<SpeakerTurn>> VoiceSplitter::split(std::span<const float> samples) {
    bool failed = false;
    std::vector<Turn> turns = diarize(samples, failed);
    if (failed) return std::nullopt;
    std::vector<SpeakerTurn> out;
    for (const Turn& turn : turns) {
        SampleRange range = turnSamples(turn, samples.size());
        SpeakerTurn speakerTurn{turn, {}};
        // subspan checks no bounds, so the range must lie within the samples. A turn below the
        // minimum keeps its empty embedding.
        if (range.size() >= minimumEmbeddingSamples) speakerTurn.embedding = embed(samples.subspan(range.from, range.size()));
        out.push_back(std::move(speakerTurn));
    }
    return out;
}

std::string VoiceSplitter::work(std::int64_t id, std::span<const float> samples) {
    std::optional<std::vector<SpeakerTurn>> turns;
    std::int64_t started = 0, finished = 0;
    {
        // The block ends the busy scope before the reply is built, so the results and times are
        // declared outside it.
        BusyScope busy;
        started = steadyMs();
        turns = split(samples);
        finished = steadyMs();
    }
    // A failed diarization leaves the silence clock counting from the header.
    if (!turns) return errorLine(id, "diarize_failed");
    markAlive();
    return speakersLine(id, *turns, finished - started);
}

} // namespace speech
