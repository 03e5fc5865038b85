#pragma once

#include "tools/screen-ocr/ImageDecoder.h"
#include "tools/screen-ocr/Observation.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tools {

struct Recognition {
    std::vector<Observation> observations;
    // The recogniser did not finish the whole image before the deadline.
    bool ranOutOfTime = false;
};

struct RecognitionJob;

// One recognition of one image on a worker thread: text lines with their boxes
// and best readings.
class TextRecognizer {
public:
    // `languages` are language codes ("en-US"); an empty list keeps the recogniser's default.
    TextRecognizer(DecodedImage image, std::vector<std::string> languages, std::string dataFolder);
    // Cancels a recognition still running and waits for its worker.
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    // Starts the worker and waits at most `waitMs` milliseconds. The recogniser is
    // told to stop a little before then, so that the lines it read so far still
    // come back; a worker still busy at the deadline is cancelled and whatever it
    // reported is returned. Call once.
    Recognition waitFor(long long waitMs);

    // Leaves a late worker running on its own, for a process about to end.
    void abandon();

private:
    std::shared_ptr<RecognitionJob> job_;
    std::thread worker_;
};

// The wanted recognition languages, in the order they are preferred.
inline const std::vector<std::string> WANTED_LANGUAGES = {"en-US", "pt-BR"};

// Recognises `image` within `waitMs` milliseconds in the wanted languages that are
// installed. Never fails: a recogniser error gives what had been recognised.
Recognition recognize(const DecodedImage& image, long long waitMs);

} // namespace tools
