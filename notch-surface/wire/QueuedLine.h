#pragma once

#include "platform/core/Json.h"

#include <string>
#include <utility>
#include <vector>

namespace notch {

// One user line waiting in the queue, or already taken into the current turn.
struct QueuedLine {
    std::string id;
    std::string text; // never empty
    bool inTurn = false;
    // The reaction marks on the line, as the payload carries them (objects only).
    platform::Json reactions = platform::Json::array();

    // The lines of a view payload's "queued" list, in payload order.
    static std::vector<QueuedLine> from(const platform::Json& payload);
    // Items with a non-empty text, divided into (taken, waiting), each in order.
    static std::pair<std::vector<platform::Json>, std::vector<platform::Json>> split(const platform::Json& items);
    // The lines in drawing order: those in the turn first, then those waiting.
    static std::vector<QueuedLine> stack(const platform::Json& payload);
    static double restingInk(bool inTurn) { return inTurn ? 1.0 : 0.45; }

    bool operator==(const QueuedLine&) const = default;
};

// The number of entries of a payload's "history" list.
int historyRows(const platform::Json& payload);

} // namespace notch
