#pragma once

#include "platform/core/RunAndWait.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

namespace platform {

// A worker thread that runs tasks one at a time, in the order they were queued.
class SerialQueue {
public:
    using Task = std::function<void()>;

    explicit SerialQueue(std::string label);
    // Runs what is queued, then joins the worker.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }

    void async(Task task);

    // Runs `work` after everything queued before it and returns its result;
    // `sync([]{})` is a drain barrier. Called on the queue's own thread it runs inline.
    template <class F>
    auto sync(F&& work) -> std::invoke_result_t<F&> {
        return runAndWait(
            onQueue(), [this](Task task) { async(std::move(task)); }, std::forward<F>(work));
    }

    bool onQueue() const { return std::this_thread::get_id() == worker_.get_id(); }

private:
    void loop();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;
    bool closing_ = false;
    std::thread worker_;
};

} // namespace platform
