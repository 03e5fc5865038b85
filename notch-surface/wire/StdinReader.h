#pragma once

#include "notch-surface/wire/IdleWatchdog.h"
#include "notch-surface/wire/ReadAhead.h"
#include "platform/core/Json.h"
#include "platform/core/LineFramer.h"
#include "platform/core/RunLoop.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace notch {

// Frames the host's byte stream into lines, parses each as one JSON object and
// hands the objects, in arrival order, to the main loop. Refused lines are logged
// from the main loop too, so logs and objects keep their order. The end of input is
// posted behind every object already parsed, so none of them is lost. The reading
// thread runs at most `maxPendingLines` lines or `maxPendingBytes` bytes of lines
// ahead of the main loop, then waits: a host that writes faster than the surface
// handles is held back by the pipe instead of filling memory.
class StdinReader {
public:
    using OnLine = std::function<void(platform::Json object)>;
    using OnEnd = std::function<void()>;

    static constexpr std::size_t maxLine = 2'000'000;
    static constexpr std::size_t maxPendingLines = 256;
    static constexpr std::size_t maxPendingBytes = 4'000'000;

    // `watchdog`, when given, hears of every line the reader parses and of every
    // read that adds to a line still open.
    StdinReader(platform::RunLoop& main, OnLine onLine, OnEnd onEnd, IdleWatchdog* watchdog = nullptr);
    // Waits for the reading thread, which ends with its input.
    ~StdinReader();
    StdinReader(const StdinReader&) = delete;
    StdinReader& operator=(const StdinReader&) = delete;

    // Reads `fd` on a thread of its own until the input ends.
    void start(int fd = STDIN_FILENO);

    // The reading thread's steps, open to tests and the fuzzer. Called on the main
    // loop's own thread they never wait for it.
    void feed(std::string_view bytes);
    void finish();

    // Lines handed to the main loop and not yet handled there.
    std::size_t pendingLines() const { return readAhead_->pendingItems(); }

private:
    void takeLine(std::string_view line);
    std::optional<platform::Json> parsed(std::string_view line);
    void postLog(const char* message);
    void admit(std::size_t bytes);

    platform::RunLoop& main_;
    std::shared_ptr<OnLine> onLine_;
    OnEnd onEnd_;
    IdleWatchdog* watchdog_;
    std::shared_ptr<ReadAhead> readAhead_;
    platform::LineFramer framer_;
    std::thread thread_;
};

} // namespace notch
