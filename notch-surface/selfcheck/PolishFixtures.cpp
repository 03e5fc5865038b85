#include "notch-surface/selfcheck/PolishFixtures.h"

#include "notch-surface/selfcheck/ReaderSurfaces.h"

namespace notch::selfcheck {

using platform::Json;

Json polishReply() {
    return {{"transcript", std::string(readerQuestion)},
            {"replyText", "Thursday from 9 to 11, and Friday after 2."},
            {"typeRow", true}};
}

std::vector<std::string> historyTexts(const Json& payload) {
    std::vector<std::string> texts;
    const auto rows = payload.find("history");
    if (rows == payload.end() || !rows->is_array()) return texts;
    for (const auto& row : *rows) texts.push_back(row.is_object() ? row.value("text", "") : "");
    return texts;
}

} // namespace notch::selfcheck
