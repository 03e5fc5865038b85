#include "tools/screen-ocr/TextRecognizer.h"

#include "platform/core/Semaphore.h"
#include "platform/core/Text.h"
#include "tools/screen-ocr/RecognitionLanguages.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace tools {

struct RecognitionJob {
    DecodedImage image;
    std::string languages; // the recogniser's form: "eng+por"; empty for its default
    std::string dataFolder;
    tesseract::ETEXT_DESC monitor;
    std::atomic<bool> cancelled{false};
    platform::Semaphore finished;

    std::mutex lock; // guards the two fields below
    std::vector<Observation> results;
    bool complete = false;
};

namespace {

std::string recognizerLanguages(const std::vector<std::string>& codes) {
    std::string joined;
    for (const auto& code : codes) {
        auto name = recognizerLanguage(code);
        if (!name) continue;
        if (!joined.empty()) joined += '+';
        joined += *name;
    }
    return joined;
}

bool isCancelled(void* job, int) { return static_cast<RecognitionJob*>(job)->cancelled.load(); }

// Pixel boxes (origin top-left) become normalised boxes with the origin at the bottom-left.
NormalizedBox normalized(int left, int top, int right, int bottom, const DecodedImage& image) {
    double width = image.width;
    double height = image.height;
    return {left / width, 1.0 - bottom / height, (right - left) / width, (bottom - top) / height};
}

std::vector<Observation> textLines(tesseract::TessBaseAPI& api, const DecodedImage& image) {
    std::vector<Observation> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return lines;
    constexpr auto level = tesseract::RIL_TEXTLINE;
    do {
        if (it->Empty(level)) continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!it->BoundingBox(level, &left, &top, &right, &bottom)) continue;
        std::unique_ptr<char[]> text(it->GetUTF8Text(level));
        Observation line{normalized(left, top, right, bottom, image), {}};
        // The recogniser's bytes are not promised to be UTF-8; the answer must be.
        if (text) line.candidates.push_back(platform::repairUtf8(text.get()));
        lines.push_back(std::move(line));
    } while (it->Next(level));
    return lines;
}

void run(const std::shared_ptr<RecognitionJob>& job) {
    tesseract::TessBaseAPI api;
    const char* languages = job->languages.empty() ? nullptr : job->languages.c_str();
    if (api.Init(job->dataFolder.c_str(), languages, tesseract::OEM_DEFAULT) == 0 && !job->cancelled) {
        const DecodedImage& image = job->image;
        api.SetImage(image.rgb.data(), image.width, image.height, 3, image.width * 3);
        job->monitor.cancel = &isCancelled;
        job->monitor.cancel_this = job.get();
        // Recognize answers 0 only when every word was read; a cancelled or late run
        // still leaves the words it read, and the rest empty.
        bool complete = api.Recognize(&job->monitor) == 0;
        auto lines = textLines(api, image);
        std::lock_guard guard(job->lock);
        job->results = std::move(lines);
        job->complete = complete;
    }
    job->finished.signal();
}

} // namespace

TextRecognizer::TextRecognizer(DecodedImage image, std::vector<std::string> languages, std::string dataFolder)
    : job_(std::make_shared<RecognitionJob>()) {
    job_->image = std::move(image);
    job_->languages = recognizerLanguages(languages);
    job_->dataFolder = std::move(dataFolder);
}

TextRecognizer::~TextRecognizer() {
    if (!worker_.joinable()) return;
    job_->cancelled = true;
    worker_.join();
}

Recognition TextRecognizer::waitFor(long long waitMs) {
    waitMs = std::max(0LL, waitMs);
    // The recogniser checks its deadline between words; stopping it a little early
    // leaves time to collect what it read before the caller's own deadline.
    long long margin = std::min(150LL, waitMs / 10);
    job_->monitor.set_deadline_msecs(static_cast<std::int32_t>(std::min<long long>(waitMs - margin, INT32_MAX)));
    worker_ = std::thread(run, job_);
    bool finished = job_->finished.waitFor(static_cast<double>(waitMs) / 1000.0);
    if (!finished) job_->cancelled = true;
    Recognition recognition;
    std::lock_guard guard(job_->lock);
    recognition.observations = job_->results;
    recognition.ranOutOfTime = !finished || (!job_->complete && (job_->cancelled || job_->monitor.deadline_exceeded()));
    return recognition;
}

void TextRecognizer::abandon() {
    if (worker_.joinable()) worker_.detach();
}

Recognition recognize(const DecodedImage& image, long long waitMs) {
    std::string folder = languageDataFolder();
    auto chosen = chooseLanguages(WANTED_LANGUAGES, supportedLanguages(folder));
    TextRecognizer recognizer(image, std::move(chosen), std::move(folder));
    Recognition recognition = recognizer.waitFor(waitMs);
    recognizer.abandon();
    return recognition;
}

} // namespace tools
