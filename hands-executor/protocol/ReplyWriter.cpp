#include "hands-executor/protocol/ReplyWriter.h"

#include "platform/core/Text.h"
#include "platform/core/WriteAll.h"

namespace hands {

using platform::Json;

namespace {

// Other applications hand us names and values that are not always valid UTF-8;
// they are repaired rather than costing the whole reply.
void repairStrings(Json& value) {
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        if (!platform::isValidUtf8(text)) text = platform::repairUtf8(text);
    } else if (value.is_array()) {
        for (auto& element : value) repairStrings(element);
    } else if (value.is_object()) {
        bool keysValid = true;
        for (auto& item : value.items()) {
            keysValid = keysValid && platform::isValidUtf8(item.key());
            repairStrings(item.value());
        }
        if (keysValid) return;
        Json repaired = Json::object();
        for (auto& item : value.items()) repaired[platform::repairUtf8(item.key())] = std::move(item.value());
        value = std::move(repaired);
    }
}

// Takes the result over rather than copying it: a listing's result holds tens of
// thousands of values.
Json envelope(const std::string& id, std::optional<Json>&& result, const std::optional<Failure>& error) {
    Json reply = {{"version", 1}, {"id", id}, {"ok", !error}};
    if (error) {
        reply["error"] = error->json();
    } else if (result && !result->is_null()) {
        reply["result"] = std::move(*result);
    } else {
        reply["result"] = Json::object();
    }
    return reply;
}

} // namespace

ReplyWriter::Sink ReplyWriter::fileDescriptor(int fd) {
    // Nobody is left to tell when the output fails.
    return [fd](std::string_view bytes) { return platform::writeAllCounting(fd, bytes).taken; };
}

std::string ReplyWriter::replyLine(const std::string& id, std::optional<Json> result, const std::optional<Failure>& error) {
    Json reply = envelope(platform::repairUtf8(id), std::move(result), error);
    repairStrings(reply);
    auto line = platform::writeJson(reply);
    if (!line) {
        // Only a value JSON cannot hold (a non-finite number) gets here.
        Failure unwritable("action_failed", "The reply could not be written as JSON; the action may already have taken effect");
        line = platform::writeJson(envelope(platform::repairUtf8(id), std::nullopt, unwritable));
    }
    return *line + "\n";
}

void ReplyWriter::respond(const std::string& id, std::optional<Json> result, const std::optional<Failure>& error,
                          const std::function<void()>& underLock) {
    std::string line = replyLine(id, std::move(result), error);
    std::lock_guard guard(outputLock_);
    if (underLock) underLock();
    std::size_t ending = lineCut_ ? 1 : 0; // the line feed that ends the cut line
    if (lineCut_) line.insert(line.begin(), '\n');
    std::size_t taken = sink_(line);
    // Until that line feed has gone out, the cut line stays open.
    if (taken >= ending) lineCut_ = taken > ending && taken < line.size();
}

} // namespace hands
