#include "notch-surface/wire/RunMode.h"

#include <algorithm>

namespace notch {

RunMode runMode = RunMode::normal;
bool labEnabled = false;

RunMode chooseRunMode(const std::vector<std::string>& args) {
    auto has = [&args](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    if (has("--selftest")) return RunMode::selftest;
    if (has("--probe")) return RunMode::probe;
    if (has("--snapshot")) return RunMode::snapshot;
    return RunMode::normal;
}

} // namespace notch
