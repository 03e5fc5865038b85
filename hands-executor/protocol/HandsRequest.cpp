#include "hands-executor/protocol/HandsRequest.h"

#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/HandsFields.h"
#include "hands-executor/protocol/Readers.h"

namespace hands {

using platform::Json;

Json handsRequest(const Json& params, std::int64_t generation, const HandsOperations& operations) {
    std::string op = string(member(params, "op"), "op", false);
    if (op == "apps") {
        handsFields(params, handsOperationKeys(op));
        return operations.apps(params, generation);
    }
    if (op == "open") return operations.open(params, generation);
    if (op == "look") return operations.look(params, generation);
    if (op == "act") return operations.landed(operations.act(params, generation));
    if (op == "menu") return operations.landed(operations.menu(params, generation));
    if (op == "type") return operations.landed(operations.type(params, generation));
    if (op == "key") return operations.landed(operations.key(params, generation));
    if (op == "files") return operations.files(params, generation);
    throw invalid("Unknown hands op");
}

HandsOperations unavailableHandsOperations() {
    Handlers::Method unavailable = [](const Json&, std::int64_t) -> Json {
        requireAccessibility();
        throw Failure("unsupported_operation", "This method is not available on this system; nothing was done");
    };
    HandsOperations operations;
    for (auto* operation : {&operations.apps, &operations.open, &operations.look, &operations.act, &operations.menu,
                            &operations.type, &operations.key, &operations.files})
        *operation = unavailable;
    operations.landed = [](Json result) { return result; };
    return operations;
}

} // namespace hands
