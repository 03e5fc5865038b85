/*
 * Turns the command line into a run mode and sets the process-wide state that depends on it.
 */
#include "notch-surface/wire/RunMode.h"

#include "notch-surface/wire/Emit.h"

#include <algorithm>
#include <csignal>

namespace notch {

RunMode runMode = RunMode::normal;
bool labEnabled = false;

RunMode chooseRunMode(const std::vector<std::string>& args) {
    // Compares whole arguments, so "--probe=1" does not count as "--probe".
    auto has = [&args](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    if (has("--selftest")) return RunMode::selftest;
    if (has("--probe")) return RunMode::probe;
    if (has("--snapshot")) return RunMode::snapshot;
    return RunMode::normal;
}

RunMode beginRun(const std::vector<std::string>& args) {
    // A closed output ends the program through the writer, not through a signal.
    std::signal(SIGPIPE, SIG_IGN);
    runMode = chooseRunMode(args);
    // A probe run leaves this off, as the normal run does.
    labEnabled = runMode == RunMode::selftest || runMode == RunMode::snapshot;
    emitTap = nullptr;
    return runMode;
}

} // namespace notch
