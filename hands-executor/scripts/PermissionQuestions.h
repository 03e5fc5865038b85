#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

// What the permission questions of the script verbs share: their time limits, the
// uptime clock, the worker threads the system's permission calls run on, and the
// process-wide tables of open questions and running decisions.
namespace hands::HandsScripts {

// Seconds of uptime. The product's values; tests shorten them.
struct Limits {
    double verbBudget = 30;  // a verb from its start to the end of its script, consent waits excluded
    double consentWait = 30; // the longest wait for a consent or data-access answer
    double decideLimit = 10; // one permission decision
};
Limits& limits();

// How often a wait looks at cancellation and its limit.
inline constexpr double decisionSlice = 0.02;
inline constexpr double questionSlice = 0.05;

double uptime();    // seconds, monotonic
double wallClock(); // seconds since 1970

// Runs `work` on a thread of its own that nobody waits for: a permission call can last
// as long as the person leaves a question unanswered.
void dispatchWorker(std::function<void()> work);

// One answer a worker gives once and the work queue waits for in slices.
template <class T>
class Answer {
public:
    void finish(T value) {
        {
            std::lock_guard lock(mutex_);
            value_ = std::move(value);
        }
        given_.notify_all();
    }
    // True once answered, false when `seconds` passed first.
    bool waitFor(double seconds) {
        std::unique_lock lock(mutex_);
        return given_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return value_.has_value(); });
    }
    std::optional<T> value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable given_;
    std::optional<T> value_;
};

// An access request's answer: granted, and the request's error description if any.
struct DataReply {
    bool granted = false;
    std::optional<std::string> detail;
};

using ConsentQuestion = Answer<std::int32_t>;
using DecideAnswer = Answer<std::int32_t>;
using DataQuestion = Answer<DataReply>;

// The open questions and running decisions of the whole process, guarded by `lock`
// (questionsLock), which is held only to read or change them, never across a wait.
// Kept for the life of the process: workers may outlive every request.
struct QuestionTables {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<ConsentQuestion>> questions;  // by bundle id
    std::set<std::string> deciding;                                     // bundle ids
    std::map<std::string, std::shared_ptr<DataQuestion>> dataQuestions; // by data kind
    std::set<std::string> dataDeciding;                                 // data kinds
};
QuestionTables& questionTables();

} // namespace hands::HandsScripts
