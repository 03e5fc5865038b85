#include "notch-surface/wire/Emit.h"

#include "platform/core/LeakCheck.h"
#include "platform/core/Text.h"
#include "platform/core/WriteAll.h"
#include "platform/text/TextLibraries.h"

#include <memory>
#include <string>
#include <unistd.h>

namespace notch {

std::function<void(const platform::Json&)> emitTap;

namespace {

constexpr std::size_t logCharacters = 200;

// A closed output ends the program cleanly: nobody is left to read it.
void writeLine(const std::string& line) {
    if (platform::writeAll(STDOUT_FILENO, line) != 0) ::_exit(0);
}

} // namespace

platform::SerialQueue& stdoutQueue() {
    static platform::SerialQueue queue("com.dravelmount.vesk.notch.stdout");
    return queue;
}

void emit(const platform::Json& object) {
    if (emitTap) emitTap(object);
    if (!object.is_object()) return;
    auto line = platform::writeJson(object);
    if (!line) return;
    line->push_back('\n');
    stdoutQueue().async([line = std::make_shared<std::string>(std::move(*line))] { writeLine(*line); });
}

void emitLog(std::string_view message) {
    platform::Json object = platform::Json::object();
    object["t"] = "log";
    object["msg"] = std::string(platform::graphemePrefix(message, logCharacters));
    emit(object);
}

void flushAndExit(int status) {
    stdoutQueue().sync([] {});
    // _exit skips the sanitizer's leak check at exit, so a sanitizer build runs it
    // here, once the font map's caches are gone.
    if (platform::leakCheckBuild()) {
        platform::releaseTextLibraries();
        platform::checkLeaksNow();
    }
    // _exit: other threads may still be blocked reading input or running the loop.
    ::_exit(status);
}

} // namespace notch
