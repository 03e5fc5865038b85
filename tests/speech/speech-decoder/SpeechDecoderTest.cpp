/*
 * Runs the speech-decoder program as a child process, writes frames to its standard input and
 * checks its reply lines, standard error and exit status. Fixture tests each get a process on the
 * tiny model whose ready line is already read, so the next line answers their own input. The
 * start-up, failure, silence and real-model tests start the child themselves with their own
 * arguments. A segment is a header line followed directly by raw samples, so the count in the
 * header decides where the next line begins.
 */
#include "platform/core/Json.h"
#include "tests/speech/SpeechTestSupport.h"
#include "tests/support/TimingRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace vesk::test;
using namespace vesk::test::speech;

std::string decoder() { return programPath("speech-decoder"); }

// A decoder on the tiny model that has written its ready line.
class SpeechDecoder : public testing::Test {
protected:
    void SetUp() override {
        // The ready line is taken off the output here, otherwise each test's first read would
        // return it. The child's standard error is shown if loading failed.
        ready_ = child_.readLine(60);
        ASSERT_TRUE(ready_) << child_.stderrText();
    }
    // Gives a null value when no line came in time; a line that is not JSON also records a failure
    // here.
    platform::Json next(double seconds = 60) {
        auto line = child_.readLine(seconds);
        if (!line) return nullptr;
        auto json = platform::parseJsonLine(*line);
        EXPECT_TRUE(json) << *line;
        return json ? *json : platform::Json(nullptr);
    }
    // After an ending: no more output and exit status 0.
    void expectEndsCleanly() {
        EXPECT_EQ(child_.readLine(30), std::nullopt);
        // The missing line alone could mean a decoder that is merely quiet; the exit status shows
        // that it really ended.
        EXPECT_EQ(child_.wait(30), 0);
    }

    // Started while the fixture is constructed, before SetUp. GoogleTest builds a new fixture for
    // each test, so no test sees a decoder that another one has ended.
    ChildProcess child_{decoder(), {"--model", testData("tiny-whisper.bin")}};
    std::optional<std::string> ready_;
};

TEST_F(SpeechDecoder, SaysReadyWithTheModelFileName) {
    auto ready = platform::parseJsonLine(*ready_);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->value("t", ""), "ready");
    EXPECT_EQ(ready->value("proto", 0), 1);
    EXPECT_EQ(ready->value("model", ""), "tiny-whisper.bin");
    EXPECT_TRUE((*ready)["loadMs"].is_number_integer());
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // It fixes the key order and spacing, which the parsed values above cannot show, and stops
    // before the load time, which varies.
    EXPECT_EQ(ready_->rfind("{\"t\":\"ready\",\"proto\":1,\"model\":\"tiny-whisper.bin\",\"loadMs\":", 0), 0u);
}

TEST_F(SpeechDecoder, DecodesSilenceToEmptyTextOneLinePerSegment) {
    // Written in one go, so the replies also show that segments are answered in order. The last
    // one holds a single sample and still gets its line.
    child_.write(segment(3, silence(16000)) + segment(4, silence(8000)) + segment(5, silence(1)));
    for (int id : {3, 4, 5}) {
        auto reply = next();
        EXPECT_EQ(reply.value("t", ""), "text");
        EXPECT_EQ(reply.value("id", 0), id);
        // The "?" default tells a reply without a text from one whose text is empty.
        EXPECT_EQ(reply.value("text", "?"), "");
        EXPECT_TRUE(reply["ms"].is_number_integer());
    }
    child_.writeLine(R"({"t":"shutdown"})");
    expectEndsCleanly();
}

TEST_F(SpeechDecoder, SkipsTheSamplesOfAnotherRateAndServesOn) {
    // The 8 bytes of the refused segment have to be read and dropped; left in the stream, they
    // would run into the header of segment 6.
    child_.write(segmentHeader(3, 4, 8000) + silence(4) + segment(6, silence(100)));
    EXPECT_EQ(child_.readLine(60), R"({"t":"error","id":3,"msg":"unsupported_sample_rate"})");
    EXPECT_EQ(next().value("id", 0), 6);
}

