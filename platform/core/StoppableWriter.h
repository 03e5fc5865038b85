#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace platform {

// Writes to an output whose reader may stop reading while keeping it open. It
// waits for the output as long as it takes until `stopDescriptor` becomes readable
// (a request to end) or `ending()` is called. From then on the output is given up once it has taken no
// byte for `grace` (counted from the stop at the earliest), or `bound` after the
// stop was seen: what has not gone out by then is dropped, with everything after.
//
// The bytes go out through a thread of the writer's own. Whatever the output is, a
// write to it can block however ready it looked (a terminal takes less than poll
// promised, a description the host shares may block), and the flags of a shared
// description are not ours to change: so only that thread ever blocks in the
// output, and a caller that gives up leaves it there, never waited for again.
// One caller at a time: the caller serialises the calls.
class StoppableWriter {
public:
    StoppableWriter(int descriptor, int stopDescriptor, std::chrono::milliseconds grace, std::chrono::milliseconds bound);
    ~StoppableWriter();
    StoppableWriter(const StoppableWriter&) = delete;
    StoppableWriter& operator=(const StoppableWriter&) = delete;

    // 0 when every byte went out, else the error number: ETIMEDOUT once the output
    // was given up, or the error of the write that failed (the rest of `bytes` is
    // then dropped).
    [[nodiscard]] int write(std::string_view bytes);
    // True once bytes were dropped because the output was given up.
    bool gaveUp() const { return gaveUp_.load(); }
    // The run is ending on its own (its input ended): the output is held to the
    // grace and the bound from now on, as after a stop. Any thread may call it.
    void ending() { ending_.store(true); }

private:
    struct Shared;

    static void writeOut(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    int stop_;
    std::chrono::milliseconds grace_;
    std::chrono::milliseconds bound_;
    std::optional<std::chrono::steady_clock::time_point> stopSeen_;
    std::atomic<bool> gaveUp_{false};
    std::atomic<bool> ending_{false};
};

} // namespace platform
