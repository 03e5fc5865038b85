#include "hands-executor/protocol/Envelope.h"

#include "hands-executor/protocol/Readers.h"

#include <optional>

namespace hands {

using platform::Json;

namespace {

std::optional<Method> methodNamed(const std::string& name) {
    for (Method method : {Method::cursor, Method::script, Method::cancel, Method::observe, Method::act, Method::hands}) {
        if (name == methodName(method)) return method;
    }
    return std::nullopt;
}

// The checks after the id is known; every failure is answered under that id.
Request readIdentified(std::string id, const Json& envelope) {
    fields(envelope, {"version", "id", "method", "params"});
    integer(member(envelope, "version"), "version", 1, 1);
    std::string name = string(member(envelope, "method"), "method", false);

    if (name == "cursor") {
        const Json& params = object(member(envelope, "params"));
        fields(params, {"op"});
        if (string(member(params, "op"), "op", false) != "end") throw invalid("Unknown cursor op");
        return {std::move(id), Method::cursor, params};
    }
    const Json& params = object(member(envelope, "params"));
    auto method = methodNamed(name);
    if (!method) throw invalid("Unknown method");
    if (*method == Method::cancel && !params.empty()) throw invalid("Unknown field");
    return {std::move(id), *method, params};
}

} // namespace

const char* methodName(Method method) {
    switch (method) {
    case Method::cursor: return "cursor";
    case Method::script: return "script";
    case Method::cancel: return "cancel";
    case Method::observe: return "observe";
    case Method::act: return "act";
    case Method::hands: return "hands";
    }
    return "";
}

std::variant<Request, Rejection> readRequest(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto parsed = platform::parseJsonLine(line);
    if (!parsed) return Rejection{"", invalid("Malformed JSON request")};
    if (!parsed->is_object()) return Rejection{"", invalid("Expected object")};
    const Json* id = member(*parsed, "id");
    if (!id || !id->is_string() || id->get_ref<const std::string&>().empty()) return Rejection{"", invalid("Invalid id")};

    std::string requestId = id->get<std::string>();
    try {
        return readIdentified(requestId, *parsed);
    } catch (const Failure& failure) {
        return Rejection{requestId, failure};
    }
}

} // namespace hands
