#include "hands-executor/scripts/ScriptFailure.h"
#include "hands-executor/scripts/ScriptRequest.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace scripts = hands::HandsScripts;
using platform::Json;

namespace {

// How many arguments each verb's handler takes, in the order of the verbs.
constexpr std::size_t argumentCounts[] = {4, 4, 2, 6, 2, 3, 7, 3, 2, 0, 1};

// Reads bytes off the front of the input; past its end every read is zero.
class Bytes {
public:
    explicit Bytes(std::string_view data) : data_(data) {}
    std::uint8_t next() {
        if (data_.empty()) return 0;
        auto byte = static_cast<std::uint8_t>(data_.front());
        data_.remove_prefix(1);
        return byte;
    }
    std::string take(std::size_t count) {
        count = std::min(count, data_.size());
        std::string taken(data_.substr(0, count));
        data_.remove_prefix(count);
        return taken;
    }

private:
    std::string_view data_;
};

// A value near the shapes the fields expect, so that the date and range rules are
// reached without a corpus: a date with some of its bytes replaced and its end cut.
Json valueFrom(Bytes& bytes) {
    switch (bytes.next() % 7) {
    case 0: {
        std::string date = "2024-05-01T09:30:15+02:00";
        for (int edits = bytes.next() % 4; edits > 0; --edits) date[bytes.next() % date.size()] = static_cast<char>(bytes.next());
        date.resize(bytes.next() % (date.size() + 1));
        return date;
    }
    case 1: return bytes.take(bytes.next() % 16);
    case 2: return (bytes.next() & 1) != 0;
    case 3: {
        double value = 0;
        std::string raw = bytes.take(sizeof value);
        std::memcpy(&value, raw.data(), raw.size());
        return value;
    }
    case 4: return static_cast<std::int64_t>(static_cast<std::int8_t>(bytes.next()));
    case 5: return nullptr;
    default: return Json::array();
    }
}

void check(const Json& params) {
    try {
        auto request = scripts::parse(params);
        if (request.arguments.size() != argumentCounts[static_cast<std::size_t>(request.verb)]) std::abort();
        if (request.notAfterMs && !(*request.notAfterMs > 0)) std::abort();
    } catch (const scripts::Failure& failure) {
        if (failure.code != "invalid_request" || failure.permission || failure.message.empty()) std::abort();
    }
}

} // namespace

// The input is tried two ways: as a JSON object of its own, and as the recipe of a
// params object built from one verb's fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (auto parsed = platform::parseJsonLine(input); parsed && parsed->is_object()) check(*parsed);

    Bytes bytes(input);
    auto verb = scripts::allVerbs[bytes.next() % scripts::allVerbs.size()];
    Json params = Json::object();
    params["verb"] = scripts::rawValue(verb);
    for (std::string_view field : scripts::fields(verb)) {
        if (field == "verb" || (bytes.next() & 1) == 0) continue;
        params[std::string(field)] = valueFrom(bytes);
    }
    // Now and then a key the verb does not take.
    if (bytes.next() % 8 == 0) params[bytes.take(4)] = 1;
    check(params);
    return 0;
}
