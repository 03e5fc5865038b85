/*
 * Builds the table of callable services the commands work through, so they reach process lookups
 * and media sending by way of function objects. The bindings hold pointers and references to the
 * desktop, run loop and clock without owning them, so those three must outlive every copy. The
 * time helpers below saturate at the 64-bit limit instead of overflowing.
 */
#include "tools/media-pause/Bindings.h"

#include "tools/media-pause/NowPlayingScript.h"

#include <cmath>
#include <limits>

namespace tools {

namespace {

// The live process lookups. The responsible lookup goes through `responsibleFn` so
// that a system without it falls back as attribution expects.
ProcessFacts liveFacts(platform::desktop::Desktop& desktop, std::function<ProcessId(ProcessId)> responsibleFn) {
    ProcessFacts facts;
    facts.parent = [&desktop](ProcessId pid) { return desktop.workspace().parentPid(pid); };
    facts.responsible = [responsibleFn](ProcessId pid) -> std::optional<ProcessId> {
        if (!responsibleFn) return std::nullopt;
        ProcessId responsible = responsibleFn(pid);
        // Folds the 0 that the bound lookup gives for "not found" back into an empty result, along
        // with negative pids.
        if (responsible < 1) return std::nullopt;
        return responsible;
    };
    facts.regularApp = [&desktop](ProcessId pid) -> std::optional<std::string> {
        auto app = desktop.workspace().application(pid);
        if (!app || app->policy != platform::desktop::ActivationPolicy::regular) return std::nullopt;
        // A regular application without a bundle identifier also gives none, so attribution
        // carries on to its parent.
        return app->bundleId;
    };
    return facts;
}

} // namespace

Bindings bindStartup(std::vector<std::string> argv, platform::desktop::Desktop& desktop, platform::RunLoop& runLoop,
                     const platform::Clock& clock) {
    Bindings bindings;
    bindings.argv = std::move(argv);
    bindings.desktop = &desktop;
    bindings.runLoop = &runLoop;
    bindings.clock = &clock;
    bindings.responsibleFn = [&desktop](ProcessId pid) { return desktop.workspace().responsiblePid(pid).value_or(0); };
    // The facts take a copy of responsibleFn, so it has to be set first; replacing the member
    // later does not change realFacts.
    bindings.realFacts = liveFacts(desktop, bindings.responsibleFn);
    bindings.sendCommandFn = [&desktop](std::uint32_t raw, const void*) {
        // Numbers other than 0 and 1 are refused here, before anything reaches the media service.
        auto command = mrCommandFromRaw(raw);
        if (!command) return false;
        return desktop.media().send(*command == MRCommand::play ? platform::desktop::MediaCommand::play
                                                                : platform::desktop::MediaCommand::pause);
    };
    bindings.nowPlayingScript = nowPlayingScript;
    return bindings;
}

bool sendCommand(const Bindings& bindings, MRCommand command) {
    if (!bindings.sendCommandFn) return false;
    return bindings.sendCommandFn(static_cast<std::uint32_t>(command), nullptr);
}

std::int64_t wholeMsSince(const platform::Clock& clock, double start) {
    // Rounds down, so 1.2345 s elapsed counts as 1234 ms.
    double ms = std::floor((clock.uptime() - start) * 1000.0);
    // Written as a negated test so that NaN gives 0 too, as does a start later than now.
    if (!(ms > 0)) return 0;
    // Converting a double beyond the 64-bit range is undefined, so the limit is tested before the
    // cast.
    if (ms >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(ms);
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    // Tests by subtraction because the sum itself could overflow; with a equal to the maximum
    // minus 5 and b equal to 10, the result is the maximum.
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) return std::numeric_limits<std::int64_t>::max();
    return a + b;
}

} // namespace tools
