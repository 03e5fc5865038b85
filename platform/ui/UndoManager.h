#pragma once

#include <functional>
#include <vector>

namespace platform {

// Undo and redo stacks of groups of actions. An action registered while
// undoing goes on the redo stack, one registered while redoing on the undo
// stack; any other registration clears the redo stack. An action registered
// outside an open group makes a group of its own.
class UndoManager {
public:
    using Action = std::function<void()>;

    void registerUndo(Action action);
    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return level_; }

    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    // Undoes the last group (closing an open one first); nothing when there is none.
    void undo();
    void redo();
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }
    void removeAllActions();

    // While disabled (counted), registrations are dropped.
    void disableUndoRegistration() { ++disabled_; }
    void enableUndoRegistration() {
        if (disabled_ > 0) --disabled_;
    }
    bool isUndoRegistrationEnabled() const { return disabled_ == 0; }

private:
    using Group = std::vector<Action>;
    void closeGroups();
    void run(std::vector<Group>& from, bool& flag);

    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
    Group open_;
    int level_ = 0;
    int disabled_ = 0;
    bool undoing_ = false;
    bool redoing_ = false;
};

} // namespace platform
