#pragma once

#include "hands-executor/scripts/AppLaunch.h"
#include "hands-executor/scripts/AutomationConsent.h"
#include "hands-executor/scripts/DataAccess.h"
#include "hands-executor/scripts/PermissionQuestions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// A value a fake system call waits for until the test gives it; nobody answers until
// then. Counts the calls that waited.
template <class T>
class Held {
public:
    T wait() {
        ++calls;
        std::unique_lock lock(mutex_);
        given_.wait(lock, [&] { return value_.has_value(); });
        return *value_;
    }
    void give(T value) {
        {
            std::lock_guard lock(mutex_);
            value_ = std::move(value);
        }
        given_.notify_all();
    }
    std::atomic<int> calls{0};

private:
    std::mutex mutex_;
    std::condition_variable given_;
    std::optional<T> value_;
};

// Shortened limits and the system calls replaced for each test; afterwards every
// fake is answered and the process-wide tables are empty again, so no question
// outlives its test.
class QuestionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Answers every held fake this test made, so their workers end.
    std::vector<std::function<void()>> releases;

    hands::HandsScripts::Limits savedLimits;
    hands::HandsScripts::PermissionRead savedRead;
    hands::HandsScripts::DataStatus savedStatus;
    hands::HandsScripts::DataRequest savedRequest;
    hands::HandsScripts::Launcher savedLauncher;
};

inline bool never() { return false; }

using TestClock = std::chrono::steady_clock;

// Seconds since `start` on the steady clock.
inline double since(TestClock::time_point start) { return std::chrono::duration<double>(TestClock::now() - start).count(); }

// The failure `work` throws, or a "none" failure when it returns.
inline hands::HandsScripts::Failure thrown(const std::function<void()>& work) {
    try {
        work();
    } catch (const hands::HandsScripts::Failure& failure) {
        return failure;
    }
    return {"none", "", std::nullopt};
}
