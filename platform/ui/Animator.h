#pragma once

#include "platform/core/Clock.h"

#include <vector>

namespace platform {

// The clock and the transaction state shared by the layers of one process's
// view trees. Transactions nest; a nested one starts with the settings of
// the one around it. Outside any transaction the defaults hold: actions
// enabled, implicit animations lasting 0.25 s.
class Animator {
public:
    explicit Animator(const Clock& clock) : clock_(clock) {}

    // The media time animations are stamped with.
    double now() const { return clock_.mediaTime(); }

    void beginTransaction();
    // Ends the innermost transaction; does nothing outside one.
    void commitTransaction();
    bool disableActions() const { return top().disableActions; }
    void setDisableActions(bool disable);
    double animationDuration() const { return top().animationDuration; }
    void setAnimationDuration(double seconds);
    int transactionDepth() const { return static_cast<int>(stack_.size()); }
    // Ends the implicit transaction: settings made outside any explicit
    // transaction last until this is called (at the end of a run-loop turn).
    void flush() { defaults_ = Settings{}; }

private:
    struct Settings {
        bool disableActions = false;
        double animationDuration = 0.25;
    };
    const Settings& top() const { return stack_.empty() ? defaults_ : stack_.back(); }

    const Clock& clock_;
    Settings defaults_;
    std::vector<Settings> stack_;
};

// One transaction for the length of a scope.
class Transaction {
public:
    explicit Transaction(Animator& animator, bool disableActions = false) : animator_(animator) {
        animator_.beginTransaction();
        if (disableActions) animator_.setDisableActions(true);
    }
    ~Transaction() { animator_.commitTransaction(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Animator& animator_;
};

} // namespace platform
