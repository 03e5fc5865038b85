#include "tools/screen-ocr/TextRecognizer.h"

#include "platform/core/Semaphore.h"
#include "platform/core/Text.h"
#include "tools/screen-ocr/RecognitionLanguages.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/publictypes.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <dlfcn.h>
#include <mutex>

namespace tools {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// Pixel boxes with the origin at the top-left corner, as the recogniser gives them.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The text lines the layout found, handed from the first recogniser to the others.
struct LineList {
    std::mutex lock;
    std::condition_variable ready;
    bool known = false;
    std::vector<PixelBox> boxes;
    int resolution = 0;
    std::atomic<std::size_t> next{0};
};

// Pictures are read by several recognisers at once, one line at a time: one for each
// share of this many pixels. Each loads its languages anew, which costs more than a
// small picture's lines.
constexpr long long pixelsPerRecognizer = 150'000;
constexpr int mostRecognizers = 4;
// Room around a line's box: less than this changes how the recogniser spaces words.
constexpr int linePadding = 6;

// The recogniser's library runs its inner loops on OpenMP threads when it was built
// with OpenMP. Those threads spin while they wait for work: on a busy machine they
// fight the other programs (and each other) for cores and a one-second read takes
// many. Line-parallel recognisers use the cores better, so every thread that runs a
// recogniser switches them off, in whichever runtime the library loaded: the
// runtime may keep these settings for each thread apart.
void stopInnerThreads() {
    using SetInt = void (*)(int);
    if (auto set = reinterpret_cast<SetInt>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) set(0);
    if (auto set = reinterpret_cast<SetInt>(::dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

int recognizerCount(const DecodedImage& image) {
    long long shares = static_cast<long long>(image.width) * image.height / pixelsPerRecognizer;
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    int most = std::clamp(cores - 1, 1, mostRecognizers);
    return static_cast<int>(std::clamp<long long>(shares, 1, most));
}

} // namespace

struct RecognitionJob {
    DecodedImage image;
    std::string languages; // the recogniser's form: "eng+por"; empty for its default
    std::string dataFolder;
    SteadyTime stopAt{};
    std::atomic<bool> cancelled{false};
    platform::Semaphore finished;
    LineList lines;

    // The picture arrives after the first recogniser has started loading.
    std::mutex imageLock;
    std::condition_variable imageReady;
    bool imageGiven = false;

    std::mutex lock; // guards the two fields below
    std::vector<Observation> results;
    bool complete = false;

    bool shouldStop() const { return cancelled.load() || std::chrono::steady_clock::now() >= stopAt; }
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

NormalizedBox normalized(const PixelBox& box, const DecodedImage& image) {
    double width = image.width;
    double height = image.height;
    return {box.left / width, 1.0 - box.bottom / height, (box.right - box.left) / width, (box.bottom - box.top) / height};
}

bool load(tesseract::TessBaseAPI& api, const RecognitionJob& job) {
    const char* languages = job.languages.empty() ? nullptr : job.languages.c_str();
    return api.Init(job.dataFolder.c_str(), languages, tesseract::OEM_DEFAULT) == 0;
}

void show(tesseract::TessBaseAPI& api, const RecognitionJob& job) {
    api.SetImage(job.image.rgb.data(), job.image.width, job.image.height, 3, job.image.width * 3);
}

// Waits for the picture; false when the recognition was called off first.
bool awaitImage(RecognitionJob& job) {
    std::unique_lock guard(job.imageLock);
    job.imageReady.wait(guard, [&] { return job.imageGiven || job.cancelled; });
    return job.imageGiven && !job.cancelled;
}

// The layout of the whole page, as the recogniser reads a page on its own.
void findLines(tesseract::TessBaseAPI& api, LineList& lines) {
    api.SetPageSegMode(tesseract::PSM_AUTO);
    std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
    std::vector<PixelBox> boxes;
    if (it) {
        do {
            if (!tesseract::PTIsTextType(it->BlockType())) continue;
            PixelBox box;
            if (it->BoundingBox(tesseract::RIL_TEXTLINE, &box.left, &box.top, &box.right, &box.bottom)) boxes.push_back(box);
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    std::lock_guard guard(lines.lock);
    lines.boxes = std::move(boxes);
    lines.resolution = api.GetSourceYResolution();
    lines.known = true;
    lines.ready.notify_all();
}

void giveUpLines(LineList& lines) {
    std::lock_guard guard(lines.lock);
    lines.known = true;
    lines.ready.notify_all();
}

// Takes lines until none is left or time is up. False when a line was cut short
// or left unread.
bool readLines(tesseract::TessBaseAPI& api, RecognitionJob& job) {
    {
        std::unique_lock guard(job.lines.lock);
        job.lines.ready.wait(guard, [&] { return job.lines.known; });
    }
    const auto& boxes = job.lines.boxes;
    const DecodedImage& image = job.image;
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    if (job.lines.resolution > 0) api.SetSourceResolution(job.lines.resolution);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &isCancelled;
    monitor.cancel_this = &job;
    monitor.end_time = job.stopAt;
    for (std::size_t i; (i = job.lines.next++) < boxes.size();) {
        if (job.shouldStop()) return false;
        const PixelBox& box = boxes[i];
        int left = std::max(0, box.left - linePadding);
        int top = std::max(0, box.top - linePadding);
        int right = std::min(image.width, box.right + linePadding);
        int bottom = std::min(image.height, box.bottom + linePadding);
        api.SetRectangle(left, top, right - left, bottom - top);
        // A line the deadline cuts keeps the words read before it.
        bool whole = api.Recognize(&monitor) == 0;
        std::unique_ptr<char[]> text(api.GetUTF8Text());
        Observation line{normalized(box, image), {}};
        // The recogniser's bytes are not promised to be UTF-8; the answer must be.
        if (text) line.candidates.push_back(platform::repairUtf8(text.get()));
        {
            std::lock_guard guard(job.lock);
            job.results.push_back(std::move(line));
        }
        if (!whole) return false;
    }
    return true;
}

void runHelper(const std::shared_ptr<RecognitionJob>& job, std::atomic<bool>& whole) {
    stopInnerThreads();
    tesseract::TessBaseAPI api;
    if (!load(api, *job)) return;
    show(api, *job);
    if (!readLines(api, *job)) whole = false;
}

void run(const std::shared_ptr<RecognitionJob>& job) {
    stopInnerThreads();
    tesseract::TessBaseAPI api;
    bool loaded = load(api, *job);
    if (!awaitImage(*job)) {
        giveUpLines(job->lines);
        job->finished.signal();
        return;
    }
    int recognizers = recognizerCount(job->image);
    std::atomic<bool> whole{true};
    std::vector<std::thread> helpers;
    for (int k = 1; k < recognizers; ++k) helpers.emplace_back(runHelper, job, std::ref(whole));
    if (loaded && !job->cancelled) {
        show(api, *job);
        findLines(api, job->lines);
        if (!readLines(api, *job)) whole = false;
    } else {
        giveUpLines(job->lines);
        whole = false;
    }
    for (auto& helper : helpers) helper.join();
    {
        std::lock_guard guard(job->lock);
        job->complete = whole && job->lines.next.load() >= job->lines.boxes.size();
    }
    job->finished.signal();
}

} // namespace

TextRecognizer::TextRecognizer(std::vector<std::string> languages, std::string dataFolder)
    : job_(std::make_shared<RecognitionJob>()) {
    job_->languages = recognizerLanguages(languages);
    job_->dataFolder = std::move(dataFolder);
    worker_ = std::thread(run, job_);
}

TextRecognizer::~TextRecognizer() {
    if (!worker_.joinable()) return;
    cancel();
    worker_.join();
}

void TextRecognizer::cancel() {
    std::lock_guard guard(job_->imageLock);
    job_->cancelled = true;
    job_->imageReady.notify_all();
}

Recognition TextRecognizer::recognize(DecodedImage image, long long waitMs) {
    waitMs = std::max(0LL, waitMs);
    // The recognisers look at the deadline between words; stopping them a little
    // early leaves time to collect what they read before the caller's own deadline.
    long long margin = std::min(150LL, waitMs / 10);
    {
        std::lock_guard guard(job_->imageLock);
        job_->image = std::move(image);
        job_->stopAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs - margin);
        job_->imageGiven = true;
        job_->imageReady.notify_all();
    }
    bool finished = job_->finished.waitFor(static_cast<double>(waitMs) / 1000.0);
    if (!finished) cancel();
    Recognition recognition;
    std::lock_guard guard(job_->lock);
    recognition.observations = job_->results;
    recognition.ranOutOfTime = !finished || (!job_->complete && job_->shouldStop());
    return recognition;
}

void TextRecognizer::abandon() {
    if (worker_.joinable()) worker_.detach();
}

std::unique_ptr<TextRecognizer> startRecognizer() {
    std::string folder = languageDataFolder();
    auto chosen = chooseLanguages(WANTED_LANGUAGES, supportedLanguages(folder));
    return std::make_unique<TextRecognizer>(std::move(chosen), std::move(folder));
}

Recognition recognize(const DecodedImage& image, long long waitMs) {
    auto recognizer = startRecognizer();
    Recognition recognition = recognizer->recognize(image, waitMs);
    recognizer->abandon();
    return recognition;
}

} // namespace tools