TEST_F(SpeechDecoder, EndsAfterAShortRead) {
    // The header announces 32000 bytes and only 100 follow. Closing the input turns the wait for
    // the rest into a short read.
    child_.write(segmentHeader(5, 16000) + std::string(100, '\x01'));
    child_.closeStdin();
    EXPECT_EQ(child_.readLine(60), R"({"t":"error","id":5,"msg":"short_read"})");
    expectEndsCleanly();
}

TEST_F(SpeechDecoder, AcceptsTheLargestSegmentHeader) {
    // The answer short_read, not bad_segment_header, shows that a count of 4,800,000 passed the
    // header check, without sending the 9.6 MB it announces.
    child_.write(segmentHeader(8, 4'800'000) + silence(10));
    child_.closeStdin();
    EXPECT_EQ(child_.readLine(60), R"({"t":"error","id":8,"msg":"short_read"})");
    expectEndsCleanly();
}

// Joins the fixture with a parameter, so each case has a decoder of its own, which it needs
// because the decoder ends after the reply. The pair is the header line and the expected answer.
class BadHeader : public SpeechDecoder, public testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(BadHeader, AnswersBadSegmentHeaderAndEnds) {
    child_.writeLine(GetParam().first);
    child_.write(silence(16000)); // never read: the stream is out of step
    EXPECT_EQ(child_.readLine(60), GetParam().second);
    expectEndsCleanly();
}

// The count 4800001 is one above the largest accepted. The reply carries id -1 when the header has
// no id or one too large to be read, as with 99999999999999.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadHeader,
    testing::Values(
        std::pair{R"({"t":"segment","id":1})", R"({"t":"error","id":1,"msg":"bad_segment_header"})"},
        std::pair{R"({"t":"segment","id":2,"samples":0})", R"({"t":"error","id":2,"msg":"bad_segment_header"})"},
        std::pair{R"({"t":"segment","id":3,"samples":-16000})", R"({"t":"error","id":3,"msg":"bad_segment_header"})"},
        std::pair{R"({"t":"segment","id":4,"samples":4800001})", R"({"t":"error","id":4,"msg":"bad_segment_header"})"},
        std::pair{R"({"t":"segment","samples":"16000"})", R"({"t":"error","id":-1,"msg":"bad_segment_header"})"},
        std::pair{R"({"t":"segment","id":99999999999999,"samples":0})", R"({"t":"error","id":-1,"msg":"bad_segment_header"})"},
        // Counts not written as integers: read by their first digits they would put the stream out of step.
        std::pair{R"({"t":"segment","id":5,"samples":1.5e3})", R"({"t":"error","id":5,"msg":"bad_segment_header"})"},
        std::pair{R"({"t":"segment","id":6,"samples":16000.0})", R"({"t":"error","id":6,"msg":"bad_segment_header"})"},
        std::pair{R"({"t":"segment","id":7,"samples":2e3,"rate":16000})", R"({"t":"error","id":7,"msg":"bad_segment_header"})"},
        std::pair{R"({"t":"segment","id":8,"samples":12abc})", R"({"t":"error","id":8,"msg":"bad_segment_header"})"}));

TEST_F(SpeechDecoder, IgnoresPingsAndUnknownLinesAndCarriageReturns) {
    // None of these lines gets a reply, so the first one to arrive has to be that of segment 12.
    // The second ping has a space after its colon and is just an unknown line.
    child_.write("{\"t\":\"ping\"}\n{\"t\": \"ping\"}\nnot json\n\n{\"t\":\"other\"}\n");
    child_.write("{\"t\":\"seg\rment\",\"id\":\r12,\"samples\":10}\r\n" + silence(10));
    auto reply = next();
    EXPECT_EQ(reply.value("t", ""), "text");
    EXPECT_EQ(reply.value("id", 0), 12);
}

