#include "platform/core/Clock.h"
#include "platform/desktop/SystemDesktop.h"
#include "tools/desktop-readers/AnswerLine.h"
#include "tools/page-reader/PageReader.h"

int main(int argc, char** argv) {
    platform::RealClock clock;
    // A description that cannot be loaded leaves an empty desktop, which grants nothing;
    // the readers write nothing but their answer, so the fault is not reported.
    auto& desktop = platform::desktop::systemDesktop();
    tools::PageReader reader(desktop, clock, std::vector<std::string>(argv + 1, argv + argc));
    tools::emitAndExit(reader.run());
}
