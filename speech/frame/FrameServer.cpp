/*
 * Runs one session over a pair of descriptors: each header line is read and dispatched, and a
 * segment's samples are read, converted to floats, handed to the worker and answered with one
 * line. The two sample buffers are reused between segments and wiped after each use. A segment
 * that leaves the position in the input unknown ends the session.
 */
#include "speech/frame/FrameServer.h"

#include "platform/core/WriteAll.h"

#include "speech/frame/FrameInput.h"
#include "speech/frame/FrameProtocol.h"
#include "speech/frame/SilenceWatchdog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace speech {

void writeLine(int fd, const std::string& line) {
    // A closed output is found by the next read, which ends the session.
    static_cast<void>(platform::writeAll(fd, line + "\n"));
}

namespace {

// Audio must not linger in memory; explicit_bzero is never optimised away.
template <typename T>
void wipe(std::vector<T>& buffer, std::size_t count) {
    if (count > 0) explicit_bzero(buffer.data(), std::min(count, buffer.size()) * sizeof(T));
}
template <typename T>
void wipe(std::vector<T>& buffer) {
    wipe(buffer, buffer.size());
}

class Session {
public:
    Session(int inputFd, int outputFd, SegmentWorker& worker) : input_(inputFd), outputFd_(outputFd), worker_(worker) {}
    ~Session() {
        wipe(pcm_);
        wipe(floats_);
    }

    void run() {
        std::string line;
        for (;;) {
            if (input_.readLine(line, maxHeaderBytes) != FrameInput::LineResult::line) return;
            // Any complete line counts as a sign of life, even one of an unknown kind, which is
            // otherwise ignored.
            markAlive();
            if (frameIs(line, "shutdown")) return;
            if (frameIs(line, "ping")) continue;
            if (frameIs(line, "segment") && !handleSegment(line)) return;
        }
    }

private:
    // False when the stream can no longer be trusted and the server must end.
    bool handleSegment(const std::string& line) {
        std::int64_t id = jsonInt(line, "id", -1);
        std::int64_t samples = jsonWholeInt(line, "samples", -1);
        std::int64_t rate = jsonInt(line, "rate", sampleRate);
        // Without a valid count there is no telling where the samples end and the next header
        // starts, so the session ends before any are read.
        if (samples < 1 || samples > maxSegmentSamples) {
            writeLine(outputFd_, errorLine(id, "bad_segment_header"));
            return false;
        }
        auto count = static_cast<std::size_t>(samples);
        // Growing may move the buffer and free the old block, which holds no audio by then because
        // the previous segment was wiped.
        if (pcm_.size() < count) pcm_.resize(count);
        std::size_t bytes = input_.readBytes(reinterpret_cast<char*>(pcm_.data()), count * 2);
        // The rate is checked only after the samples are consumed, so the next read starts at a
        // header and the session can go on.
        if (rate != sampleRate) {
            wipe(pcm_, count);
            writeLine(outputFd_, errorLine(id, "unsupported_sample_rate"));
            return true;
        }
        if (bytes < count * 2) {
            wipe(pcm_, count);
            writeLine(outputFd_, errorLine(id, "short_read"));
            return false;
        }
        std::size_t padded = std::max(count, worker_.minimumSamples());
        if (floats_.size() < padded) floats_.resize(padded);
        convert(count, padded);
        wipe(pcm_, count);
        std::string reply = worker_.work(id, std::span<const float>(floats_.data(), padded));
        // The worker's span points into this buffer, so it must not be used after `work` returns.
        wipe(floats_, padded);
        writeLine(outputFd_, reply);
        return true;
    }

    // Signed 16-bit little-endian samples to floats in [-1, 1), then silence up to `padded`.
    void convert(std::size_t count, std::size_t padded) {
        constexpr float scale = 1.0f / 32768.0f;
        for (std::size_t i = 0; i < count; ++i) {
            auto bytes = reinterpret_cast<const unsigned char*>(&pcm_[i]);
            // Bytes 00 80 combine to 0x8000, which is -32768 and scales to -1.0; FF 7F is 32767,
            // just under 1.
            auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
            floats_[i] = static_cast<float>(value) * scale;
        }
        std::fill(floats_.begin() + static_cast<std::ptrdiff_t>(count), floats_.begin() + static_cast<std::ptrdiff_t>(padded),
                  0.0f);
    }

    FrameInput input_;
    int outputFd_;
    SegmentWorker& worker_;
    std::vector<std::int16_t> pcm_;
    std::vector<float> floats_;
};

} // namespace

void serveFrames(int inputFd, int outputFd, SegmentWorker& worker) { Session(inputFd, outputFd, worker).run(); }

} // namespace speech
