// What the speech servers add to the libraries' own work: the framing of one
// segment alone, and each server over its pipes beside the same library call
// made in process on the same audio. Real models are measured when
// VESK_WHISPER_MODEL (and VESK_SEGMENTATION_MODEL with VESK_EMBEDDING_MODEL) name them.

#include "speech/frame/FrameServer.h"
#include "speech/speech-decoder/WhisperDecoder.h"
#include "speech/voice-splitter/VoiceSplitter.h"
#include "platform/core/Json.h"
#include "tests/speech/SpeechTestSupport.h"

#include <benchmark/benchmark.h>
#include <whisper.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace vesk::test;
using namespace vesk::test::speech;

// Counted in samples: 160,000 at 16,000 a second.
constexpr std::size_t tenSeconds = 160000;

std::string tinyWhisper() { return testData("tiny-whisper.bin"); }

// Speech of a given length cut from the test recording, repeated as needed.
std::string speechSamples(std::size_t samples) {
    // Two bytes make one sample, hence the doubled lengths. The recording must not be empty, or
    // the loop would never reach the wanted length; the final resize cuts the last repeat at a
    // whole sample.
    std::string source = readBytes(testData("aba.raw"));
    std::string out;
    while (out.size() < samples * 2) out += source;
    out.resize(samples * 2);
    return out;
}

class StubWorker : public ::speech::SegmentWorker {
public:
    // The reply has the form of a text result with no words and 0 ms, so what remains to measure
    // is the serving loop around it.
    std::string work(std::int64_t id, std::span<const float> samples) override {
        benchmark::DoNotOptimize(samples.data());
        return "{\"t\":\"text\",\"id\":" + std::to_string(id) + ",\"text\":\"\",\"ms\":0}";
    }
};

// One 10 s segment through the serving loop with a worker that does nothing:
// header, bulk read, conversion, zeroing and the reply line.
void BM_FramingTenSecondSegment(benchmark::State& state) {
    // The segment is followed by a shutdown line, so each pass hands serveFrames a complete
    // session.
    std::string input = segment(1, speechSamples(tenSeconds)) + "{\"t\":\"shutdown\"}\n";
    // A file in memory can be rewound and read again, which a pipe cannot, and needs no second
    // process to fill it.
    int fd = memfd_create("segment", 0);
    if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) state.SkipWithError("memfd write failed");
    int sink = open("/dev/null", O_WRONLY);
    StubWorker worker;
    for (auto _ : state) {
        // The write above and every pass leave the offset further on; without rewinding, the next
        // pass would not start at the segment's header.
        lseek(fd, 0, SEEK_SET);
        ::speech::serveFrames(fd, sink, worker);
    }
    // Rate and invert together give elapsed time divided by audio time: 100 passes in 0.1 s are
    // 0.1 / 1000 = 0.0001 of the audio's length.
    state.counters["share_of_audio_time"] = benchmark::Counter(10.0 * static_cast<double>(state.iterations()),
                                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    close(sink);
    close(fd);
}
BENCHMARK(BM_FramingTenSecondSegment)->Unit(benchmark::kMicrosecond);

