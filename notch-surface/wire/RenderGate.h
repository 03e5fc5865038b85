#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace notch {

// Admits "view", "replyDelta" and "wave" messages in order of epoch, turn and
// sequence number, so a late or repeated message never paints over a newer one.
// Views, deltas and waves share one sequence counter.
class RenderGate {
public:
    enum class Verdict { accept, dropEpoch, dropStale, dropMissing };

    // A view may open a newer epoch or change the turn.
    Verdict admitView(std::optional<std::int64_t> epoch, const std::string& turnId, std::optional<std::int64_t> seq);
    // A delta or a wave must belong to exactly the current epoch and turn.
    Verdict admitDelta(std::optional<std::int64_t> epoch, const std::string& turnId, std::optional<std::int64_t> seq);

    std::optional<std::int64_t> epoch;
    std::string turnId;
    std::int64_t lastSeq = std::numeric_limits<std::int64_t>::min();
    // Whether the last admitView admitted a view of another turn than before.
    bool turnChanged = false;
};

std::string_view rawValue(RenderGate::Verdict verdict);
std::optional<RenderGate::Verdict> verdictFromRaw(std::string_view raw);

} // namespace notch
