/*
 * Runs whisper.cpp for the frame server: samples go in, one JSON line comes out. prepareLibrary
 * comes first, so that the library is silent and has its backends before load creates the context.
 * work calls decode for each segment and turns the result, or its failure, into the answer line.
 * Exceptions from loading and decoding are caught here and become an empty result.
 */
#include "speech/speech-decoder/WhisperDecoder.h"

#include "platform/core/Process.h"
#include "speech/frame/FrameProtocol.h"
#include "speech/frame/ModelFile.h"
#include "speech/frame/SilenceWatchdog.h"
#include "speech/speech-decoder/GgmlModelFile.h"

#include <ggml-backend.h>
#include <whisper.h>

#include <cstdlib>

namespace speech {

namespace {
void silentLog(ggml_log_level, const char*, void*) {}
} // namespace

void WhisperDecoder::prepareLibrary() {
    whisper_log_set(silentLog, nullptr);
    // Backends are code: take them only from the program's own folder, never from
    // the working folder or a path in the environment.
    unsetenv("GGML_BACKEND_PATH");
    std::string exe = platform::ownExecutablePath();
    auto slash = exe.rfind('/');
    // Without a slash there is no folder to name, so a fixed absolute path is passed and the
    // working folder is not searched.
    std::string folder = slash == std::string::npos ? std::string("/nonexistent") : exe.substr(0, slash);
    ggml_backend_load_all_from_path(folder.c_str());
}

bool WhisperDecoder::knowsLanguage(std::string_view language) {
    if (language == "auto") return true;
    // The highest id is itself a valid language, hence the inclusive bound.
    for (int id = 0; id <= whisper_lang_max_id(); ++id) {
        const char* code = whisper_lang_str(id);
        const char* name = whisper_lang_str_full(id);
        // The null checks come first because comparing a string_view with a null pointer is
        // undefined.
        if ((code && language == code) || (name && language == name)) return true;
    }
    return false;
}

std::unique_ptr<WhisperDecoder> WhisperDecoder::load(const DecoderSettings& settings) {
    auto model = ModelFile::open(settings.modelPath);
    // The walk and the load below use the same path, and the context is created only after the
    // walk has accepted the file.
    if (!model || !isCompleteGgmlModel(model->path())) return nullptr;
    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = true;
    whisper_context* context = nullptr;
    try {
        context = whisper_init_from_file_with_params(model->path().c_str(), params);
    } catch (...) {
        context = nullptr;
    }
    if (!context) return nullptr;
    // The constructor is private, so std::make_unique could not call it. From here on the
    // destructor frees the context.
    return std::unique_ptr<WhisperDecoder>(new WhisperDecoder(context, settings));
}

WhisperDecoder::~WhisperDecoder() { whisper_free(context_); }

std::optional<WhisperDecoder::Decoded> WhisperDecoder::decode(std::span<const float> samples) {
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = settings_.threads;
    params.translate = false;
    // Text from an earlier segment must not steer this one.
    params.no_context = true;
    params.no_timestamps = true;
    params.single_segment = false;
    params.print_special = false;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    // Null makes the library detect the language. Otherwise the pointer leads into settings_,
    // which outlives the call.
    params.language = settings_.language == "auto" ? nullptr : settings_.language.c_str();
    // Stays false for "auto" as well: when set, the library stops after detecting the language and
    // produces no text.
    params.detect_language = false;
    params.suppress_blank = true;
    params.suppress_nst = true;

    int status = -1;
    std::int64_t started = 0, finished = 0;
    {
        // A decode may take longer than the idle limit, so the watchdog is held off for its whole
        // length, also when the library throws.
        BusyScope busy;
        started = steadyMs();
        try {
            status = whisper_full(context_, params, samples.data(), static_cast<int>(samples.size()));
        } catch (...) {
            // A model whose vocabulary lacks tokens the decoder needs throws here.
            status = -1;
        }
        finished = steadyMs();
    }
    markAlive();
    if (status != 0) return std::nullopt;

    Decoded decoded;
    decoded.ms = finished - started;
    // Zero segments is a success with empty text, not a failure.
    int segments = whisper_full_n_segments(context_);
    for (int i = 0; i < segments; ++i) {
        if (const char* text = whisper_full_get_segment_text(context_, i)) decoded.text += text;
    }
    return decoded;
}

std::string WhisperDecoder::work(std::int64_t id, std::span<const float> samples) {
    auto decoded = decode(samples);
    if (!decoded) return errorLine(id, "decode_failed");
    return "{\"t\":\"text\",\"id\":" + std::to_string(id) + ",\"text\":" + jsonString(decoded->text) +
           ",\"ms\":" + std::to_string(decoded->ms) + "}";
}

} // namespace speech
