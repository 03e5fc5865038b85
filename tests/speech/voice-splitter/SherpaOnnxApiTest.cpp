/*
 * Checks the hand-declared C interface of sherpa-onnx against the library the test links. One test
 * compares version strings. The other fills the configuration structures with distinctive values,
 * creates both objects while standard error goes to a file, and searches the text the library
 * printed for those values.
 */
#include "speech/voice-splitter/SherpaOnnxApi.h"
#include "tests/speech/SpeechTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace vesk::test;
using namespace vesk::test::speech;

TEST(SherpaOnnxApi, TheLinkedLibraryIsThePinnedVersion) { EXPECT_STREQ(SherpaOnnxGetVersionStr(), ::speech::sherpaOnnxVersion); }

// With debug on, the library prints the configuration it read: every field we set
// must come back with its value, or our layouts and the library's differ.
TEST(SherpaOnnxApi, TheLibraryReadsOurConfigurationsFieldByField) {
    std::string segmentation = testData("segmentation.onnx"), embedding = testData("embedding.onnx");
    SherpaOnnxOfflineSpeakerDiarizationConfig config{};
    config.segmentation.pyannote.model = segmentation.c_str();
    // The fractions here are exact in binary, so they print without rounding, and the three thread
    // counts differ (3, 5, 6), so a value read from a neighbouring structure shows up.
    config.segmentation.pyannote.window_shift_ratio = 0.125f;
    config.segmentation.num_threads = 3;
    config.segmentation.debug = 1;
    config.segmentation.provider = "cpu";
    config.embedding = {embedding.c_str(), 5, 1, "cpu"};
    config.clustering = {7, 0.375f, 1};
    config.min_duration_on = 0.25f;
    config.min_duration_off = 0.625f;
    SherpaOnnxSpeakerEmbeddingExtractorConfig extractorConfig{embedding.c_str(), 6, 1, "cpu"};

    TempDir dir;
    // The library writes to descriptor 2 directly, so the descriptor itself is redirected; this
    // copy is what brings the old one back.
    int saved = dup(STDERR_FILENO);
    int log = open((dir / "log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    dup2(log, STDERR_FILENO);
    auto diarization = SherpaOnnxCreateOfflineSpeakerDiarization(&config);
    auto extractor = SherpaOnnxCreateSpeakerEmbeddingExtractor(&extractorConfig);
    // Restored before the first assertion, since a failing ASSERT leaves the function and would
    // keep later messages going to the log.
    dup2(saved, STDERR_FILENO);
    close(log);
    close(saved);
    std::string printed = readBytes(dir / "log");

    ASSERT_NE(diarization, nullptr);
    ASSERT_NE(extractor, nullptr);
    EXPECT_EQ(SherpaOnnxSpeakerEmbeddingExtractorDim(extractor), 8);
    EXPECT_NE(
        printed.find("model=\"" + segmentation + "\", window_shift_ratio=0.125), num_threads=3, debug=True, provider=\"cpu\")"),
        std::string::npos)
        << printed;
    EXPECT_NE(
        printed.find("SpeakerEmbeddingExtractorConfig(model=\"" + embedding + "\", num_threads=5, debug=True, provider=\"cpu\")"),
        std::string::npos);
    EXPECT_NE(printed.find("FastClusteringConfig(num_clusters=7, threshold=0.375, compute_confidence=True), "
                           "min_duration_on=0.25, min_duration_off=0.625)"),
              std::string::npos);
    // Six threads mark the stand-alone extractor; the five above belong to the extractor
    // configuration nested in the diarization.
    EXPECT_NE(
        printed.find("SpeakerEmbeddingExtractorConfig(model=\"" + embedding + "\", num_threads=6, debug=True, provider=\"cpu\")"),
        std::string::npos);
    SherpaOnnxDestroySpeakerEmbeddingExtractor(extractor);
    SherpaOnnxDestroyOfflineSpeakerDiarization(diarization);
}

} // namespace
