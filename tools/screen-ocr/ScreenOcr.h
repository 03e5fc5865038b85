#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/desktop/Desktop.h"
#include "tools/screen-ocr/TempCapture.h"
#include "tools/screen-ocr/TextRecognizer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools {

inline constexpr std::int64_t MAX_CHARS = 20000;
inline constexpr int MAX_LONG_EDGE = 1600;
inline constexpr double TOTAL_BUDGET_MS = 2500;
inline constexpr double CAPTURE_BUDGET_MS = 1200;
inline constexpr double MIN_WINDOW_EDGE = 120;
inline constexpr double FILE_BUDGET_MS = 20000;
inline constexpr std::int64_t FILE_MAX_CHARS = 40000;

// The character cap of file mode: the given value, or FILE_MAX_CHARS when absent,
// kept between 1 and FILE_MAX_CHARS.
std::int64_t fileModeCap(std::optional<std::int64_t> maxChars);

// A failure answer's reason, thrown inside and turned into the answer at the top.
struct Bail {
    std::string reason;
};

// screen-ocr: the text of the front window, or of an image file, as one answer.
class ScreenOcr {
public:
    // `startedAt` is the clock's uptime read as the program's very first action.
    ScreenOcr(platform::desktop::Desktop& desktop, const platform::Clock& clock, double startedAt, std::vector<std::string> args);

    // The one answer of the run; a failure is {"ok": false, "reason": …}. No
    // temporary file is left when it returns; a recogniser still at work is left
    // to end with the process.
    platform::Json run();

private:
    platform::Json runFileMode(const std::string& path, std::optional<std::int64_t> maxChars);
    platform::Json runWindowMode();
    std::optional<int> frontWindowId(std::int32_t frontPid) const;
    bool captureWindow(const std::string& path, int number);
    double elapsedMs() const;
    double remainingMs() const;

    platform::desktop::Desktop& desktop_;
    const platform::Clock& clock_;
    double startedAt_;
    std::vector<std::string> args_;
    std::int32_t excludePid_ = -1;
    TempCapture temp_;
    std::unique_ptr<TextRecognizer> recognizer_;
};

} // namespace tools