TEST_F(SpeechDecoder, TakesAHeaderOf4096BytesButEndsOnALongerOne) {
    std::string header = segmentHeader(7, 10);
    // Pads with spaces after the brace, where JSON allows them. The header is 35 bytes without its
    // line feed, so 4061 spaces bring it to 4096.
    header.insert(1, 4096 - (header.size() - 1), ' ');
    ASSERT_EQ(header.size(), 4097u); // 4096 bytes and the line feed
    child_.write(header + silence(10));
    EXPECT_EQ(next().value("id", 0), 7);
    // One byte over the limit ends the decoder, and segment 9 behind it must go unanswered.
    child_.write(std::string(4097, ' ') + "\n" + segment(9, silence(10)));
    expectEndsCleanly();
}

TEST_F(SpeechDecoder, EndsAtTheEndOfInputAndOnShutdown) {
    // The segment after the shutdown line must not be decoded, although it is already in the pipe.
    child_.write("{\"t\":\"shutdown\"}\n" + segment(1, silence(10)));
    expectEndsCleanly();
}

TEST_F(SpeechDecoder, EndsAtTheEndOfInput) {
    child_.closeStdin();
    expectEndsCleanly();
}

// Any complete line, even one of no known kind, restarts the 30-second silence
// clock; the watchdog looks every 5 seconds. How late the decoder ends is a timing
// a loaded machine can stretch; how early it ends is not.
TEST(SpeechDecoderSilence, EndsThirtySecondsAfterTheLastLine) {
    EXPECT_TRUE(timingHoldsInOneOfThreeRuns("the end thirty seconds after the last line", [] {
        ChildProcess child(decoder(), {"--model", testData("tiny-whisper.bin")});
        EXPECT_TRUE(child.readLine(60)) << child.stderrText();
        auto started = std::chrono::steady_clock::now();
        // After 20 silent seconds the decoder still has to be running.
        EXPECT_EQ(child.wait(20), std::nullopt);
        // The space makes this a line of no known kind. Sent at about 20 seconds, it moves the
        // earliest end to about 50.
        child.writeLine(R"({"t": "ping"})");
        // Waits well past the accepted 65 seconds, so that a late end is measured and not cut off.
        EXPECT_EQ(child.wait(120), 0);
        double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Ending early is a plain failure, with one second of slack below 50. Ending late is
        // returned as a message, and an empty message means the time was kept.
        EXPECT_GE(waited, 49.0);
        return waited <= 65.0 ? std::string() : "ended after " + std::to_string(waited) + " s";
    }));
}

// The tiny model without the vocabulary entry for a space: it loads, and then
// whisper.cpp throws from inside every decode.
std::string modelWithoutSpaceToken() {
    std::string model = readBytes(testData("tiny-whisper.bin"));
    // The two mel dimensions take 8 bytes and the 80 x 201 floats 64320, so the vocabulary starts
    // at byte 64376.
    const std::size_t vocabulary = 48 + 8 + 80 * 201 * 4; // header, then mel filters
    std::string tokens;
    // Starts behind the 4-byte count. Each entry of the test model is 5 bytes, a 4-byte length and
    // one character, and the entries run to the end of the file.
    for (std::size_t at = vocabulary + 4; at + 5 <= model.size(); at += 5) {
        if (model[at + 4] != ' ') tokens += model.substr(at, 5);
    }
    // The count has to match the entries kept, or the file would no longer be read as a whole
    // model.
    std::int32_t count = static_cast<std::int32_t>(tokens.size() / 5);
    return model.substr(0, vocabulary) + std::string(reinterpret_cast<const char*>(&count), 4) + tokens;
}

TEST(SpeechDecoderFailure, AnswersDecodeFailedAndServesOn) {
    TempDir dir;
    writeFile(dir / "no-space.bin", modelWithoutSpaceToken());
    ChildProcess child(decoder(), {"--model", dir / "no-space.bin"});
    ASSERT_TRUE(child.readLine(60)) << child.stderrText();
    // The second segment shows that a failed decode neither ends the process nor puts the stream
    // out of step.
    child.write(segment(3, silence(16000)) + segment(4, silence(100)));
    EXPECT_EQ(child.readLine(60), R"({"t":"error","id":3,"msg":"decode_failed"})");
    EXPECT_EQ(child.readLine(60), R"({"t":"error","id":4,"msg":"decode_failed"})");
    child.closeStdin();
    EXPECT_EQ(child.wait(60), 0);
}

