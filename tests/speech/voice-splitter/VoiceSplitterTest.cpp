/*
 * Runs the built voice-splitter program as a child and talks to it over its pipes: binary segments
 * go in, JSON lines come out. The fixture starts a child with the small test models and takes its
 * ready line, after which the tests write segments and read replies in order. The start-up tests
 * launch their own children with bad arguments or models and check exit status and standard error.
 * The last test needs real models named in the environment and is skipped without them.
 */
#include "platform/core/Json.h"
#include "tests/speech/SpeechTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

namespace {

using namespace vesk::test;
using namespace vesk::test::speech;

std::string splitter() { return programPath("voice-splitter"); }

std::vector<double> embeddingOf(const platform::Json& turn) { return turn["embedding"].get<std::vector<double>>(); }

// Compares direction, not length: 1 for the same direction, 0 for perpendicular vectors. An empty
// or all-zero vector gives 0/0, a NaN, which fails both a greater-than and a less-than
// expectation, so a missing embedding cannot pass as similar or different.
double cosine(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0, na = 0, nb = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    return dot / std::sqrt(na * nb);
}

class VoiceSplitter : public testing::Test {
protected:
    // Takes the ready line off the output first, so that the first next() in a test meets a reply.
    // A failed assertion here keeps the test body from running.
    void SetUp() override {
        ready_ = child_.readLine(60);
        ASSERT_TRUE(ready_) << child_.stderrText();
    }
    // Gives JSON null both when no line comes within 120 seconds and when the line does not parse;
    // the second case also records a failure with the line's text.
    platform::Json next() {
        auto line = child_.readLine(120);
        if (!line) return nullptr;
        auto json = platform::parseJsonLine(*line);
        EXPECT_TRUE(json) << *line;
        return json ? *json : platform::Json(nullptr);
    }

