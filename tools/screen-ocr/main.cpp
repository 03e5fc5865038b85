#include "platform/core/Clock.h"
#include "platform/core/LeakCheck.h"
#include "platform/desktop/SystemDesktop.h"
#include "platform/gfx/SvgDrawingChild.h"
#include "tools/desktop-readers/AnswerLine.h"
#include "tools/screen-ocr/ScreenOcr.h"
#include "tools/screen-ocr/TempCapture.h"

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    platform::RealClock clock;
    double startedAt = clock.uptime();
    // A copy of this program started to draw an SVG draws it and ends here.
    platform::drawSvgIfStartedToDraw(argc, argv);
    // A capture file must not outlive a run ended by the host.
    tools::installCaptureCleanup();
    // The answer is the only output: the recogniser's and the image loaders'
    // diagnostics must not reach the host. A sanitizer build's findings still go
    // where standard error went, for the tests that read it.
    if (platform::leakCheckBuild())
        if (int kept = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3); kept >= 0) platform::reportSanitizerFindingsTo(kept);
    if (int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) ::dup2(null, STDERR_FILENO);
    // A description that cannot be loaded leaves an empty desktop, which grants nothing;
    // the readers write nothing but their answer, so the fault is not reported.
    auto& desktop = platform::desktop::systemDesktop();
    tools::ScreenOcr program(desktop, clock, startedAt, std::vector<std::string>(argv + 1, argv + argc));
    tools::emitAndExit(program.run());
}
