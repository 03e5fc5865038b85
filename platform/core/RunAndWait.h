#pragma once

#include <functional>
#include <future>
#include <type_traits>
#include <utility>

namespace platform {

// The body of a synchronous call onto another thread: `enqueue` hands a task to
// that thread, and the caller waits for `work`'s result (or its exception). When
// the caller already is that thread (`onTarget`), `work` runs at once, since
// waiting for itself would never end.
template <class F>
auto runAndWait(bool onTarget, const std::function<void(std::function<void()>)>& enqueue, F&& work) -> std::invoke_result_t<F&> {
    using Result = std::invoke_result_t<F&>;
    if (onTarget) return work();
    std::packaged_task<Result()> task(std::forward<F>(work));
    auto result = task.get_future();
    enqueue([&task] { task(); });
    return result.get();
}

} // namespace platform
