/*
 * Attributes a process by two routes, tried in order: the chain of parents first, and the
 * responsible process of the original pid only when that chain gives no answer. Both routes test
 * the exclusion set before looking up an application, so a process in the set is never reported as
 * an app.
 */
#include "tools/media-pause/Attribution.h"

namespace tools {

namespace {

constexpr std::size_t maxWalk = 64;

} // namespace

Attribution attribute(ProcessId pid, const PidSet& exclude, const ProcessFacts& facts) {
    PidSet seen;
    for (ProcessId p = pid; p > 1;) {
        // A pid met twice means the parent links form a loop, which would otherwise keep the walk
        // going until the cap.
        if (seen.count(p) || seen.size() >= maxWalk) break;
        seen.insert(p);
        if (exclude.count(p)) return Attribution::excluded();
        if (auto bundle = facts.regularApp(p)) return Attribution::app(*bundle);
        auto parent = facts.parent(p);
        if (!parent || *parent <= 1) break;
        p = *parent;
    }
    // Asked for the process itself: the responsible process of a helper is its app.
    auto responsible = facts.responsible(pid);
    if (!responsible || *responsible < 2 || *responsible == pid) return Attribution::system();
    if (exclude.count(*responsible)) return Attribution::excluded();
    if (auto bundle = facts.regularApp(*responsible)) return Attribution::app(*bundle);
    return Attribution::system();
}

} // namespace tools
