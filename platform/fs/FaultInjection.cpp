#include "platform/fs/FaultInjection.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

namespace platform {

namespace {

struct Plan {
    int callsLeft = 0; // counts down to the failing call; 0 when nothing is planned
    int error = 0;
};

struct Plans {
    std::mutex mutex;
    std::array<Plan, 2> byCall;
    std::atomic<bool> any{false}; // so that the programs pay one load a call
};

Plans& plans() {
    static Plans all;
    return all;
}

Plan& planFor(Plans& all, FsCall call) { return all.byCall[static_cast<std::size_t>(call)]; }

} // namespace

void failFsCall(FsCall call, int nth, int error) {
    auto& all = plans();
    std::lock_guard lock(all.mutex);
    planFor(all, call) = nth > 0 ? Plan{nth, error} : Plan{};
    all.any = true;
}

void clearFsFaults() {
    auto& all = plans();
    std::lock_guard lock(all.mutex);
    all.byCall = {};
    all.any = false;
}

int plannedFsFault(FsCall call) {
    auto& all = plans();
    if (!all.any.load(std::memory_order_relaxed)) return 0;
    std::lock_guard lock(all.mutex);
    Plan& plan = planFor(all, call);
    if (plan.callsLeft == 0 || --plan.callsLeft > 0) return 0;
    return plan.error;
}

} // namespace platform
