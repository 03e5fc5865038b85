#include "notch-surface/selfcheck/SelftestMode.h"

#include "notch-surface/companion/SnapshotAssetPath.h"
#include "notch-surface/selfcheck/Registry.h"
#include "notch-surface/selfcheck/Replay.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/wire/BrandFonts.h"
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

// The shipped faces go in before anything measures text, so every section
// measures the same faces. Without them the run still goes on, in fallback
// faces, and says so once.
void registerShippedFaces() {
    registerBrandFonts(snapshotAssetPath("native/fonts"));
    if (!brandFontsRegistered)
        std::cerr << "selftest: no shipped fonts in native/fonts (scripts/fetch-brand-fonts writes them); "
                     "text is measured in fallback faces\n";
}

} // namespace

void runSelftest() {
    pinLocaleAndZone();
    registerShippedFaces();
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
