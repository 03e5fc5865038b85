#include "notch-surface/wire/StdinReader.h"

#include "notch-surface/wire/Emit.h"

namespace notch {

StdinReader::StdinReader(platform::RunLoop& main, OnLine onLine, OnEnd onEnd, IdleWatchdog* watchdog)
    : main_(main), onLine_(std::make_shared<OnLine>(std::move(onLine))), onEnd_(std::move(onEnd)), watchdog_(watchdog),
      readAhead_(std::make_shared<ReadAhead>(maxPendingLines, maxPendingBytes)),
      framer_(
          maxLine, [this](std::string_view line) { takeLine(line); }, [this] { postLog("dropped oversized stdin line"); }) {}

StdinReader::~StdinReader() {
    if (thread_.joinable()) thread_.join();
}

void StdinReader::start(int fd) {
    thread_ = std::thread([this, fd] {
        platform::readChunks(fd, [this](std::string_view bytes) { feed(bytes); });
        finish();
    });
}

void StdinReader::feed(std::string_view bytes) {
    const bool continuing = framer_.insideLine();
    framer_.feed(bytes);
    // Bytes that carry on or open a line are the host still writing, even a
    // line too long to keep; only whole lines that are no objects are not.
    if (watchdog_ && !bytes.empty() && (continuing || framer_.insideLine())) watchdog_->bytesArrived();
}

void StdinReader::finish() {
    // An unterminated last line is not a line and is never handled.
    main_.post(onEnd_);
}

void StdinReader::takeLine(std::string_view line) {
    if (line.empty()) return;
    auto value = parsed(line);
    if (!value || !value->is_object()) {
        postLog("bad json line");
        return;
    }
    admit(line.size());
    main_.post([onLine = onLine_, readAhead = readAhead_, object = std::move(*value), bytes = line.size()]() mutable {
        (*onLine)(std::move(object));
        readAhead->release(bytes);
    });
}

std::optional<platform::Json> StdinReader::parsed(std::string_view line) {
    if (!watchdog_) return platform::parseJsonLine(line);
    watchdog_->readingBegan();
    auto value = platform::parseJsonLine(line);
    if (value && value->is_object()) watchdog_->lineArrived();
    watchdog_->readingEnded();
    return value;
}

void StdinReader::postLog(const char* message) {
    admit(0);
    main_.post([readAhead = readAhead_, message] {
        emitLog(message);
        readAhead->release(0);
    });
}

void StdinReader::admit(std::size_t bytes) {
    // The main loop's own thread would wait for itself.
    readAhead_->admit(bytes, !main_.onLoopThread());
}

} // namespace notch
