#include "hands-executor/protocol/Act.h"

#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/FolderListing.h"
#include "hands-executor/protocol/Readers.h"
#include "hands-executor/protocol/TrashAction.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace hands {

using platform::Json;

namespace {

// The input types, in the order "type" is compared.
constexpr std::array<std::string_view, 9> inputTypes = {"move",   "click", "click_target", "press_target", "drag",
                                                        "scroll", "key",   "type",         "activate"};

Json completed(const std::string& type, Json result) {
    Json answer = {{"type", type}, {"status", "completed"}};
    for (auto& [key, value] : result.items()) answer[key] = std::move(value);
    return answer;
}

Json listFilesAction(const Json& action, std::int64_t generation, const Cancellation& cancellation,
                     const platform::Clock& clock) {
    fields(action, {"type", "path", "filter"});
    const Json* filter = member(action, "filter");
    if (filter) object(filter);
    std::string path = absolutePath(member(action, "path"), "path");
    return listFiles(path, filter, cancellation, generation, clock);
}

} // namespace

Json act(const Json& params, std::int64_t generation, const Cancellation& cancellation, const ActBranches& branches,
         const platform::Clock& clock) {
    fields(params, {"action"});
    const Json& action = object(member(params, "action"));
    std::string type = string(member(action, "type"), "type", false);
    if (const Json* expected = member(action, "expectedObservationId")) string(expected, "expectedObservationId", false);
    cancellation.check(generation);

    if (std::find(inputTypes.begin(), inputTypes.end(), type) != inputTypes.end())
        return branches.input(action, type, generation);
    if (type == "list_files") return completed(type, listFilesAction(action, generation, cancellation, clock));
    if (type == "trash")
        return completed(type, trashAction(action, cancellation, generation, branches.invalidateObservation, clock));
    throw invalid("Unknown action type");
}

ActBranches unavailableActBranches() {
    ActBranches branches;
    branches.input = [](const Json&, const std::string& type, std::int64_t) -> Json {
        if (type != "activate") requireAccessibility();
        throw Failure("unsupported_operation", "This method is not available on this system; nothing was done");
    };
    branches.invalidateObservation = [] {};
    return branches;
}

} // namespace hands
