/*
 * Sorted keys make equal answers print identically, whatever order their fields were added in.
 */
#include "tools/media-pause/JsonLine.h"

namespace tools {

std::string jsonLine(const platform::Json& answer) {
    return platform::writeJson(answer, platform::KeyOrder::sorted).value_or(R"({"ok":false,"reason":"encode"})");
}

} // namespace tools
