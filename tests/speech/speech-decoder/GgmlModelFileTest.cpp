/*
 * Checks the test that a ggml model file is whole, using the tiny test model and copies of it that
 * are cut or extended. Because that model ends after its vocabulary, tensor records can simply be
 * appended to it.
 */
#include "speech/speech-decoder/GgmlModelFile.h"
#include "tests/speech/SpeechTestSupport.h"

#include <gtest/gtest.h>

namespace speech {
namespace {

using namespace vesk::test;
using namespace vesk::test::speech;

// The bytes are those of the host, which match the model file's on a little-endian machine.
std::string int32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

TEST(GgmlModelFile, AcceptsTheTestModelWhole) { EXPECT_TRUE(isCompleteGgmlModel(testData("tiny-whisper.bin"))); }

TEST(GgmlModelFile, RefusesEveryCutOfTheTestModel) {
    std::string model = readBytes(testData("tiny-whisper.bin"));
    ASSERT_GT(model.size(), 1000u);
    TempDir dir;
    // Inside the header, the mel filters and the vocabulary (the whole model ends after its vocabulary).
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{20}, std::size_t{48}, std::size_t{60},
                               std::size_t{30000}, model.size() - 1}) {
        // Length 48 leaves the header alone and 30000 ends among the mel filters; the last length
        // lacks a single byte of the vocabulary.
        writeFile(dir / "cut.bin", model.substr(0, length));
        EXPECT_FALSE(isCompleteGgmlModel(dir / "cut.bin")) << length;
    }
}

TEST(GgmlModelFile, WalksTensorsAndRefusesOneCutShort) {
    std::string model = readBytes(testData("tiny-whisper.bin"));
    // A record holds the number of dimensions, the name's length, the type and each dimension,
    // then the name and the data: here 3 x 2 floats of 4 bytes, 24 bytes in all.
    std::string tensor = int32(2) + int32(4) + int32(0) + int32(3) + int32(2) + "abcd" + std::string(3 * 2 * 4, '\0'); // 3x2 f32
    TempDir dir;
    writeFile(dir / "whole.bin", model + tensor + tensor);
    EXPECT_TRUE(isCompleteGgmlModel(dir / "whole.bin"));
    writeFile(dir / "cut.bin", model + tensor + tensor.substr(0, tensor.size() - 1));
    EXPECT_FALSE(isCompleteGgmlModel(dir / "cut.bin"));
    writeFile(dir / "badtype.bin",
              model + int32(1) + int32(1) + int32(4) + int32(32) + "x" + std::string(100, '\0')); // a retired type
    EXPECT_FALSE(isCompleteGgmlModel(dir / "badtype.bin"));
}

// whisper.cpp logs a name it does not know, and fails on one past its log line.
TEST(GgmlModelFile, RefusesATensorNameLongerThanTheLibraryLogs) {
    std::string model = readBytes(testData("tiny-whisper.bin"));
    TempDir dir;
    for (const auto& [length, complete] : {std::pair{256, true}, std::pair{257, false}, std::pair{2000, false}}) {
        // The closing int32(0) is the data of the single float, so the record is whole at each
        // length and only the name can be the reason for a refusal.
        writeFile(dir / "named.bin",
                  model + int32(1) + int32(length) + int32(0) + int32(1) + std::string(length, 'q') + int32(0));
        EXPECT_EQ(isCompleteGgmlModel(dir / "named.bin"), complete) << length;
    }
}

TEST(GgmlModelFile, RefusesOtherFiles) {
    TempDir dir;
    writeFile(dir / "text.bin", "this is not a model at all, just some words in a file\n");
    EXPECT_FALSE(isCompleteGgmlModel(dir / "text.bin"));
    EXPECT_FALSE(isCompleteGgmlModel(dir / "missing.bin"));
    // A directory can exist and even be opened, yet it is no model.
    EXPECT_FALSE(isCompleteGgmlModel(dir.path()));
}

} // namespace
} // namespace speech
