#include "platform/ui/Animator.h"

namespace platform {

void Animator::beginTransaction() { stack_.push_back(top()); }

void Animator::commitTransaction() {
    if (!stack_.empty()) stack_.pop_back();
}

// Settings made outside any transaction belong to the implicit one, which
// flush() ends.
void Animator::setDisableActions(bool disable) { (stack_.empty() ? defaults_ : stack_.back()).disableActions = disable; }

void Animator::setAnimationDuration(double seconds) { (stack_.empty() ? defaults_ : stack_.back()).animationDuration = seconds; }

} // namespace platform
