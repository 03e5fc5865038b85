#pragma once

#include "hands-executor/protocol/Failure.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace hands {

// The one writer of standard output: one whole reply line at a time, from the
// reader and from the work queue alike. A line the output took only part of
// before it failed is ended before the next one, so that one still reads whole.
class ReplyWriter {
public:
    // Writes what it can of `bytes`; gives how many of them, from the first, went out.
    using Sink = std::function<std::size_t(std::string_view bytes)>;

    explicit ReplyWriter(Sink sink) : sink_(std::move(sink)) {}
    ReplyWriter(const ReplyWriter&) = delete;
    ReplyWriter& operator=(const ReplyWriter&) = delete;

    // Writes every byte to `fd`; a closed or failing output drops the rest quietly.
    static Sink fileDescriptor(int fd);

    // {"version":1,"id","ok"} with "error" when `error` is given, else "result" (an
    // empty object when there is none). `underLock`, when given, runs under the
    // output lock just before the line goes out, so nothing another thread writes
    // because of it can come first.
    void respond(const std::string& id, std::optional<platform::Json> result, const std::optional<Failure>& error,
                 const std::function<void()>& underLock = {});

    // The reply line with its line feed. Text that is not UTF-8 is repaired; a reply
    // that still cannot be written whole becomes an "action_failed" reply for the id.
    static std::string replyLine(const std::string& id, std::optional<platform::Json> result,
                                 const std::optional<Failure>& error);

private:
    std::mutex outputLock_;
    Sink sink_;
    bool lineCut_ = false; // the output took part of the last line and then failed
};

} // namespace hands
