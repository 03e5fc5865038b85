#include "platform/desktop/SystemDesktop.h"
#include "tools/desktop-readers/AnswerLine.h"
#include "tools/display-probe/DisplayProbe.h"

int main(int argc, char** argv) {
    // A description that cannot be loaded leaves an empty desktop, which grants nothing;
    // the readers write nothing but their answer, so the fault is not reported.
    auto& desktop = platform::desktop::systemDesktop();
    tools::DisplayProbe probe(desktop, std::vector<std::string>(argv + 1, argv + argc));
    tools::emitAndExit(probe.run());
}
