#include "hands-executor/protocol/Envelope.h"
#include "hands-executor/protocol/ReplyWriter.h"
#include "platform/core/LineFramer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

namespace {

// Every reply is exactly one line that parses back as an object with the envelope keys.
void checkReplyLine(const std::string& line) {
    if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) std::abort();
    auto reply = platform::parseJsonLine(std::string_view(line).substr(0, line.size() - 1));
    if (!reply || !reply->is_object() || !reply->contains("version") || !reply->contains("id")) std::abort();
}

void handle(std::string_view line) {
    auto checked = hands::readRequest(line);
    if (auto* rejection = std::get_if<hands::Rejection>(&checked)) {
        if (rejection->failure.code != "invalid_request") std::abort();
        checkReplyLine(hands::ReplyWriter::replyLine(rejection->id, std::nullopt, rejection->failure));
        return;
    }
    const auto& request = std::get<hands::Request>(checked);
    if (request.id.empty() || !request.params.is_object()) std::abort();
    if (request.method == hands::Method::cancel && !request.params.empty()) std::abort();
    // Echo the params as a result: the writer must cope with any value a handler hands back.
    checkReplyLine(hands::ReplyWriter::replyLine(request.id, request.params, std::nullopt));
}

} // namespace

// Frames arbitrary bytes into request lines, checks each envelope and writes its reply;
// the same bytes also go in as the params of a well-formed envelope, so the checks
// past the envelope are reached without a seed corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::LineFramer framer(4096, handle, [] {});
    framer.feed(bytes);
    framer.finish();

    if (bytes.empty() || bytes.size() > 4096) return 0;
    static constexpr const char* methods[] = {"cursor", "script", "cancel", "observe", "act", "hands", "fly"};
    std::string line = R"({"version":1,"id":"f","method":")";
    line += methods[static_cast<unsigned char>(bytes[0]) % 7];
    line += R"(","params":)";
    line += bytes.substr(1, bytes.substr(1).find('\n'));
    line += "}";
    handle(line);
    return 0;
}
