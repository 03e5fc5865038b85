#include "notch-surface/lab/LabJson.h"

namespace notch {

std::optional<std::string> labJsonFile(const platform::Json& value) {
    // The one-line writer refuses what cannot be written whole and writes whole
    // doubles as integers; read back into sorted objects, it prints pretty.
    auto line = platform::writeJson(value, platform::KeyOrder::sorted);
    if (!line) return std::nullopt;
    auto sorted = nlohmann::json::parse(*line, nullptr, false);
    if (sorted.is_discarded()) return std::nullopt;
    return sorted.dump(2) + "\n";
}

void setMember(platform::Json& object, std::string_view key, platform::Json value) {
    if (object.is_null()) object = platform::Json::object();
    auto& members = object.get_ref<platform::Json::object_t&>();
    for (auto& [name, held] : members) {
        if (name == key) {
            held = std::move(value);
            return;
        }
    }
    if (members.size() == members.capacity()) {
        platform::Json::object_t grown;
        grown.reserve(members.size() * 2 + 1);
        for (auto& [name, held] : members) grown.emplace_back(name, std::move(held));
        members.swap(grown);
    }
    members.emplace_back(key, std::move(value));
}

} // namespace notch
