#pragma once

#include "platform/core/Json.h"
#include "platform/core/LineFramer.h"
#include "platform/core/RunLoop.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace notch {

// Frames the host's byte stream into lines, parses each as one JSON object and
// hands the objects, in arrival order, to the main loop. Refused lines are logged
// from the main loop too, so logs and objects keep their order. The end of input is
// posted behind every object already parsed, so none of them is lost.
class StdinReader {
public:
    using OnLine = std::function<void(platform::Json object)>;
    using OnEnd = std::function<void()>;

    static constexpr std::size_t maxLine = 2'000'000;

    StdinReader(platform::RunLoop& main, OnLine onLine, OnEnd onEnd);
    // Waits for the reading thread, which ends with its input.
    ~StdinReader();
    StdinReader(const StdinReader&) = delete;
    StdinReader& operator=(const StdinReader&) = delete;

    // Reads `fd` on a thread of its own until the input ends.
    void start(int fd = STDIN_FILENO);

    // The reading thread's steps, open to tests and the fuzzer.
    void feed(std::string_view bytes);
    void finish();

private:
    void takeLine(std::string_view line);
    void postLog(const char* message);

    platform::RunLoop& main_;
    std::shared_ptr<OnLine> onLine_;
    OnEnd onEnd_;
    platform::LineFramer framer_;
    std::thread thread_;
};

} // namespace notch
