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

} // namespace notch
