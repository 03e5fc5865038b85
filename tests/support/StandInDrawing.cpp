#include "tests/support/StandInDrawing.h"

#include "platform/core/Base64.h"
#include "platform/core/WriteAll.h"
#include "platform/gfx/SvgDrawingWire.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vesk::test {
namespace {

constexpr const char* answerVariable = "VESK_TEST_STAND_IN_ANSWER";
constexpr const char* afterVariable = "VESK_TEST_STAND_IN_AFTER";

} // namespace

void answerAsStandInDrawing(int argc, char** argv) {
    const char* answer = std::getenv(answerVariable);
    if (!answer || argc != 3 || std::strcmp(argv[1], platform::svgwire::childMarker) != 0) return;
    const bool holdOn = std::getenv(afterVariable) && std::strcmp(std::getenv(afterVariable), "hold") == 0;
    const auto bytes = platform::base64Decode(answer);
    if (!bytes || platform::writeAll(platform::svgwire::answerFd, *bytes) != 0) ::_exit(1);
    ::close(platform::svgwire::answerFd);
    while (holdOn) ::pause();
    ::_exit(0);
}

void setStandInAnswer(const std::string& bytes, AfterAnswer after) {
    ::setenv(answerVariable, platform::base64Encode(bytes).c_str(), 1);
    ::setenv(afterVariable, after == AfterAnswer::holdOn ? "hold" : "end", 1);
}

void clearStandInAnswer() {
    ::unsetenv(answerVariable);
    ::unsetenv(afterVariable);
}

} // namespace vesk::test