    // googletest builds a new fixture object for each test, so no test sees a child that an
    // earlier one has used or ended.
    ChildProcess child_{splitter(), {"--segmentation", testData("segmentation.onnx"), "--embedding", testData("embedding.onnx")}};
    std::optional<std::string> ready_;
};

TEST_F(VoiceSplitter, SaysReadyWithTheEmbeddingLength) {
    // rfind with position 0 tests for a prefix. The load time that follows varies from run to run,
    // so it is left out, and the next check covers the line as a whole.
    EXPECT_EQ(ready_->rfind("{\"t\":\"ready\",\"proto\":1,\"dim\":8,\"loadMs\":", 0), 0u) << *ready_;
    EXPECT_TRUE(platform::parseJsonLine(*ready_));
}

TEST_F(VoiceSplitter, SplitsTwoVoicesIntoThreeTurnsInOrder) {
    std::string samples = readBytes(testData("aba.raw"));
    child_.write(segment(7, samples));
    auto reply = next();
    ASSERT_EQ(reply.value("t", ""), "speakers") << reply.dump();
    EXPECT_EQ(reply.value("id", 0), 7);
    EXPECT_TRUE(reply["ms"].is_number_integer());
    const auto& turns = reply["turns"];
    ASSERT_EQ(turns.size(), 3u) << reply.dump();
    // Starts below zero so that a first turn at 0 ms passes the strict comparison in the loop.
    long long previousEnd = -1;
    for (const auto& turn : turns) {
        EXPECT_EQ(turn.size(), 3u);
        long long start = turn["startMs"], end = turn["endMs"];
        // Strict, so successive turns may neither overlap nor touch.
        EXPECT_LT(previousEnd, start);
        EXPECT_LT(start, end);
        EXPECT_EQ(embeddingOf(turn).size(), 8u);
        previousEnd = end;
    }
    // Two bytes a sample and 16 samples a millisecond give the recording's length: 32000 bytes are
    // 1000 ms. No turn may end after it.
    EXPECT_LE(previousEnd, static_cast<long long>(samples.size() / 2 / 16));
    EXPECT_GT(cosine(embeddingOf(turns[0]), embeddingOf(turns[2])), 0.8) << "the first voice returns";
    EXPECT_LT(cosine(embeddingOf(turns[0]), embeddingOf(turns[1])), 0.5) << "the second voice differs";
}

TEST_F(VoiceSplitter, AnswersSilenceWithNoTurnsAndServesOn) {
    // Both segments go out in one write, so the child has to find the second one's start by itself
    // and answer in the order sent.
    child_.write(segment(1, silence(48000)) + segment(2, silence(1)));
    for (int id : {1, 2}) {
        auto reply = next();
        EXPECT_EQ(reply.value("t", ""), "speakers") << reply.dump();
        EXPECT_EQ(reply.value("id", 0), id);
        EXPECT_EQ(reply["turns"], platform::Json::array());
    }
}

// The two errors differ in what follows. After the unsupported rate the child passes over the
// samples and still reads the next header, as the reply for id 4 shows. After the bad header it
// stops by itself with status 0, although its input is still open.
TEST_F(VoiceSplitter, SharesTheFramingOfTheDecoder) {
    child_.write(segmentHeader(3, 4, 8000) + silence(4) + segmentHeader(4, 0));
    EXPECT_EQ(child_.readLine(60), R"({"t":"error","id":3,"msg":"unsupported_sample_rate"})");
    EXPECT_EQ(child_.readLine(60), R"({"t":"error","id":4,"msg":"bad_segment_header"})");
    // No line can mean end of output or a timeout; the exit status checked next tells that the
    // child did end.
    EXPECT_EQ(child_.readLine(30), std::nullopt);
    EXPECT_EQ(child_.wait(30), 0);
}

TEST(VoiceSplitterStartup, ReportsFailuresOnStandardErrorOnly) {
    const std::string usage = "voice-splitter: --segmentation <onnx> and --embedding <onnx> are required\n";
    const std::string loadFailure = "voice-splitter: failed to load the segmentation/embedding models\n";
    std::string segmentation = testData("segmentation.onnx"), embedding = testData("embedding.onnx");
    TempDir dir;
    std::string model = readBytes(segmentation);
    writeFile(dir / "cut.onnx", model.substr(0, model.size() - 20));
    writeFile(dir / "words.onnx", "not a model\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
        int status;
    };
    // Status 2 stands for unusable arguments, which include an empty path and a flag without its
    // value; status 3 stands for models that do not load. The last case swaps two models that load
    // in their proper places, so being readable is not enough.
    std::vector<Case> cases = {
        {{}, usage, 2},
        {{"--segmentation", segmentation}, usage, 2},
        {{"--embedding", embedding}, usage, 2},
        {{"--segmentation", "", "--embedding", embedding}, usage, 2},
        {{"--embedding", embedding, "--segmentation"}, usage, 2},
        {{"--segmentation", dir / "missing.onnx", "--embedding", embedding}, loadFailure, 3},
        {{"--segmentation", dir / "cut.onnx", "--embedding", embedding}, loadFailure, 3},
        {{"--segmentation", dir / "words.onnx", "--embedding", embedding}, loadFailure, 3},
        {{"--segmentation", testData("bare.onnx"), "--embedding", embedding}, loadFailure, 3},
        {{"--segmentation", segmentation, "--embedding", testData("bare.onnx")}, loadFailure, 3},
        {{"--segmentation", embedding, "--embedding", segmentation}, loadFailure, 3},
    };
    for (const auto& c : cases) {
        ChildProcess child(splitter(), c.args);
        // Nothing may appear on standard output, not even a ready line.
        EXPECT_EQ(child.readLine(60), std::nullopt);
        EXPECT_EQ(child.wait(60), c.status) << (c.args.empty() ? "" : c.args.back());
        // Compared as a whole and after the child has ended, so any extra text from the library
        // would fail the case too.
        EXPECT_EQ(child.stderrText(), c.message);
    }
}

// Either model being no regular file fails start-up at once: a FIFO nobody
// writes to would otherwise hold the open for good.
TEST(VoiceSplitterStartup, RefusesModelsThatAreNoRegularFiles) {
    std::string segmentation = testData("segmentation.onnx"), embedding = testData("embedding.onnx");
    TempDir dir;
    const std::string fifo = dir / "fifo.onnx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Each model is tried in turn with the other one valid, so that a check made on just one of
    // the two paths would be noticed. Besides the FIFO there are a device that never ends, one
    // that is empty, and a folder.
    const std::vector<std::vector<std::string>> cases = {
        {"--segmentation", fifo, "--embedding", embedding},
        {"--segmentation", segmentation, "--embedding", fifo},
        {"--segmentation", fifo, "--embedding", fifo},
        {"--segmentation", "/dev/zero", "--embedding", embedding},
        {"--segmentation", segmentation, "--embedding", "/dev/null"},
        {"--segmentation", dir.path(), "--embedding", embedding},
        {"--segmentation", segmentation, "--embedding", dir.path()},
    };
    for (const auto& args : cases) {
        ChildProcess child(splitter(), args);
        EXPECT_EQ(child.readLine(60), std::nullopt);
        EXPECT_EQ(child.wait(60), 3) << args[1] << " " << args[3];
        EXPECT_EQ(child.stderrText(), "voice-splitter: failed to load the segmentation/embedding models\n");
    }
}

// Expects less than the tests with the small models: at least one turn, and no fixed count or
// similarity, since the results depend on the models supplied.
TEST(VoiceSplitterRealModels, SplitsTheRecording) {
    auto segmentation = modelFromEnvironment("VESK_SEGMENTATION_MODEL");
    auto embedding = modelFromEnvironment("VESK_EMBEDDING_MODEL");
    if (!segmentation || !embedding)
        GTEST_SKIP() << "set VESK_SEGMENTATION_MODEL and VESK_EMBEDDING_MODEL to sherpa-onnx models to run this test";
    ChildProcess child(splitter(), {"--segmentation", *segmentation, "--embedding", *embedding});
    auto ready = child.readLine(300);
    ASSERT_TRUE(ready) << child.stderrText();
    int dim = platform::parseJsonLine(*ready)->value("dim", 0);
    child.write(segment(1, readBytes(testData("aba.raw"))));
    auto reply = child.readLine(300);
    ASSERT_TRUE(reply);
    auto json = platform::parseJsonLine(*reply);
    ASSERT_TRUE(json);
    ASSERT_EQ(json->value("t", ""), "speakers") << *reply;
    ASSERT_FALSE((*json)["turns"].empty());
    for (const auto& turn : (*json)["turns"]) {
        // A turn may come without an embedding; one that is there must have the length announced
        // in the ready line.
        if (!turn["embedding"].empty()) {
            EXPECT_EQ(turn["embedding"].size(), static_cast<std::size_t>(dim));
        }
    }
}

} // namespace
