#include "hands-executor/scripts/PermissionQuestions.h"

#include "platform/core/Clock.h"

#include <thread>

namespace hands::HandsScripts {

Limits& limits() {
    static Limits values;
    return values;
}

double uptime() {
    static const platform::RealClock clock;
    return clock.uptime();
}

double wallClock() {
    static const platform::RealClock clock;
    return clock.now();
}

void dispatchWorker(std::function<void()> work) { std::thread(std::move(work)).detach(); }

QuestionTables& questionTables() {
    // Never destroyed: a worker blocked on an unanswered question may still reach for
    // it while the program ends.
    static QuestionTables* tables = new QuestionTables;
    return *tables;
}

} // namespace hands::HandsScripts
