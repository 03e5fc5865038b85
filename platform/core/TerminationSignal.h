#pragma once

namespace platform {

// SIGTERM turned into a readable descriptor, so that a program asked to end can
// finish and clean up as it does at the end of its input instead of dying in the
// middle of its work. One at a time in a process; the previous handling comes
// back when it goes.
class TerminationSignal {
public:
    TerminationSignal();
    ~TerminationSignal();
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

    // Becomes readable once SIGTERM has arrived; -1 when it could not be set up
    // (the signal then ends the process as before).
    int descriptor() const { return read_; }
    // Whether SIGTERM has arrived.
    bool arrived() const;

private:
    int read_ = -1;
    int write_ = -1;
};

} // namespace platform
