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

// Something mounted at `path` (made when missing) for as long as the object lives,
// where the thread may mount.
class TestMount {
public:
    ~TestMount();
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;

    bool mounted() const { return reason_.empty(); }
    // Why it could not be mounted; empty when it was.
    const std::string& reason() const { return reason_; }

protected:
    TestMount(const std::string& path, const char* source, const char* type, unsigned long flags, const char* options,
              const std::string& what);

private:
    std::string path_;
    std::string reason_;
};

// A small tmpfs.
class TmpfsMount : public TestMount {
public:
    explicit TmpfsMount(const std::string& path, const std::string& options = "size=16m");
};

// The folder `folder` shown again at `path`, without what is mounted inside it.
class BindMount : public TestMount {
public:
    BindMount(const std::string& folder, const std::string& path);
};

} // namespace vesk::test
