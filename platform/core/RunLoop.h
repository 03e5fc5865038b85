#pragma once

#include "platform/core/Clock.h"
#include "platform/core/RunAndWait.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace platform {

// The event loop of one thread (in practice the main thread): posted tasks, timers
// that follow the loop's Clock, file-descriptor watches, and run-loop modes.
//
// A timer scheduled in `defaultMode` fires only while the loop runs in that mode;
// one in `commonModes` fires in every mode. Posted tasks run in every mode, in the
// order they were posted, and never inline. With a ManualClock, timers fire only
// when `advance` steps the clock.
//
// A timer's leeway lets it fire up to that many seconds after it is due, so the
// loop can wake once for several timers that fall due close together. A pass
// fires every timer already due, whatever its leeway.
class RunLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;
    using WatchId = std::uint64_t;

    static constexpr const char* defaultMode = "default";
    static constexpr const char* commonModes = "common";

    explicit RunLoop(Clock& clock);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() const { return clock_; }

    // The main thread's loop: the first one made on the main thread that still
    // exists, or null. Code that is handed no loop (a loaded library) schedules
    // its main-thread timers here. Safe to call from any thread.
    static RunLoop* main();

    // Thread-safe.
    void post(Task task);
    TimerId postAfter(double delay, Task task, std::string mode = commonModes, double leeway = 0);
    TimerId addTimer(double interval, Task task, std::string mode = commonModes, double leeway = 0);
    void cancel(TimerId id);
    bool isScheduled(TimerId id) const;
    // A scheduled timer's repeat interval (0 for one that fires once); none once it is gone.
    std::optional<double> timerInterval(TimerId id) const;

    // Runs `work` on the loop's thread and returns its result. From the loop's
    // own thread it runs at once; from another thread it waits for the loop.
    template <class F>
    auto sync(F&& work) -> std::invoke_result_t<F&> {
        return runAndWait(
            onLoopThread(), [this](Task task) { post(std::move(task)); }, std::forward<F>(work));
    }

    // Calls `onReadable` on the loop whenever `fd` has data or has closed.
    WatchId watchReadable(int fd, Task onReadable);
    void unwatch(WatchId id);

    // Runs in the default mode until `stop()`.
    void run();
    // Runs a nested loop in `mode` until `stop()` or until `seconds` of clock time pass;
    // with `returnAfterSourceHandled`, also as soon as a pass has run a posted task, a
    // timer or a watch, so a waiter wakes when the work it waits for posts its end.
    void runInMode(const std::string& mode, double seconds, bool returnAfterSourceHandled = false);
    // Ends the innermost running loop. Thread-safe.
    void stop();
    // Runs one pass in `mode` that handles at least one source, waiting for it:
    // on the real clock until a task, timer or watch is ready; on a ManualClock
    // by stepping the clock to the next timer due in that mode. False when
    // nothing was ready and, on a ManualClock, no timer is left to step to.
    bool runSourceInMode(const std::string& mode);
    // Runs what is ready now (posted tasks, due timers, ready watches) without waiting.
    void runUntilIdle();
    // Steps a ManualClock by `seconds`, stopping where the loop would wake to fire
    // timers (at the end of their leeway) and firing every timer due there.
    void advance(double seconds);

    bool onLoopThread() const { return std::this_thread::get_id() == thread_; }
    const std::string& currentMode() const { return mode_; }

private:
    struct Timer {
        double fireAt;
        double interval; // 0: fires once
        double leeway;
        std::string mode;
        std::shared_ptr<Task> task;
    };
    using Due = std::pair<double, TimerId>;

    TimerId schedule(double delay, double interval, double leeway, Task task, std::string mode);
    bool eligible(const Timer& timer) const;
    // The latest time the loop may sleep to without firing a timer past its leeway.
    std::optional<double> nextWakeTime() const;
    // Each gives whether it ran anything.
    bool runPosted();
    bool fireDueTimers();
    bool waitForEvents(std::optional<double> deadline, bool block);
    bool iterate(std::optional<double> deadline, bool block, bool returnAfterSourceHandled = false);

    Clock& clock_;
    bool realTime_;
    std::thread::id thread_;
    std::string mode_ = defaultMode;
    int epoll_ = -1;
    int wake_ = -1;
    int timerFd_ = -1;

    mutable std::mutex mutex_;
    std::deque<Task> posted_;
    std::map<TimerId, Timer> timers_;
    std::set<Due> due_;
    std::map<WatchId, std::pair<int, std::shared_ptr<Task>>> watches_;
    std::uint64_t nextId_ = 16;
    int stopRequests_ = 0;
};

} // namespace platform
