#pragma once

#include "notch-surface/lab/FilmLab.h"
#include "platform/core/Json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// One film being recorded. Made, it has brought the lab's surface to the
// film's known rest and applied its setup; `recordStart` records the settled
// start, each `nextFrame` steps, measures and (when pictures are on and the
// frame is chosen) pictures one frame, and `finish` writes the record, hands
// the pictures to the sheet and tells the film's line. The surface gets its
// hidden flag, turn queue and mic clock back when the recording ends.
class FilmRecording {
public:
    // The script must have its name; `pictures` off measures every frame and pictures none.
    FilmRecording(FilmLab& lab, const platform::Json& script, const std::string& design, bool pictures = true);
    ~FilmRecording();
    FilmRecording(const FilmRecording&) = delete;
    FilmRecording& operator=(const FilmRecording&) = delete;

    void recordStart();
    // Records the next frame; false once the last frame is recorded.
    bool nextFrame();
    // The summary, after the record file, the sheet and the "film" line.
    platform::Json finish(const std::string& dir);

    std::int64_t lastFrame() const { return lastFrame_; }
    const std::vector<FilmLab::Frame>& frames() const { return frames_; }

private:
    struct TimedEvent {
        std::int64_t frame = 0;
        const platform::Json* event = nullptr;
    };

    void restOnTheSetup();
    void advance();
    void record(std::int64_t k, const std::vector<std::string>& captions, bool capture, double barJump);
    std::array<double, 3> leadingChannels() const;
    bool driven() const;
    platform::Json summary() const;

    FilmLab& lab_;
    Surface& surface_;
    const platform::Json& script_;
    std::string name_;
    std::string design_;
    std::string stem_;
    bool pictures_ = true;
    bool snapshotMode_ = false;
    bool wasHidden_ = false;

    std::vector<TimedEvent> events_;
    std::int64_t lastEventFrame_ = 0;
    std::int64_t lastFrame_ = 0;
    double canvasH_ = 1;
    std::int64_t next_ = 0;
    std::size_t nextEvent_ = 0;
    std::optional<std::int64_t> quietSince_;

    std::vector<FilmLab::Frame> frames_;
    std::vector<platform::Json> records_;
    std::vector<FilmLab::Cell> cells_;
    FilmLab::Jumps jumps_;
};

} // namespace notch
