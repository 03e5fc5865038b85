#include "hands-executor/protocol/HandsFields.h"

#include "hands-executor/protocol/Readers.h"

#include <algorithm>
#include <map>
#include <string>

namespace hands {

using platform::Json;

namespace {

using KeyTable = std::map<std::string_view, std::vector<std::string_view>>;

const std::vector<std::string_view>& lookUp(const KeyTable& table, std::string_view name) {
    static const std::vector<std::string_view> none;
    auto found = table.find(name);
    return found == table.end() ? none : found->second;
}

} // namespace

void handsFields(const Json& object, const std::vector<std::string_view>& allowed) {
    for (const auto& item : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) throw invalid("Unknown field");
    }
}

const std::vector<std::string_view>& handsOperationKeys(std::string_view op) {
    static const KeyTable table = {
        {"apps", {"op"}},
        {"open", {"op", "bundleId"}},
        {"look", {"op", "app", "window", "windowIndex", "snapshotId", "from", "options"}},
        {"act", {"op", "app", "window", "snapshotId", "action"}},
        {"menu", {"op", "app", "path"}},
        {"type", {"op", "app", "text"}},
        {"key", {"op", "app", "keyCode", "modifiers"}},
        {"files", {"op", "files"}},
    };
    return lookUp(table, op);
}

const std::vector<std::string_view>& handsFilesKeys(std::string_view verb) {
    static const KeyTable table = {
        {"list", {"op", "path", "filter"}},
        {"trash", {"op", "paths"}},
        {"make_folder", {"op", "path"}},
        {"read_text", {"op", "path", "offset", "limit"}},
        {"info", {"op"}},
        {"move", {"op", "from", "toDir", "replace"}},
        {"rename", {"op", "path", "name", "replace"}},
        {"write_text", {"op", "path", "text", "replace"}},
    };
    return lookUp(table, verb);
}

} // namespace hands
