#include "tests/support/StandInDrawing.h"

#include "platform/core/WriteAll.h"
#include "platform/gfx/SvgDrawingWire.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vesk::test {
namespace {

constexpr const char* answerVariable = "VESK_TEST_STAND_IN_ANSWER";
constexpr const char* afterVariable = "VESK_TEST_STAND_IN_AFTER";

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string unhex(const char* text) {
    std::string out;
    for (std::size_t i = 0; text[i] && text[i + 1]; i += 2)
        out += static_cast<char>(std::stoi(std::string(text + i, 2), nullptr, 16));
    return out;
}

} // namespace

void answerAsStandInDrawing(int argc, char** argv) {
    const char* answer = std::getenv(answerVariable);
    if (!answer || argc != 3 || std::strcmp(argv[1], platform::svgwire::childMarker) != 0) return;
    const bool holdOn = std::getenv(afterVariable) && std::strcmp(std::getenv(afterVariable), "hold") == 0;
    if (platform::writeAll(platform::svgwire::answerFd, unhex(answer)) != 0) ::_exit(1);
    ::close(platform::svgwire::answerFd);
    while (holdOn) ::pause();
    ::_exit(0);
}

void setStandInAnswer(const std::string& bytes, AfterAnswer after) {
    ::setenv(answerVariable, hex(bytes).c_str(), 1);
    ::setenv(afterVariable, after == AfterAnswer::holdOn ? "hold" : "end", 1);
}

void clearStandInAnswer() {
    ::unsetenv(answerVariable);
    ::unsetenv(afterVariable);
}

} // namespace vesk::test
