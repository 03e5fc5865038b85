/*
 * Lets a test program take the part of a drawing child and give bytes the test chose. The parent
 * leaves the answer, and what to do before and after it, in three environment variables that the
 * children it starts inherit. The child reads them at the start of main, and once it has taken the
 * part it never returns there.
 */
#include "tests/support/StandInDrawing.h"

#include "platform/core/Base64.h"
#include "platform/core/WriteAll.h"
#include "platform/gfx/SvgDrawingWire.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::test {
namespace {

constexpr const char* answerVariable = "VESK_TEST_STAND_IN_ANSWER";
constexpr const char* afterVariable = "VESK_TEST_STAND_IN_AFTER";
constexpr const char* beforeVariable = "VESK_TEST_STAND_IN_BEFORE";

bool named(const char* variable, const char* value) {
    const char* set = std::getenv(variable);
    return set && std::strcmp(set, value) == 0;
}

// The XPM loader writes what it is given to a file in the temporary folder, and
// removes it when the load ends.
bool loaderHoldsACopy() {
    // The loader is neither closed nor released, since ending the load would remove the copy. The
    // header announces 4000 by 4000 pixels and no rows follow, so the picture stays incomplete.
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("xpm", nullptr);
    static const char start[] = "/* XPM */\nstatic char* picture[] = {\n\"4000 4000 1 1\",\n";
    return loader && gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(start), sizeof start - 1, nullptr);
}

} // namespace

void answerAsStandInDrawing(int argc, char** argv) {
    const char* answer = std::getenv(answerVariable);
    if (!answer || argc != 3 || std::strcmp(argv[1], platform::svgwire::childMarker) != 0) return;
    if (named(beforeVariable, "copy") && !loaderHoldsACopy()) ::_exit(1);
    if (named(beforeVariable, "restrict")) {
        const char* folder = std::getenv("TMPDIR");
        // The folder loses its write permission last, because an ordinary owner could make nothing
        // in it afterwards.
        if (!folder || !leaveRestrictedFolders(folder) || ::chmod(folder, 0500) != 0) ::_exit(1);
    }
    const auto bytes = platform::base64Decode(answer);
    if (!bytes || platform::writeAll(platform::svgwire::answerFd, *bytes) != 0) ::_exit(1);
    ::close(platform::svgwire::answerFd);
    // The answer is written and its descriptor closed by now, so a reader can have all of it while
    // this process holds on or dies.
    if (named(afterVariable, "killed")) ::raise(SIGKILL);
    while (named(afterVariable, "hold")) ::pause();
    ::_exit(0);
}

// The answer travels as base64 because an environment value ends at its first zero byte. All three
// variables are replaced on each call, so no step of an earlier answer lingers.
void setStandInAnswer(const std::string& bytes, AfterAnswer after, BeforeAnswer before) {
    ::setenv(answerVariable, platform::base64Encode(bytes).c_str(), 1);
    ::setenv(afterVariable, after == AfterAnswer::holdOn ? "hold" : after == AfterAnswer::killed ? "killed" : "end", 1);
    ::setenv(beforeVariable,
             before == BeforeAnswer::holdLoaderCopy           ? "copy"
             : before == BeforeAnswer::leaveRestrictedFolders ? "restrict"
                                                              : "none",
             1);
}

void clearStandInAnswer() {
    ::unsetenv(answerVariable);
    ::unsetenv(afterVariable);
    ::unsetenv(beforeVariable);
}

bool leaveRestrictedFolders(const std::string& folder) {
    const std::string closed = folder + "/closed";
    const std::string readOnly = folder + "/read-only";
    // Made with mode 0700 so they can be filled, and narrowed only at the end. A second call on
    // the same folder gives false, as mkdir refuses a name already there.
    if (::mkdir(closed.c_str(), 0700) != 0 || ::mkdir((closed + "/inner").c_str(), 0700) != 0 ||
        ::mkdir(readOnly.c_str(), 0700) != 0)
        return false;
    const int file = ::open((readOnly + "/file").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) return false;
    ::close(file);
    return ::chmod(closed.c_str(), 0) == 0 && ::chmod(readOnly.c_str(), 0500) == 0;
}

} // namespace vesk::test
