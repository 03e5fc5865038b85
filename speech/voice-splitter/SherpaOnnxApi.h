/*
 * Declares the structs and functions through which voice-splitter reaches sherpa-onnx, in two
 * groups: diarization, which finds who speaks when, and embedding extraction, which describes a
 * voice as a row of numbers. Configurations are filled in by the caller and passed by pointer.
 * Objects come back as opaque pointers, and each kind has its own destroy function. Field order
 * and types are part of the binary interface: a change here does not change the library, which
 * would then read the wrong bytes.
 */
#pragma once

// The part of sherpa-onnx's flat C interface that voice-splitter calls. The
// library ships no header, so these declarations are ours; the layouts are those
// of sherpa-onnx 2.0.3 on x86-64 (the build refuses any other version, and the
// asserts below keep the layouts from drifting).

#include <cstddef>
#include <cstdint>

namespace speech {
// Has to change together with the layouts below, which hold for this version only.
constexpr const char* sherpaOnnxVersion = "2.0.3";
}

extern "C" {

// Left incomplete on purpose: the caller only passes pointers to these and cannot create, copy or
// delete one itself.
struct SherpaOnnxOfflineSpeakerDiarization;
struct SherpaOnnxOfflineSpeakerDiarizationResult;
struct SherpaOnnxSpeakerEmbeddingExtractor;
struct SherpaOnnxOnlineStream;

// Two pointers around two 32-bit numbers make 8 + 4 + 4 + 8 = 24 bytes without padding.
struct SherpaOnnxSpeakerEmbeddingExtractorConfig {
    const char* model;
    int32_t num_threads;
    int32_t debug;
    const char* provider;
};

// The float is followed by 4 bytes of padding, which brings the size to 16.
struct SherpaOnnxOfflineSpeakerSegmentationPyannoteModelConfig {
    const char* model;
    float window_shift_ratio; // 0 or less: a tenth of the window
};

struct SherpaOnnxOfflineSpeakerSegmentationModelConfig {
    SherpaOnnxOfflineSpeakerSegmentationPyannoteModelConfig pyannote;
    int32_t num_threads;
    int32_t debug;
    const char* provider;
};

struct SherpaOnnxFastClusteringConfig {
    int32_t num_clusters; // above 0 fixes the count; otherwise the threshold decides
    float threshold;
    int32_t compute_confidence;
};

// The nested parts are held by value, so a change in the size of one moves all that follow it.
struct SherpaOnnxOfflineSpeakerDiarizationConfig {
    SherpaOnnxOfflineSpeakerSegmentationModelConfig segmentation;
    SherpaOnnxSpeakerEmbeddingExtractorConfig embedding;
    SherpaOnnxFastClusteringConfig clustering;
    // Both limits are in seconds: shorter stretches of speech are dropped, and shorter gaps within
    // one speaker's speech are closed.
    float min_duration_on;
    float min_duration_off;
};

// Times are in seconds from the start of the samples passed in.
struct SherpaOnnxOfflineSpeakerDiarizationSegment {
    float start;
    float end;
    int32_t speaker;
    float confidence;
};

// The asserts below see only these declarations; this call tells which library is really in use.
const char* SherpaOnnxGetVersionStr(void);

// Gives null when the configuration is refused. The result is freed with
// SherpaOnnxDestroyOfflineSpeakerDiarization.
const SherpaOnnxOfflineSpeakerDiarization*
SherpaOnnxCreateOfflineSpeakerDiarization(const SherpaOnnxOfflineSpeakerDiarizationConfig* config);
void SherpaOnnxDestroyOfflineSpeakerDiarization(const SherpaOnnxOfflineSpeakerDiarization* diarization);
// Samples passed to the process call have to be at this rate; the call itself takes no rate.
int32_t SherpaOnnxOfflineSpeakerDiarizationGetSampleRate(const SherpaOnnxOfflineSpeakerDiarization* diarization);
const SherpaOnnxOfflineSpeakerDiarizationResult*
SherpaOnnxOfflineSpeakerDiarizationProcess(const SherpaOnnxOfflineSpeakerDiarization* diarization, const float* samples,
                                           int32_t n);
int32_t SherpaOnnxOfflineSpeakerDiarizationResultGetNumSpeakers(const SherpaOnnxOfflineSpeakerDiarizationResult* result);
int32_t SherpaOnnxOfflineSpeakerDiarizationResultGetNumSegments(const SherpaOnnxOfflineSpeakerDiarizationResult* result);
// Returns an array with as many elements as GetNumSegments reports, in the start order mergeTurns
// expects. One DestroySegment call frees the whole array, separately from the result.
const SherpaOnnxOfflineSpeakerDiarizationSegment*
SherpaOnnxOfflineSpeakerDiarizationResultSortByStartTime(const SherpaOnnxOfflineSpeakerDiarizationResult* result);
void SherpaOnnxOfflineSpeakerDiarizationDestroySegment(const SherpaOnnxOfflineSpeakerDiarizationSegment* segments);
void SherpaOnnxOfflineSpeakerDiarizationDestroyResult(const SherpaOnnxOfflineSpeakerDiarizationResult* result);

const SherpaOnnxSpeakerEmbeddingExtractor*
SherpaOnnxCreateSpeakerEmbeddingExtractor(const SherpaOnnxSpeakerEmbeddingExtractorConfig* config);
void SherpaOnnxDestroySpeakerEmbeddingExtractor(const SherpaOnnxSpeakerEmbeddingExtractor* extractor);
int32_t SherpaOnnxSpeakerEmbeddingExtractorDim(const SherpaOnnxSpeakerEmbeddingExtractor* extractor);
// A stream carries one stretch of audio: feed it, mark the input as finished, ask IsReady,
// compute, then destroy it.
const SherpaOnnxOnlineStream*
SherpaOnnxSpeakerEmbeddingExtractorCreateStream(const SherpaOnnxSpeakerEmbeddingExtractor* extractor);
int32_t SherpaOnnxSpeakerEmbeddingExtractorIsReady(const SherpaOnnxSpeakerEmbeddingExtractor* extractor,
                                                   const SherpaOnnxOnlineStream* stream);
// The array has as many floats as SherpaOnnxSpeakerEmbeddingExtractorDim gives, and is freed with
// the DestroyEmbedding function below.
const float* SherpaOnnxSpeakerEmbeddingExtractorComputeEmbedding(const SherpaOnnxSpeakerEmbeddingExtractor* extractor,
                                                                 const SherpaOnnxOnlineStream* stream);
void SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbedding(const float* embedding);

void SherpaOnnxOnlineStreamAcceptWaveform(const SherpaOnnxOnlineStream* stream, int32_t sampleRate, const float* samples,
                                          int32_t n);
// Tells the extractor that no more samples follow, so the last frames can be worked out.
void SherpaOnnxOnlineStreamInputFinished(const SherpaOnnxOnlineStream* stream);
void SherpaOnnxDestroyOnlineStream(const SherpaOnnxOnlineStream* stream);

} // extern "C"

static_assert(sizeof(SherpaOnnxSpeakerEmbeddingExtractorConfig) == 24);
static_assert(sizeof(SherpaOnnxOfflineSpeakerSegmentationPyannoteModelConfig) == 16);
static_assert(sizeof(SherpaOnnxOfflineSpeakerSegmentationModelConfig) == 32);
static_assert(sizeof(SherpaOnnxFastClusteringConfig) == 12);
// 32 + 24 + 12 + 4 + 4 make 76 bytes, rounded up to 80 because the pointers inside need 8-byte
// alignment.
static_assert(sizeof(SherpaOnnxOfflineSpeakerDiarizationConfig) == 80);
static_assert(offsetof(SherpaOnnxOfflineSpeakerDiarizationConfig, embedding) == 0x20);
static_assert(offsetof(SherpaOnnxOfflineSpeakerDiarizationConfig, clustering) == 0x38);
static_assert(offsetof(SherpaOnnxOfflineSpeakerDiarizationConfig, min_duration_on) == 0x44);
static_assert(offsetof(SherpaOnnxOfflineSpeakerDiarizationConfig, min_duration_off) == 0x48);
static_assert(sizeof(SherpaOnnxOfflineSpeakerDiarizationSegment) == 16);
