// Press answers and locally queued submits.
#include "notch-surface/surface/Surface.h"

#include <algorithm>

namespace notch {

void Surface::clearPressAnswer(bool) { press_.pressAnswers.clear(); }
void Surface::acknowledgeQueuedSubmitId(const std::string&) {}
void Surface::acknowledgeQueuedSubmits(const platform::Json&) {}
void Surface::reconcileLocalQueued(const platform::Json&) {}
void Surface::noteLocalQueuedAnswered(const std::string&) {}

void Surface::dropLocalQueued(const std::string& id, bool) {
    std::erase_if(localQueue_.localQueued, [&id](const LocalQueued& entry) { return entry.id == id; });
}

void Surface::clearLocalQueued() { localQueue_.localQueued.clear(); }

} // namespace notch
