#include "notch-surface/wire/StdinReader.h"

#include "notch-surface/wire/Emit.h"

namespace notch {

StdinReader::StdinReader(platform::RunLoop& main, OnLine onLine, OnEnd onEnd)
    : main_(main),
      onLine_(std::make_shared<OnLine>(std::move(onLine))),
      onEnd_(std::move(onEnd)),
      framer_(maxLine, [this](std::string_view line) { takeLine(line); },
              [this] { postLog("dropped oversized stdin line"); }) {}

StdinReader::~StdinReader() {
    if (thread_.joinable()) thread_.join();
}

void StdinReader::start(int fd) {
    thread_ = std::thread([this, fd] {
        platform::readLines(fd, framer_);
        finish();
    });
}

void StdinReader::feed(std::string_view bytes) { framer_.feed(bytes); }

void StdinReader::finish() {
    // An unterminated last line is not a line and is never handled.
    main_.post(onEnd_);
}

void StdinReader::takeLine(std::string_view line) {
    if (line.empty()) return;
    auto value = platform::parseJsonLine(line);
    if (!value || !value->is_object()) {
        postLog("bad json line");
        return;
    }
    main_.post([onLine = onLine_, object = std::move(*value)]() mutable { (*onLine)(std::move(object)); });
}

void StdinReader::postLog(const char* message) {
    main_.post([message] { emitLog(message); });
}

} // namespace notch
