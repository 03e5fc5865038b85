#include "notch-surface/selfcheck/SelftestMode.h"

#include "notch-surface/selfcheck/Registry.h"
#include "notch-surface/selfcheck/Replay.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/wire/Emit.h"
#include "platform/core/TimeZone.h"

#include <clocale>
#include <cstdlib>
#include <iostream>

namespace notch {

namespace {

// The run's output must not depend on where it runs: English text and UTC
// wall clocks whatever the environment says.
void pinLocaleAndZone() {
    ::setenv("LC_ALL", "C", 1);
    ::setenv("TZ", "UTC", 1);
    std::setlocale(LC_ALL, "C");
    platform::TimeZone::resetCurrent();
}

} // namespace

void runSelftest() {
    pinLocaleAndZone();
    // No system setting may reach a token the run builds.
    Tokens::osReducedTransparency = [] { return false; };
    selfcheck::Frame frame;
    {
        selfcheck::Replay replay(frame.tokens);
        replay.run(std::cin);
    }
    *frame.passed = 0;
    *frame.failed = 0;
    frame.deriveNeoTokens();
    selfcheck::runSections(frame);
    emitTap = nullptr;
    platform::Json summary = platform::Json::object();
    summary["t"] = "selftest";
    summary["summary"] = true;
    summary["passed"] = *frame.passed;
    summary["failed"] = *frame.failed;
    emit(summary);
    emit(platform::Json{{"t", "selftest"}, {"done", true}});
    flushAndExit(0);
}

} // namespace notch
