#include "platform/core/RunLoop.h"

#include "platform/core/MainThread.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace platform {

namespace {
constexpr std::uint64_t wakeKey = 1;
constexpr std::uint64_t timerKey = 2;

int check(int result, const char* what) {
    if (result < 0) throw std::system_error(errno, std::generic_category(), what);
    return result;
}

std::atomic<RunLoop*> mainLoop{nullptr};

void drain(int fd) {
    std::uint64_t value;
    while (::read(fd, &value, sizeof value) > 0) {
    }
}
} // namespace

RunLoop::RunLoop(Clock& clock)
    : clock_(clock), realTime_(dynamic_cast<RealClock*>(&clock) != nullptr), thread_(std::this_thread::get_id()) {
    epoll_ = check(epoll_create1(EPOLL_CLOEXEC), "epoll_create1");
    wake_ = check(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), "eventfd");
    timerFd_ = check(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC), "timerfd_create");
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = wakeKey;
    check(epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev), "epoll_ctl");
    ev.data.u64 = timerKey;
    check(epoll_ctl(epoll_, EPOLL_CTL_ADD, timerFd_, &ev), "epoll_ctl");
    RunLoop* none = nullptr;
    if (isMainThread()) mainLoop.compare_exchange_strong(none, this);
}

RunLoop::~RunLoop() {
    RunLoop* self = this;
    mainLoop.compare_exchange_strong(self, nullptr);
    ::close(timerFd_);
    ::close(wake_);
    ::close(epoll_);
}

RunLoop* RunLoop::main() { return mainLoop.load(); }

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
}

RunLoop::TimerId RunLoop::postAfter(double delay, Task task, std::string mode, double leeway) {
    return schedule(delay, 0, leeway, std::move(task), std::move(mode));
}

RunLoop::TimerId RunLoop::addTimer(double interval, Task task, std::string mode, double leeway) {
    if (!(interval > 0)) throw std::invalid_argument("RunLoop::addTimer needs a positive interval");
    return schedule(interval, interval, leeway, std::move(task), std::move(mode));
}

RunLoop::TimerId RunLoop::schedule(double delay, double interval, double leeway, Task task, std::string mode) {
    if (!(leeway >= 0) || !std::isfinite(leeway)) throw std::invalid_argument("RunLoop timers need a finite leeway of 0 or more");
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        double fireAt = clock_.uptime() + std::max(0.0, delay);
        timers_.emplace(id, Timer{fireAt, interval, leeway, std::move(mode), std::make_shared<Task>(std::move(task))});
        due_.emplace(fireAt, id);
    }
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
    return id;
}

void RunLoop::cancel(TimerId id) {
    std::lock_guard lock(mutex_);
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    due_.erase({it->second.fireAt, id});
    timers_.erase(it);
}

bool RunLoop::isScheduled(TimerId id) const {
    std::lock_guard lock(mutex_);
    return timers_.count(id) != 0;
}

std::optional<double> RunLoop::timerInterval(TimerId id) const {
    std::lock_guard lock(mutex_);
    auto found = timers_.find(id);
    if (found == timers_.end()) return std::nullopt;
    return found->second.interval;
}

RunLoop::WatchId RunLoop::watchReadable(int fd, Task onReadable) {
    WatchId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        watches_.emplace(id, std::make_pair(fd, std::make_shared<Task>(std::move(onReadable))));
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.u64 = id;
    check(epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev), "epoll_ctl");
    return id;
}

void RunLoop::unwatch(WatchId id) {
    std::lock_guard lock(mutex_);
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.first, nullptr);
    watches_.erase(it);
}

bool RunLoop::eligible(const Timer& timer) const { return timer.mode == commonModes || timer.mode == mode_; }

std::optional<double> RunLoop::nextWakeTime() const {
    std::lock_guard lock(mutex_);
    std::optional<double> wake;
    for (const auto& [fireAt, id] : due_) {
        // No timer due later can bring the wake forward.
        if (wake && fireAt >= *wake) break;
        const Timer& timer = timers_.at(id);
        if (eligible(timer)) wake = std::min(wake.value_or(fireAt + timer.leeway), fireAt + timer.leeway);
    }
    return wake;
}

bool RunLoop::runPosted() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(posted_);
    }
    for (auto& task : batch) task();
    return !batch.empty();
}

