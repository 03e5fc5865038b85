/*
 * Replays one group of actions at a time from the undo or redo stack, gathering what those actions
 * register into a single group for the opposite stack.
 */
#include "platform/ui/UndoManager.h"

namespace platform {

void UndoManager::registerUndo(Action action) {
    if (!action || disabled_ > 0) return;
    if (level_ > 0) {
        open_.push_back(std::move(action));
        return;
    }
    if (undoing_) {
        redoStack_.push_back({std::move(action)});
        return;
    }
    if (!redoing_) redoStack_.clear();
    undoStack_.push_back({std::move(action)});
}

void UndoManager::beginUndoGrouping() { ++level_; }

void UndoManager::endUndoGrouping() {
    if (level_ == 0) return;
    // Only the outermost end stores the group; an empty one leaves both stacks as they were, so
    // redo stays available.
    if (--level_ > 0 || open_.empty()) return;
    Group group = std::move(open_);
    open_.clear();
    if (undoing_) {
        redoStack_.push_back(std::move(group));
        return;
    }
    if (!redoing_) redoStack_.clear();
    undoStack_.push_back(std::move(group));
}

void UndoManager::closeGroups() {
    while (level_ > 0) endUndoGrouping();
}

void UndoManager::run(std::vector<Group>& from, bool& flag) {
    closeGroups();
    if (from.empty()) return;
    Group group = std::move(from.back());
    from.pop_back();
    flag = true;
    // The inverse actions of one group form one group on the other stack.
    beginUndoGrouping();
    // Newest first: undoing {A, B} calls B, then A. If each registers its inverse, redo calls A's
    // before B's.
    for (auto it = group.rbegin(); it != group.rend(); ++it) (*it)();
    // Must come before the flag is cleared, since the flag decides which stack takes the group.
    endUndoGrouping();
    flag = false;
}

void UndoManager::undo() { run(undoStack_, undoing_); }
void UndoManager::redo() { run(redoStack_, redoing_); }

void UndoManager::removeAllActions() {
    undoStack_.clear();
    redoStack_.clear();
    open_.clear();
    level_ = 0;
}

} // namespace platform
