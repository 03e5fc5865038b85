#pragma once

#include <string>

namespace vesk::test {

// A mount namespace of the calling thread's own, entered for as long as the test
// program runs: what a test mounts there is seen by the children it starts from
// this thread afterwards, never outside, and goes with the program even when the
// test dies before it unmounts. Entered as root, or within a user namespace where
// the system gives one to a process of a single thread.
class PrivateMounts {
public:
    PrivateMounts();
    bool entered() const { return reason_.empty(); }
    // Why none could be entered; empty when one was.
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// A small tmpfs mounted at `path` (made when missing) for as long as the object
// lives, where the thread may mount.
class TmpfsMount {
public:
    explicit TmpfsMount(const std::string& path, const std::string& options = "size=16m");
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return reason_.empty(); }
    // Why it could not be mounted; empty when it was.
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

} // namespace vesk::test
