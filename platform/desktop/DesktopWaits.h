#pragma once

#include "platform/desktop/DesktopTime.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace platform::desktop {

// Where calls that take their time on the simulated desktop wait: a permission read
// held while macOS asks, a question nobody answers, an open request on its way. A
// `Desktop` owns one and closes it when it ends; the waiting threads hold it too, so
// a wait still in progress then returns false and never touches the gone desktop.
class DesktopWaits {
public:
    explicit DesktopWaits(DesktopTime time) : time_(std::move(time)) {}

    // Lets `seconds` pass (steps a manual clock at once); false once closed.
    bool pause(double seconds);
    // Waits until closed; for a question nobody ever answers.
    void forever();

    // Marks a question about `key` open until `finish`; reads of the key wait.
    void beginAsking(const std::string& key);
    void finishAsking(const std::string& key);
    // Waits while a question about `key` is open; false once closed.
    bool whileAsking(const std::string& key);

    // Runs `work` unless closed, and keeps the close waiting until it has returned;
    // false when it did not run.
    bool use(const std::function<void()>& work);

    // Wakes every wait; later ones return at once, and no `use` runs any more.
    void close();

private:
    DesktopTime time_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> asking_;
    bool closed_ = false;
};

} // namespace platform::desktop