// The message is the whole of standard error, not a part of it. Status 2 stands for arguments that
// cannot be used and 3 for a model that cannot be loaded.
struct StartupCase {
    std::vector<std::string> args;
    std::string message; // "PATH" stands for the model path
    int status;
};

const std::string unknownLanguage = "speech-decoder: --language has to be auto or a language the decoder knows, such as en\n";

TEST(SpeechDecoderStartup, ReportsFailuresOnStandardErrorOnly) {
    TempDir dir;
    std::string model = readBytes(testData("tiny-whisper.bin"));
    writeFile(dir / "cut.bin", model.substr(0, model.size() / 2));
    writeFile(dir / "words.bin", "not a model\n");
    writeFile(dir / "empty.bin", "");
    // One f32 tensor whose name the library would log into a line too short for it.
    const std::int32_t longName[] = {1, 2000, 0, 1};
    // The record is complete, with four bytes for its one float, so the length of the name is what
    // gets the file refused.
    writeFile(dir / "named.bin", model + std::string(reinterpret_cast<const char*>(longName), sizeof longName) +
                                     std::string(2000, 'q') + std::string(4, '\0'));
    // The last case has both a bad language and a missing model and expects the language message,
    // so the language is judged first. "EN" shows that codes are matched by case.
    std::vector<StartupCase> cases = {
        {{}, "speech-decoder: --model <path to ggml .bin> is required\n", 2},
        {{"--threads", "2", "--model"}, "speech-decoder: --model <path to ggml .bin> is required\n", 2},
        {{"--model", ""}, "speech-decoder: --model <path to ggml .bin> is required\n", 2},
        {{"--model", dir / "missing.bin"}, "speech-decoder: failed to load model at " + (dir / "missing.bin") + "\n", 3},
        {{"--model", dir / "cut.bin"}, "speech-decoder: failed to load model at " + (dir / "cut.bin") + "\n", 3},
        {{"--model", dir / "words.bin"}, "speech-decoder: failed to load model at " + (dir / "words.bin") + "\n", 3},
        {{"--model", dir / "empty.bin"}, "speech-decoder: failed to load model at " + (dir / "empty.bin") + "\n", 3},
        {{"--model", dir.path()}, "speech-decoder: failed to load model at " + dir.path() + "\n", 3},
        {{"--model", dir / "named.bin"}, "speech-decoder: failed to load model at " + (dir / "named.bin") + "\n", 3},
        // The library's log of an unknown language overflows past a thousand bytes.
        {{"--model", testData("tiny-whisper.bin"), "--language", std::string(1000, 'x')}, unknownLanguage, 2},
        {{"--model", testData("tiny-whisper.bin"), "--language", "zz"}, unknownLanguage, 2},
        {{"--model", testData("tiny-whisper.bin"), "--language", "EN"}, unknownLanguage, 2},
        {{"--model", dir / "missing.bin", "--language", "zz"}, unknownLanguage, 2},
    };
    for (const auto& c : cases) {
        ChildProcess child(decoder(), c.args);
        EXPECT_EQ(child.readLine(60), std::nullopt);
        EXPECT_EQ(child.wait(60), c.status);
        // An exact comparison, so log lines of the library on standard error would fail it too.
        EXPECT_EQ(child.stderrText(), c.message);
    }
}

// A model that is no regular file fails start-up at once: a FIFO nobody writes
// to would otherwise hold the open for good.
TEST(SpeechDecoderStartup, RefusesAModelThatIsNoRegularFile) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.bin").c_str(), 0600), 0);
    // /dev/zero would supply bytes without end and /dev/null none at all; the directory is the one
    // path here that is neither a device nor a pipe.
    for (const std::string& model : {dir / "fifo.bin", std::string("/dev/zero"), std::string("/dev/null"), dir.path()}) {
        ChildProcess child(decoder(), {"--model", model});
        EXPECT_EQ(child.readLine(60), std::nullopt) << model;
        EXPECT_EQ(child.wait(60), 3) << model;
        EXPECT_EQ(child.stderrText(), "speech-decoder: failed to load model at " + model + "\n");
    }
}

