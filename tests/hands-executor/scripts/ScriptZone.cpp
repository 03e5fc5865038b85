/*
 * Changes the process-wide TZ variable for a test and restores it in TearDown, unsetting it if it
 * was unset, with platform::TimeZone reset after each change.
 */
#include "tests/hands-executor/scripts/ScriptZone.h"

#include "platform/core/TimeZone.h"

#include <cstdlib>

void ScriptZone::useZone(const char* zone) {
    setenv("TZ", zone, 1);
    platform::TimeZone::resetCurrent();
}

void ScriptZone::TearDown() {
    if (saved_)
        setenv("TZ", saved_->c_str(), 1);
    else
        unsetenv("TZ");
    platform::TimeZone::resetCurrent();
}

std::optional<std::string> ScriptZone::savedZone() {
    const char* zone = std::getenv("TZ");
    return zone ? std::optional<std::string>(zone) : std::nullopt;
}
