#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string_view>

namespace platform {

// Writes to an output whose reader may stop reading while keeping it open. It
// waits for room as long as it takes until `stopDescriptor` becomes readable (a
// request to end); from the first time a write sees that, the output has `grace`
// to take what is written, and whatever could not go out by then is dropped,
// together with everything after it. No call ever blocks in the output itself.
// One writer at a time: the caller serialises the calls.
class StoppableWriter {
public:
    StoppableWriter(int descriptor, int stopDescriptor, std::chrono::milliseconds grace)
        : descriptor_(descriptor), stop_(stopDescriptor), grace_(grace) {}

    // 0 when every byte went out, else the error number: ETIMEDOUT once the grace
    // has run out, or the error of the write that failed.
    [[nodiscard]] int write(std::string_view bytes);
    // True once bytes were dropped because the grace ran out.
    bool gaveUp() const { return gaveUp_.load(); }

private:
    // Waits for room: true when there is some, false when the grace has run out.
    bool waitForRoom();

    int descriptor_;
    int stop_;
    std::chrono::milliseconds grace_;
    std::optional<std::chrono::steady_clock::time_point> deadline_; // set once the stop is seen
    std::atomic<bool> gaveUp_{false};
};

} // namespace platform