TEST(SpeechDecoderStartup, NamesTheModelFileInValidUtf8) {
    TempDir dir;
    // The name holds quotes and a byte that is never valid in UTF-8. The file has to be opened by
    // these exact bytes, while the ready line shows the quotes escaped and U+FFFD in place of the
    // byte.
    writeFile(dir / "tiny \"q\" \xff.bin", readBytes(testData("tiny-whisper.bin")));
    ChildProcess inFolder(decoder(), {"--model", dir / "tiny \"q\" \xff.bin"});
    auto ready = inFolder.readLine(60);
    ASSERT_TRUE(ready) << inFolder.stderrText();
    EXPECT_EQ(ready->rfind("{\"t\":\"ready\",\"proto\":1,\"model\":\"tiny \\\"q\\\" \xef\xbf\xbd.bin\",\"loadMs\":", 0), 0u)
        << *ready;

    // The child runs in the test data folder, so a bare file name has to be found there and
    // reported unchanged.
    ChildProcess bare(decoder(), {"--model", "tiny-whisper.bin"}, {{}, SPEECH_TEST_DATA});
    ready = bare.readLine(60);
    ASSERT_TRUE(ready) << bare.stderrText();
    EXPECT_EQ(platform::parseJsonLine(*ready)->value("model", ""), "tiny-whisper.bin");
}

TEST(SpeechDecoderStartup, AcceptsALanguageAndThreads) {
    // A code or a name of the library's list, "auto", or none (English).
    for (const std::string language : {"auto", "en", "de", "german", "yue", ""}) {
        // A thread count of 0 is not an error: it falls back to the default, and the decoder still
        // starts.
        ChildProcess child(decoder(), {"--model", testData("tiny-whisper.bin"), "--language", language, "--threads", "0"});
        ASSERT_TRUE(child.readLine(60)) << language << ": " << child.stderrText();
        child.write(segment(1, silence(16000)));
        auto reply = child.readLine(60);
        ASSERT_TRUE(reply) << language;
        EXPECT_EQ(platform::parseJsonLine(*reply)->value("t", ""), "text") << language;
        child.closeStdin();
        EXPECT_EQ(child.wait(60), 0) << language;
    }
}

TEST(SpeechDecoderStartup, LoadsNoBackendFromTheWorkingFolderOrTheEnvironment) {
    TempDir dir;
    std::string marker = dir / "loaded";
    ChildProcess child(
        decoder(), {"--model", testData("tiny-whisper.bin")},
        {{"VESK_PLANTED_MARKER=" + marker, std::string("GGML_BACKEND_PATH=") + PLANTED_BACKEND}, PLANTED_BACKEND_DIR});
    ASSERT_TRUE(child.readLine(60)) << child.stderrText();
    child.closeStdin();
    EXPECT_EQ(child.wait(60), 0);
    // Checked after the child has ended, so a load at any point of its run would show.
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(SpeechDecoderRealModel, TranscribesTheSampleSpeech) {
    auto model = modelFromEnvironment("VESK_WHISPER_MODEL");
    if (!model) GTEST_SKIP() << "set VESK_WHISPER_MODEL to a ggml Whisper model to run this test";
    std::string samples = wavSamples(WHISPER_SAMPLE_WAV);
    // 100000 bytes are about three seconds at 16 kHz. A missing or unreadable WAV gives an empty
    // string and stops here, not as a puzzling wrong transcript.
    ASSERT_GT(samples.size(), 100000u);
    ChildProcess child(decoder(), {"--model", *model});
    ASSERT_TRUE(child.readLine(300)) << child.stderrText();
    child.write(segment(1, samples));
    auto reply = child.readLine(300);
    ASSERT_TRUE(reply);
    auto json = platform::parseJsonLine(*reply);
    ASSERT_TRUE(json);
    std::string text = json->value("text", "");
    // Capital letters may differ between models, so only lower case is compared. The unsigned char
    // parameter matters because tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(text.find("ask not what your country can do for you"), std::string::npos) << text;
}

} // namespace
