#include "tools/screen-ocr/ScreenOcr.h"

#include "platform/core/Text.h"
#include "tools/desktop-readers/AnswerLine.h"
#include "tools/desktop-readers/CommandLine.h"
#include "tools/screen-ocr/ImageDecoder.h"
#include "tools/screen-ocr/ReadingOrder.h"
#include "tools/screen-ocr/TextRecognizer.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace tools {

namespace {

long long waitMsFrom(double ms) { return static_cast<long long>(std::max(50.0, ms)); }

platform::Json textAnswer(const Assembly& assembly, long long ms) {
    return platform::Json{{"ok", true},
                          {"chars", platform::graphemeCount(assembly.text)},
                          {"ms", ms},
                          {"text", assembly.text},
                          {"truncated", assembly.truncated}};
}

} // namespace

std::int64_t fileModeCap(std::optional<std::int64_t> maxChars) {
    return std::clamp<std::int64_t>(maxChars.value_or(FILE_MAX_CHARS), 1, FILE_MAX_CHARS);
}

ScreenOcr::ScreenOcr(const platform::Clock& clock, double startedAt, std::vector<std::string> args)
    : clock_(clock), startedAt_(startedAt), args_(std::move(args)) {}

platform::Json ScreenOcr::run() {
    platform::Json answer;
    try {
        excludePid_ = readExcludePid(args_);
        if (hasArgument(args_, "--file")) {
            auto path = valueAfter(args_, "--file");
            if (!path) throw Bail{"bad_arguments"};
            std::optional<std::int64_t> maxChars;
            if (auto value = valueAfter(args_, "--max-chars")) maxChars = parseInt64(*value);
            answer = runFileMode(*path, maxChars);
        } else {
            answer = runWindowMode();
        }
    } catch (const Bail& failure) {
        answer = platform::Json{{"ok", false}, {"reason", failure.reason}};
    }
    temp_.cleanupTemp();
    return answer;
}

platform::Json ScreenOcr::runFileMode(const std::string& path, std::optional<std::int64_t> maxChars) {
    if (::access(path.c_str(), R_OK) != 0) throw Bail{"file_unreadable"};
    auto image = decodeDownscaled(path, MAX_LONG_EDGE);
    if (!image) throw Bail{"decode_failed"};
    auto recognition = recognize(*image, waitMsFrom(FILE_BUDGET_MS - elapsedMs()));
    std::int64_t cap = fileModeCap(maxChars);
    if (recognition.ranOutOfTime && recognition.observations.empty()) throw Bail{"timed_out"};
    auto assembly = assemble(recognition.observations, cap, recognition.ranOutOfTime);
    return textAnswer(assembly, roundedMs(elapsedMs()));
}

platform::Json ScreenOcr::runWindowMode() {
    throw Bail{"no_frontmost_app"};
}

double ScreenOcr::elapsedMs() const { return (clock_.uptime() - startedAt_) * 1000.0; }

double ScreenOcr::remainingMs() const { return TOTAL_BUDGET_MS - elapsedMs(); }

} // namespace tools
