#include "hands-executor/protocol/RequestLoop.h"

#include "platform/core/LineFramer.h"

#include <algorithm>
#include <exception>

namespace hands {

using platform::Json;

RequestLoop::RequestLoop(Handlers handlers, Cancellation& cancellation, platform::SerialQueue& executor, ReplyWriter& writer,
                         std::function<void()> exitProcess, std::size_t queueBudget)
    : handlers_(std::move(handlers)), cancellation_(cancellation), executor_(executor), writer_(writer),
      exitProcess_(std::move(exitProcess)), queueBudget_(queueBudget) {}

void RequestLoop::handleLine(std::string_view line) {
    std::variant<Request, Rejection> checked = Rejection{"", Failure("invalid_request", "Malformed JSON request")};
    try {
        checked = readRequest(line);
    } catch (const std::exception&) {
        // Only the JSON parser can throw here; the line is answered as malformed.
    }
    if (auto* rejection = std::get_if<Rejection>(&checked)) {
        writer_.respond(rejection->id, std::nullopt, rejection->failure);
        return;
    }
    auto request = std::get<Request>(std::move(checked));
    if (request.method == Method::cancel) {
        cancel(request.id);
        return;
    }
    // The request as it waits: its params, its id and the work item around them.
    std::size_t bytes = sizeof(Request) + 256 + request.id.capacity() + platform::residentBytes(request.params);
    std::string id = request.id;
    switch (request.method) {
    case Method::cancel: return;
    case Method::cursor: enqueue(id, bytes, [this, request = std::move(request)] { runCursorEnd(request); }); return;
    case Method::script: {
        auto generation = cancellation_.current();
        enqueue(id, bytes, [this, request = std::move(request), generation] { runScript(request, generation); });
        return;
    }
    case Method::observe:
    case Method::act:
    case Method::hands: {
        auto generation = cancellation_.current();
        enqueue(id, bytes, [this, request = std::move(request), generation] { runMethod(request, generation); });
        return;
    }
    }
}

void RequestLoop::enqueue(const std::string& id, std::size_t bytes, std::function<void()> work) {
    // Only the reader adds; the work queue only takes away, as each request starts, so
    // what is read here can only shrink.
    std::size_t held = queued_.load();
    if (held != 0 && bytes > queueBudget_ - std::min(held, queueBudget_)) {
        writer_.respond(id, std::nullopt,
                        Failure("busy", "Too much is already waiting to run; this request was not queued and nothing was done"));
        return;
    }
    queued_ += bytes;
    executor_.async([this, bytes, work = std::move(work)] {
        // Running, it waits no more: what it holds no longer keeps others out.
        queued_ -= bytes;
        work();
    });
}

void RequestLoop::handleOverlongLine() {
    writer_.respond("", std::nullopt, Failure("invalid_request", "Malformed JSON request"));
}

void RequestLoop::endOfInput() {
    cancellation_.cancel();
    executor_.async([this] { exitProcess_(); });
}

void RequestLoop::cancel(const std::string& id) {
    executor_.async([this] { handlers_.handsForget(); });
    // The generation rises under the output lock, so every "cancelled" it causes is
    // written after this answer.
    writer_.respond(id, Json{{"cancelled", true}}, std::nullopt, [this] { cancellation_.cancel(); });
}

void RequestLoop::runMethod(const Request& request, std::int64_t generation) {
    replyWith(request.id, [&]() -> Json {
        cancellation_.check(generation);
        if (request.method == Method::observe) return handlers_.observe(request.params, generation);
        handlers_.resetTabWait(generation);
        if (request.method == Method::act) return handlers_.act(request.params, generation);
        return handlers_.handsRequest(request.params, generation);
    });
}

void RequestLoop::runScript(const Request& request, std::int64_t generation) {
    replyWith(request.id, [&]() -> Json {
        cancellation_.check(generation);
        auto isCancelled = [this, generation] { return cancellation_.current() != generation; };
        return handlers_.runScript(request.params, isCancelled);
    });
}

void RequestLoop::runCursorEnd(const Request& request) {
    // No generation check: a queued "end" still hides the overlay after a cancel.
    replyWith(request.id, [&]() -> Json {
        handlers_.cursorEnd();
        return Json{{"ended", true}};
    });
}

void RequestLoop::replyWith(const std::string& id, const std::function<Json()>& work) {
    std::optional<Json> result;
    std::optional<Failure> failure;
    try {
        result = work();
    } catch (const Failure& thrown) {
        failure = thrown;
    } catch (const std::exception& error) {
        failure = Failure("action_failed", error.what());
    } catch (...) {
        failure = Failure("action_failed", "The action failed with an unknown error");
    }
    writer_.respond(id, std::move(result), failure);
}

void readRequests(int fd, RequestLoop& loop, std::size_t maxLine, int stopFd) {
    platform::LineFramer framer(
        maxLine, [&loop](std::string_view line) { loop.handleLine(line); }, [&loop] { loop.handleOverlongLine(); });
    platform::readLines(fd, framer, stopFd);
    framer.finish();
    loop.endOfInput();
}

} // namespace hands