bool RunLoop::fireDueTimers() {
    // Only timers due when the pass starts fire in it, so a timer that re-arms
    // itself at once cannot starve the loop.
    const double now = clock_.uptime();
    std::vector<TimerId> ready;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [fireAt, id] : due_) {
            if (fireAt > now) break;
            if (eligible(timers_.at(id))) ready.push_back(id);
        }
    }
    for (TimerId id : ready) {
        std::shared_ptr<Task> task;
        {
            std::lock_guard lock(mutex_);
            auto it = timers_.find(id);
            if (it == timers_.end()) continue; // cancelled by an earlier timer of this pass
            Timer& timer = it->second;
            due_.erase({timer.fireAt, id});
            task = timer.task;
            if (timer.interval > 0) {
                // Fire on the timer's own grid; beats missed while the loop was busy are skipped.
                double next = timer.fireAt + timer.interval;
                if (next <= now) next += std::floor((now - next) / timer.interval + 1) * timer.interval;
                timer.fireAt = next;
                due_.emplace(next, id);
            } else {
                timers_.erase(it);
            }
        }
        (*task)();
    }
    return !ready.empty();
}

bool RunLoop::waitForEvents(std::optional<double> deadline, bool block) {
    std::optional<double> wakeAt = realTime_ ? nextWakeTime() : std::nullopt;
    if (deadline && realTime_ && (!wakeAt || *deadline < *wakeAt)) wakeAt = deadline;

    itimerspec spec{};
    if (wakeAt) {
        double at = std::max(*wakeAt, 1e-9);
        spec.it_value.tv_sec = static_cast<time_t>(at);
        spec.it_value.tv_nsec = static_cast<long>((at - std::floor(at)) * 1e9);
        if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
    }
    timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &spec, nullptr);

    epoll_event events[16];
    int count = epoll_wait(epoll_, events, 16, block ? -1 : 0);
    bool handled = false;
    for (int i = 0; i < count; ++i) {
        std::uint64_t key = events[i].data.u64;
        if (key == wakeKey) {
            drain(wake_);
        } else if (key == timerKey) {
            drain(timerFd_);
        } else {
            std::shared_ptr<Task> task;
            {
                std::lock_guard lock(mutex_);
                auto it = watches_.find(key);
                if (it != watches_.end()) task = it->second.second;
            }
            if (task) {
                (*task)();
                handled = true;
            }
        }
    }
    return handled;
}

bool RunLoop::iterate(std::optional<double> deadline, bool block, bool returnAfterSourceHandled) {
    bool handled = runPosted();
    handled = fireDueTimers() || handled;
    if (handled && returnAfterSourceHandled) return true;
    bool pending;
    {
        std::lock_guard lock(mutex_);
        pending = !posted_.empty() || stopRequests_ > 0;
    }
    return waitForEvents(deadline, block && !pending) || handled;
}

void RunLoop::run() {
    thread_ = std::this_thread::get_id();
    std::string saved = std::exchange(mode_, defaultMode);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequests_ > 0) {
                --stopRequests_;
                break;
            }
        }
        iterate(std::nullopt, true);
    }
    mode_ = saved;
}

void RunLoop::runInMode(const std::string& mode, double seconds, bool returnAfterSourceHandled) {
    thread_ = std::this_thread::get_id();
    std::string saved = std::exchange(mode_, mode);
    const double deadline = clock_.uptime() + seconds;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequests_ > 0) {
                --stopRequests_;
                break;
            }
        }
        if (clock_.uptime() >= deadline) break;
        // A manual clock never reaches the deadline by waiting: run what is ready and return.
        bool handled = iterate(deadline, realTime_, returnAfterSourceHandled);
        if (!realTime_ || (handled && returnAfterSourceHandled)) break;
    }
    mode_ = saved;
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        ++stopRequests_;
    }
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
}

void RunLoop::runUntilIdle() {
    thread_ = std::this_thread::get_id();
    for (int pass = 0; pass < 1000; ++pass) {
        iterate(std::nullopt, false);
        std::lock_guard lock(mutex_);
        if (posted_.empty()) break;
    }
}

bool RunLoop::runSourceInMode(const std::string& mode) {
    thread_ = std::this_thread::get_id();
    std::string saved = std::exchange(mode_, mode);
    bool handled = iterate(std::nullopt, false, true);
    if (realTime_) {
        while (!handled) handled = iterate(std::nullopt, true, true);
    } else if (!handled) {
        auto* manual = dynamic_cast<ManualClock*>(&clock_);
        if (auto next = nextWakeTime(); manual && next) {
            if (*next > manual->uptime()) manual->setUptime(*next);
            handled = iterate(std::nullopt, false, true);
        }
    }
    mode_ = saved;
    return handled;
}

void RunLoop::advance(double seconds) {
    auto* manual = dynamic_cast<ManualClock*>(&clock_);
    if (!manual) throw std::logic_error("RunLoop::advance needs a ManualClock");
    thread_ = std::this_thread::get_id();
    const double target = manual->uptime() + seconds;
    runUntilIdle();
    for (;;) {
        auto next = nextWakeTime();
        if (!next || *next > target) break;
        if (*next > manual->uptime()) manual->setUptime(*next);
        runUntilIdle();
    }
    // A task may itself have moved the clock past the target.
    if (manual->uptime() < target) manual->setUptime(target);
    runUntilIdle();
}

} // namespace platform
