/*
 * Reads queued lines and the history count from a JSON payload, giving empty results or skipping
 * items where the shape is wrong. One path builds typed lines and can then reorder them for
 * drawing; the other divides the raw items. Both use the same tests for text and for being taken,
 * so they agree on which items count.
 */
#include "notch-surface/wire/QueuedLine.h"

#include "notch-surface/wire/LooseDictionary.h"

#include <algorithm>

namespace notch {

namespace {

// The pointer refers into the given object and holds only while that object lives unchanged.
const platform::Json* member(const platform::Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool hasText(const platform::Json& item) {
    const auto* text = member(item, "text");
    return text && text->is_string() && !text->get_ref<const std::string&>().empty();
}

// Only a boolean true counts; 1 or "true" leaves the line waiting.
bool isTaken(const platform::Json& item) {
    const auto* inTurn = member(item, "inTurn");
    return inTurn && inTurn->is_boolean() && inTurn->get<bool>();
}

// An entry that is not an object is dropped alone, so an object followed by 3 gives one mark. The
// result is an array even when the value is absent.
platform::Json reactionObjects(const platform::Json* value) {
    auto marks = platform::Json::array();
    if (!value || !value->is_array()) return marks;
    for (const auto& entry : *value) {
        if (entry.is_object()) marks.push_back(entry);
    }
    return marks;
}

} // namespace

std::vector<QueuedLine> QueuedLine::from(const platform::Json& payload) {
    std::vector<QueuedLine> lines;
    const auto* queued = objectListOf(member(payload, "queued"));
    if (!queued) return lines;
    for (const auto& item : *queued) {
        // Must come before the read of "text" below, which relies on the key being there and
        // holding a string.
        if (!hasText(item)) continue;
        QueuedLine line;
        line.text = item["text"].get<std::string>();
        // A line without a string id is kept with an empty one, so callers cannot count on an id.
        if (const auto* id = member(item, "id"); id && id->is_string()) line.id = id->get<std::string>();
        line.inTurn = isTaken(item);
        line.reactions = reactionObjects(member(item, "assistantReactions"));
        lines.push_back(std::move(line));
    }
    return lines;
}

std::pair<std::vector<platform::Json>, std::vector<platform::Json>> QueuedLine::split(const platform::Json& items) {
    std::pair<std::vector<platform::Json>, std::vector<platform::Json>> parts;
    if (!objectListOf(&items)) return parts;
    for (const auto& item : items) {
        if (!hasText(item)) continue;
        (isTaken(item) ? parts.first : parts.second).push_back(item);
    }
    return parts;
}

std::vector<QueuedLine> QueuedLine::stack(const platform::Json& payload) {
    auto lines = from(payload);
    // Stability keeps payload order inside both groups: waiting A, taken B, waiting C, taken D
    // becomes B, D, A, C.
    std::stable_partition(lines.begin(), lines.end(), [](const QueuedLine& line) { return line.inTurn; });
    return lines;
}

int historyRows(const platform::Json& payload) {
    // Only a list of objects is a history.
    const auto* history = objectListOf(member(payload, "history"));
    return history ? static_cast<int>(history->size()) : 0;
}

} // namespace notch
