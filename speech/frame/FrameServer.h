#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace speech {

// What a speech server does with one segment.
class SegmentWorker {
public:
    virtual ~SegmentWorker() = default;
    // The decoder wants at least one second; the samples are padded with silence up to this.
    virtual std::size_t minimumSamples() const { return 0; }
    // The reply line for the segment: a result or an error line. The worker marks
    // itself busy for the silence watchdog while it works.
    virtual std::string work(std::int64_t id, std::span<const float> samples) = 0;
};

// Writes one line and a line feed on the file descriptor at once.
void writeLine(int fd, const std::string& line);

// The serving loop: reads headers and samples from `inputFd`, answers on
// `outputFd`, and returns when the server should end ("shutdown", end of input,
// an overlong header, a bad sample count or a short read). Every sample buffer is
// zeroed once used and again before returning.
void serveFrames(int inputFd, int outputFd, SegmentWorker& worker);

} // namespace speech
