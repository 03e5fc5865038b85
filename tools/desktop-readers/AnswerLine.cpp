#include "tools/desktop-readers/AnswerLine.h"

#include "platform/core/LeakCheck.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace tools {

std::string answerLine(const platform::Json& answer) {
    return platform::writeJson(answer, platform::KeyOrder::insertion).value_or(encodeFailedLine);
}

void emitAndExit(const platform::Json& answer) {
    std::string line = answerLine(answer) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    // _exit skips the sanitizer's leak check at exit.
    platform::checkLeaksNow();
    ::_exit(0);
}

long long roundedMs(double ms) { return std::llround(ms); }

} // namespace tools
