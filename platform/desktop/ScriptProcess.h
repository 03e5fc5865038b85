#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::desktop {

class Desktop;

// A script run by the system's script runner ("/usr/bin/osascript") as a child that
// runs beside the caller. The simulated machine's runner knows one script: the
// now-playing reader, recognised by its use of MediaRemote's MRNowPlayingRequest
// class, which it answers from the media model (see README). Any other script ends
// at once with status 1 and no output.
class ScriptProcess {
public:
    static constexpr const char* runnerPath = "/usr/bin/osascript";

    // Starts the run; none when the runner cannot be started.
    static std::unique_ptr<ScriptProcess> launch(Desktop& desktop, const std::string& executable,
                                                 const std::vector<std::string>& arguments);
    ~ScriptProcess(); // terminates a run that has not ended
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;

    bool running() const { return running_.load(); }
    // Calls `handler` once when the run has ended, on the thread that ends it; at once
    // when it has ended already. `running()` is false by then.
    void whenEnded(std::function<void()> handler);
    // Ends the run as a termination signal would (status 143) and waits for it.
    void terminate();
    // Waits for the run to end by itself and gives its exit status.
    int waitUntilExit();
    // Once the run has ended: everything it printed on standard output.
    std::string output() const;

private:
    explicit ScriptProcess(Desktop& desktop) : desktop_(desktop) {}
    // When a run started, on the desktop's clock and on the real one.
    struct Started {
        double uptime;
        std::chrono::steady_clock::time_point at;
        static Started now(const Desktop& desktop);
    };
    void runNowPlaying(const std::vector<std::string>& scriptArguments, Started started);
    // Sleeps on the real clock until `until`; false when the run was terminated meanwhile.
    bool pauseUntil(std::chrono::steady_clock::time_point until);
    void end(int status, std::string output);

    Desktop& desktop_;
    std::thread thread_;
    std::atomic<bool> running_{true};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool terminating_ = false;
    bool ended_ = false;
    std::function<void()> endHandler_;
    int status_ = 0;
    std::string output_;
};

} // namespace platform::desktop
