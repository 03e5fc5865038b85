#include "tests/support/StandInDrawing.h"

#include "platform/core/Base64.h"
#include "platform/core/WriteAll.h"
#include "platform/gfx/SvgDrawingWire.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vesk::test {
namespace {

constexpr const char* answerVariable = "VESK_TEST_STAND_IN_ANSWER";
constexpr const char* afterVariable = "VESK_TEST_STAND_IN_AFTER";
constexpr const char* loaderVariable = "VESK_TEST_STAND_IN_LOADER";

bool named(const char* variable, const char* value) {
    const char* set = std::getenv(variable);
    return set && std::strcmp(set, value) == 0;
}

// The XPM loader writes what it is given to a file in the temporary folder, and
// removes it when the load ends.
bool loaderHoldsACopy() {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("xpm", nullptr);
    static const char start[] = "/* XPM */\nstatic char* picture[] = {\n\"4000 4000 1 1\",\n";
    return loader && gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(start), sizeof start - 1, nullptr);
}

} // namespace

void answerAsStandInDrawing(int argc, char** argv) {
    const char* answer = std::getenv(answerVariable);
    if (!answer || argc != 3 || std::strcmp(argv[1], platform::svgwire::childMarker) != 0) return;
    if (named(loaderVariable, "copy") && !loaderHoldsACopy()) ::_exit(1);
    const auto bytes = platform::base64Decode(answer);
    if (!bytes || platform::writeAll(platform::svgwire::answerFd, *bytes) != 0) ::_exit(1);
    ::close(platform::svgwire::answerFd);
    if (named(afterVariable, "killed")) ::raise(SIGKILL);
    while (named(afterVariable, "hold")) ::pause();
    ::_exit(0);
}

void setStandInAnswer(const std::string& bytes, AfterAnswer after, bool holdingLoaderCopy) {
    ::setenv(answerVariable, platform::base64Encode(bytes).c_str(), 1);
    ::setenv(afterVariable, after == AfterAnswer::holdOn ? "hold" : after == AfterAnswer::killed ? "killed" : "end", 1);
    ::setenv(loaderVariable, holdingLoaderCopy ? "copy" : "none", 1);
}

void clearStandInAnswer() {
    ::unsetenv(answerVariable);
    ::unsetenv(afterVariable);
    ::unsetenv(loaderVariable);
}

} // namespace vesk::test
