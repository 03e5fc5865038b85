/*
 * Compares each message's epoch, turn and sequence number with the last admitted ones; only an
 * accept changes these three. A view can move the gate to a newer epoch or another turn, while a
 * delta only advances lastSeq, so until an epoch is set every complete delta gets dropEpoch.
 */
#include "notch-surface/wire/RenderGate.h"

#include "notch-surface/wire/RawValues.h"

namespace notch {

namespace {
using Verdict = RenderGate::Verdict;
constexpr RawNames<Verdict, 4> names{{
    {Verdict::accept, "accept"},
    {Verdict::dropEpoch, "dropEpoch"},
    {Verdict::dropStale, "dropStale"},
    {Verdict::dropMissing, "dropMissing"},
}};
} // namespace

std::optional<Verdict> verdictFromRaw(std::string_view raw) { return fromRawName(names, raw); }
std::string_view rawValue(Verdict verdict) { return rawNameOf(names, verdict); }

Verdict RenderGate::admitView(std::optional<std::int64_t> newEpoch, const std::string& newTurn, std::optional<std::int64_t> seq) {
    // Cleared before the early returns, so a dropped view never leaves an earlier view's true
    // behind.
    turnChanged = false;
    if (!newEpoch || !seq) return Verdict::dropMissing;
    if (!epoch || *newEpoch > *epoch) {
        turnChanged = !epoch || newTurn != turnId;
        epoch = newEpoch;
        turnId = newTurn;
        lastSeq = *seq; // a new epoch restarts the count, also lower
        return Verdict::accept;
    }
    if (*newEpoch < *epoch) return Verdict::dropEpoch;
    // Within one epoch the number must grow, but gaps are fine: after 7, a second 7 is stale and 9
    // passes.
    if (*seq <= lastSeq) return Verdict::dropStale;
    lastSeq = *seq;
    turnChanged = newTurn != turnId;
    turnId = newTurn;
    return Verdict::accept;
}

Verdict RenderGate::admitDelta(std::optional<std::int64_t> newEpoch, const std::string& newTurn,
                               std::optional<std::int64_t> seq) {
    if (!newEpoch || !seq) return Verdict::dropMissing;
    if (!epoch || *newEpoch != *epoch) return Verdict::dropEpoch;
    if (newTurn != turnId) return Verdict::dropStale;
    if (*seq <= lastSeq) return Verdict::dropStale;
    lastSeq = *seq;
    return Verdict::accept;
}

} // namespace notch
