#include "hands-executor/protocol/TrashAction.h"

#include "hands-executor/protocol/PathText.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/fs/Trash.h"

#include <string>
#include <vector>

namespace hands {

using platform::Json;

namespace {

struct TrashItem {
    std::string given; // reported back as given
    std::string path;  // "~" expanded
};

std::vector<TrashItem> readPaths(const Json& action) {
    const Json* paths = member(action, "paths");
    if (!paths || !paths->is_array() || paths->empty()) throw invalid("paths must be a nonempty array");
    std::vector<TrashItem> checked;
    for (const auto& element : *paths) {
        std::string path = absolutePath(&element, "paths");
        checked.push_back(TrashItem{element.get<std::string>(), std::move(path)});
    }
    return checked;
}

} // namespace

Json trashAction(const Json& action, const Cancellation& cancellation, std::int64_t generation,
                 const std::function<void()>& invalidateObservation, const platform::Clock& clock) {
    fields(action, {"type", "paths"});
    auto paths = readPaths(action);
    invalidateObservation();

    Json trashed = Json::array();
    Json failures = Json::array();
    for (const auto& item : paths) {
        if (cancellation.current() != generation) {
            failures.push_back(Json{{"path", item.given}, {"message", "cancelled"}});
            continue;
        }
        auto answer = platform::moveToTrash(item.path, clock.now());
        if (answer.ok())
            trashed.push_back(Json{{"path", item.given}, {"trashPath", pathText(*answer.trashPath)}});
        else
            failures.push_back(Json{{"path", item.given}, {"message", answer.message}});
    }
    return Json{{"trashed", std::move(trashed)}, {"failures", std::move(failures)}};
}

} // namespace hands
