/*
 * Checks reading the metadata of an ONNX file and then judging from it whether the model can serve
 * for segmentation or for embedding. The two steps are separate: a file can be read well and still
 * be unusable, and the judging functions take a plain map. The later tests therefore need no files
 * and change one entry at a time in a map known to be accepted.
 */
#include "speech/voice-splitter/OnnxModelFile.h"
#include "tests/speech/SpeechTestSupport.h"

#include <gtest/gtest.h>

namespace speech {
namespace {

using namespace vesk::test;
using namespace vesk::test::speech;
using Metadata = std::map<std::string, std::string>;

TEST(OnnxModelFile, ReadsTheMetadataOfTheTestModels) {
    auto segmentation = readOnnxMetadata(testData("segmentation.onnx"));
    ASSERT_TRUE(segmentation);
    EXPECT_EQ(segmentation->at("window_size"), "16000");
    EXPECT_TRUE(isUsableSegmentationModel(*segmentation));
    auto embedding = readOnnxMetadata(testData("embedding.onnx"));
    ASSERT_TRUE(embedding);
    EXPECT_EQ(embedding->at("framework"), "wespeaker");
    EXPECT_TRUE(isUsableEmbeddingModel(*embedding));
    // Each model is also offered for the other's role, so a check that accepted anything readable
    // would fail.
    EXPECT_FALSE(isUsableEmbeddingModel(*segmentation));
    EXPECT_FALSE(isUsableSegmentationModel(*embedding));
}

TEST(OnnxModelFile, AModelWithoutMetadataReadsButIsUnusable) {
    auto bare = readOnnxMetadata(testData("bare.onnx"));
    ASSERT_TRUE(bare);
    // An empty map is a successful read, unlike the missing result for a file that is no model.
    EXPECT_TRUE(bare->empty());
    EXPECT_FALSE(isUsableSegmentationModel(*bare));
}

TEST(OnnxModelFile, RefusesCutAndForeignFiles) {
    std::string model = readBytes(testData("segmentation.onnx"));
    TempDir dir;
    // Half a file and a file short of its last byte both have to be noticed, so reading cannot
    // stop once the metadata is found.
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{10}, model.size() / 2, model.size() - 1}) {
        writeFile(dir / "cut.onnx", model.substr(0, length));
        EXPECT_FALSE(readOnnxMetadata(dir / "cut.onnx")) << length;
    }
    writeFile(dir / "text.onnx", "this is not a model\n");
    EXPECT_FALSE(readOnnxMetadata(dir / "text.onnx"));
    EXPECT_FALSE(readOnnxMetadata(dir / "missing.onnx"));
    EXPECT_FALSE(readOnnxMetadata(dir.path()));
}

// The defaults describe 3 speakers with at most 2 at once. That makes 7 classes: one for silence,
// three for single speakers and three for pairs.
Metadata segmentationMetadata(const char* powerset = "2", const char* classes = "7") {
    return {{"sample_rate", "16000"},         {"window_size", "160000"}, {"receptive_field_size", "991"},
            {"receptive_field_shift", "270"}, {"num_speakers", "3"},     {"powerset_max_classes", powerset},
            {"num_classes", classes}};
}

TEST(SegmentationMetadata, NeedsEveryValueAndAClassCountThatFitsThePowerset) {
    EXPECT_TRUE(isUsableSegmentationModel(segmentationMetadata()));
    for (const auto& [key, unused] : segmentationMetadata()) {
        Metadata missing = segmentationMetadata();
        missing.erase(key);
        EXPECT_FALSE(isUsableSegmentationModel(missing)) << key;
        // A negative number, digits followed by letters and an empty value are refused for each
        // key in turn, so being present is not enough.
        for (const char* bad : {"-1", "12abc", ""}) {
            Metadata garbled = segmentationMetadata();
            garbled.insert_or_assign(key, bad);
            EXPECT_FALSE(isUsableSegmentationModel(garbled)) << key << " " << bad;
        }
    }
    // With one speaker at a time there are 1 + 3 = 4 classes, which no longer fits once pairs are
    // allowed. The last case adds up as well, 1 + 3 + 3 + 1 = 8, yet three speakers at once are
    // refused.
    EXPECT_TRUE(isUsableSegmentationModel(segmentationMetadata("1", "4")));
    EXPECT_FALSE(isUsableSegmentationModel(segmentationMetadata("2", "4")));
    EXPECT_FALSE(isUsableSegmentationModel(segmentationMetadata("3", "8")));
}

TEST(EmbeddingMetadata, NeedsAKnownFrameworkAndItsValues) {
    Metadata wespeaker = {{"framework", "wespeaker"},
                          {"output_dim", "256"},
                          {"sample_rate", "16000"},
                          {"normalize_samples", "0"},
                          {"language", "English"}};
    EXPECT_TRUE(isUsableEmbeddingModel(wespeaker));
    // Removes one key at a time from a fresh copy, so each refusal is due to that key alone.
    for (const auto& [key, value] : wespeaker) {
        Metadata missing = wespeaker;
        missing.erase(key);
        EXPECT_FALSE(isUsableEmbeddingModel(missing)) << key;
    }
    Metadata other = wespeaker;
    other["framework"] = "someone-else";
    EXPECT_FALSE(isUsableEmbeddingModel(other));
    Metadata normalised = wespeaker;
    // This key is optional, as the map above passes without it, but when present its value has to
    // be a known one.
    normalised["feature_normalize_type"] = "global-mean";
    EXPECT_TRUE(isUsableEmbeddingModel(normalised));
    normalised["feature_normalize_type"] = "per-utterance";
    EXPECT_FALSE(isUsableEmbeddingModel(normalised));
    // This framework needs keys of its own: feat_dim is required here, while the wespeaker map is
    // accepted without it.
    Metadata nemo = {{"framework", "nemo"},    {"output_dim", "192"},      {"feat_dim", "80"},     {"sample_rate", "16000"},
                     {"window_size_ms", "25"}, {"window_stride_ms", "10"}, {"language", "English"}};
    EXPECT_TRUE(isUsableEmbeddingModel(nemo));
    nemo.erase("feat_dim");
    EXPECT_FALSE(isUsableEmbeddingModel(nemo));
}

} // namespace
} // namespace speech