// whisper_full in process, as the decoder calls it.
void libraryDecode(benchmark::State& state, const std::string& model, const std::string& pcmBytes) {
    // An empty callback silences the library's log, which would otherwise mix with the benchmark's
    // output.
    whisper_log_set([](ggml_log_level, const char*, void*) {}, nullptr);
    whisper_context* context = whisper_init_from_file_with_params(model.c_str(), whisper_context_default_params());
    if (!context) return state.SkipWithError("model does not load");
    // At least one second is decoded: a clip of 8,000 samples is followed by 8,000 zeros.
    // serverRoundTrip applies the same floor when it works out its factor.
    std::vector<float> samples(std::max<std::size_t>(pcmBytes.size() / 2, 16000));
    for (std::size_t i = 0; i < pcmBytes.size() / 2; ++i) {
        // Copying the two bytes avoids reading them through a pointer that may be misaligned.
        // Dividing by 32768 maps the range to -1 up to just below 1, so 16384 becomes 0.5.
        std::int16_t s;
        std::memcpy(&s, pcmBytes.data() + 2 * i, 2);
        samples[i] = s / 32768.0f;
    }
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    // This must match the "--threads" value the server benchmarks pass, or the two sides would not
    // be comparable.
    params.n_threads = 4;
    // Text from the previous iteration is not used as a prompt, so every iteration decodes under
    // the same conditions.
    params.no_context = true;
    params.no_timestamps = true;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    params.language = "en";
    params.suppress_nst = true;
    for (auto _ : state) {
        if (whisper_full(context, params, samples.data(), static_cast<int>(samples.size())) != 0)
            state.SkipWithError("decode failed");
    }
    // Elapsed time over audio time, so below 1 is faster than the audio plays: 5 decodes of 10 s
    // in 2 s give 2 / 50 = 0.04.
    state.counters["real_time_factor"] =
        benchmark::Counter(static_cast<double>(samples.size()) / 16000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    whisper_free(context);
}

// The same audio through a running server: one segment written, one line read.
// The reply's own "ms" is the library's share of the round trip, so the rest is
// what the server and its pipes add.
void serverRoundTrip(benchmark::State& state, const std::string& program, const std::vector<std::string>& args,
                     const std::string& pcmBytes) {
    ChildProcess child(programPath(program), args);
    // The server's first line is awaited before the loop, which keeps its start-up out of the
    // timings.
    if (!child.readLine(300)) return state.SkipWithError("server did not start");
    std::string frame = segment(1, pcmBytes);
    double roundTripMs = 0, libraryMs = 0;
    for (auto _ : state) {
        // A separate clock is kept because the sum is set against the library's own milliseconds,
        // which the benchmark's timer cannot split out.
        auto started = std::chrono::steady_clock::now();
        child.write(frame);
        auto reply = child.readLine(600);
        if (!reply) return state.SkipWithError("no reply");
        // The time is taken before the reply is parsed, so parsing does not count towards what the
        // server adds.
        roundTripMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        auto json = platform::parseJsonLine(*reply);
        // A reply that does not parse, or has no "ms", counts as 0 library time, and its whole
        // round trip then falls under added_ms.
        libraryMs += json ? json->value("ms", 0.0) : 0.0;
    }
    double iterations = static_cast<double>(state.iterations());
    // For 10 iterations with 1,050 ms of round trips and 1,000 ms in the library, these give 100
    // ms, 5 ms and 5 percent. The percentage is 0 when no library time was reported, which avoids
    // dividing by zero.
    state.counters["library_ms"] = libraryMs / iterations;
    state.counters["added_ms"] = (roundTripMs - libraryMs) / iterations;
    state.counters["added_pct"] = libraryMs > 0 ? 100.0 * (roundTripMs - libraryMs) / libraryMs : 0.0;
    // The audio length is worked out as in libraryDecode, with its floor of one second, so the two
    // factors can be compared directly.
    state.counters["real_time_factor"] =
        benchmark::Counter(static_cast<double>(std::max<std::size_t>(pcmBytes.size() / 2, 16000)) / 16000.0 *
                               static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecoderLibraryTinyModel(benchmark::State& state) { libraryDecode(state, tinyWhisper(), speechSamples(tenSeconds)); }
void BM_DecoderServerTinyModel(benchmark::State& state) {
    serverRoundTrip(state, "speech-decoder", {"--model", tinyWhisper(), "--threads", "4"}, speechSamples(tenSeconds));
}
// Wall time is needed for the pair: the server computes in a child process, whose CPU time is not
// counted in this one.
BENCHMARK(BM_DecoderLibraryTinyModel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecoderServerTinyModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// A stub with the layer sizes of Whisper "base" and zero weights: the compute of a
// real decode of 10 s, without a real model.
void BM_DecoderLibraryBaseStub(benchmark::State& state) {
    libraryDecode(state, testData("whisper-base-stub.bin"), speechSamples(tenSeconds));
}
void BM_DecoderServerBaseStub(benchmark::State& state) {
    serverRoundTrip(state, "speech-decoder", {"--model", testData("whisper-base-stub.bin"), "--threads", "4"},
                    speechSamples(tenSeconds));
}
// A fixed count keeps these heavier decodes from being repeated until the library's minimum time
// is reached.
BENCHMARK(BM_DecoderLibraryBaseStub)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DecoderServerBaseStub)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// When the variable gives no model, the run is marked as skipped and the caller gets an empty
// optional; it must then return without entering the timed loop.
std::optional<std::string> realWhisper(benchmark::State& state) {
    auto model = modelFromEnvironment("VESK_WHISPER_MODEL");
    if (!model) state.SkipWithError("set VESK_WHISPER_MODEL to a ggml Whisper model to measure it");
    return model;
}
void BM_DecoderLibraryRealModel(benchmark::State& state) {
    if (auto model = realWhisper(state)) libraryDecode(state, *model, wavSamples(WHISPER_SAMPLE_WAV));
}
void BM_DecoderServerRealModel(benchmark::State& state) {
    if (auto model = realWhisper(state))
        serverRoundTrip(state, "speech-decoder", {"--model", *model, "--threads", "4"}, wavSamples(WHISPER_SAMPLE_WAV));
}
BENCHMARK(BM_DecoderLibraryRealModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DecoderServerRealModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The splitter's library work in process (diarization and one embedding a turn).
void librarySplit(benchmark::State& state, const std::string& segmentation, const std::string& embedding) {
    ::speech::SplitterSettings settings{segmentation, embedding, 2};
    auto loaded = ::speech::VoiceSplitter::load(settings);
    // This points into `loaded`, which therefore has to live until the loop is done. A null
    // pointer means that load returned its other alternative, an error.
    auto* splitter = std::get_if<std::unique_ptr<::speech::VoiceSplitter>>(&loaded);
    if (!splitter) return state.SkipWithError("models do not load");
    std::string pcmBytes = readBytes(testData("aba.raw"));
    // The whole recording is used once, without the padding libraryDecode applies; splitterServer
    // sends the same bytes.
    std::vector<float> samples(pcmBytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t s;
        std::memcpy(&s, pcmBytes.data() + 2 * i, 2);
        samples[i] = s / 32768.0f;
    }
    // One splitter serves every iteration, so loading the models is not timed.
    for (auto _ : state) benchmark::DoNotOptimize((*splitter)->split(samples));
}
// Going through serverRoundTrip gives the splitter the same library_ms and added_ms counters as
// the decoder.
void splitterServer(benchmark::State& state, const std::string& segmentation, const std::string& embedding) {
    serverRoundTrip(state, "voice-splitter", {"--segmentation", segmentation, "--embedding", embedding},
                    readBytes(testData("aba.raw")));
}
void BM_SplitterLibraryTinyModels(benchmark::State& state) {
    librarySplit(state, testData("segmentation.onnx"), testData("embedding.onnx"));
}
void BM_SplitterServerTinyModels(benchmark::State& state) {
    splitterServer(state, testData("segmentation.onnx"), testData("embedding.onnx"));
}
BENCHMARK(BM_SplitterLibraryTinyModels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SplitterServerTinyModels)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both models are needed, so if either is missing the run is skipped and no pair is returned.
std::optional<std::pair<std::string, std::string>> realSplitterModels(benchmark::State& state) {
    auto segmentation = modelFromEnvironment("VESK_SEGMENTATION_MODEL");
    auto embedding = modelFromEnvironment("VESK_EMBEDDING_MODEL");
    if (!segmentation || !embedding) {
        state.SkipWithError("set VESK_SEGMENTATION_MODEL and VESK_EMBEDDING_MODEL to measure real models");
        return std::nullopt;
    }
    return std::pair{*segmentation, *embedding};
}
void BM_SplitterLibraryRealModels(benchmark::State& state) {
    if (auto models = realSplitterModels(state)) librarySplit(state, models->first, models->second);
}
void BM_SplitterServerRealModels(benchmark::State& state) {
    if (auto models = realSplitterModels(state)) splitterServer(state, models->first, models->second);
}
BENCHMARK(BM_SplitterLibraryRealModels)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SplitterServerRealModels)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
