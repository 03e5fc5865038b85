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

// One recognition of one image on worker threads: text lines with their boxes and
// best readings. The recogniser starts loading its languages when it is made, so
// that the loading overlaps the work that produces the picture.
class TextRecognizer {
public:
    // `languages` are language codes ("en-US"); an empty list keeps the recogniser's default.
    TextRecognizer(std::vector<std::string> languages, std::string dataFolder);
    // Cancels a recognition still running and waits for its workers.
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    // Recognises `image`, waiting at most `waitMs` milliseconds. The recognisers are
    // told to stop a little before then, so that the lines read so far still come
    // back; a recognition still busy at the deadline is cancelled and whatever it
    // reported is returned. Call once.
    Recognition recognize(DecodedImage image, long long waitMs);

    // Leaves a late worker running on its own, for a process about to end.
    void abandon();

private:
    void cancel();

    std::shared_ptr<RecognitionJob> job_;
    std::thread worker_;
};

// The wanted recognition languages, in the order they are preferred.
inline const std::vector<std::string> WANTED_LANGUAGES = {"en-US", "pt-BR"};

// A recogniser for the wanted languages that are installed, loading at once.
std::unique_ptr<TextRecognizer> startRecognizer();

// Recognises `image` within `waitMs` milliseconds in the wanted languages that are
// installed. Never fails: a recogniser error gives what had been recognised.
Recognition recognize(const DecodedImage& image, long long waitMs);

} // namespace tools
