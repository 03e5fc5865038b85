#include "platform/desktop/ScriptProcess.h"

#include "platform/core/Json.h"
#include "platform/desktop/Desktop.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace platform::desktop {

namespace {

constexpr int terminatedStatus = 143; // 128 + SIGTERM

bool isNowPlayingReader(const std::vector<std::string>& arguments) {
    return arguments.size() >= 4 && arguments[0] == "-l" && arguments[1] == "JavaScript" && arguments[2] == "-e" &&
           arguments[3].find("MRNowPlayingRequest") != std::string::npos;
}

double timeoutArgument(const std::vector<std::string>& scriptArguments) {
    if (scriptArguments.size() < 2) return 0;
    char* end = nullptr;
    double value = std::strtod(scriptArguments[1].c_str(), &end);
    return end != scriptArguments[1].c_str() && std::isfinite(value) ? value : 0;
}

std::string modeArgument(const std::vector<std::string>& scriptArguments) {
    return scriptArguments.empty() || scriptArguments[0].empty() ? "read" : scriptArguments[0];
}

// Whether the reader takes more than its first reading.
bool polls(const std::vector<std::string>& scriptArguments) {
    return modeArgument(scriptArguments) != "read" && timeoutArgument(scriptArguments) > 0;
}

Json readingJson(const NowPlaying& reading, long long ms) {
    Json out = {{"ok", true}, {"playing", reading.playing}};
    out["app"] = reading.app ? Json(*reading.app) : Json(nullptr);
    out["pid"] = reading.pid;
    out["ms"] = ms;
    return out;
}

} // namespace

std::unique_ptr<ScriptProcess> ScriptProcess::launch(Desktop& desktop, const std::string& executable,
                                                     const std::vector<std::string>& arguments) {
    bool launches = desktop.read([](const DesktopModel& model) { return model.media.scriptLaunches; });
    if (executable != runnerPath || !launches) return nullptr;
    std::unique_ptr<ScriptProcess> process(new ScriptProcess(desktop));
    if (!isNowPlayingReader(arguments)) {
        process->end(1, "");
        return process;
    }
    std::vector<std::string> scriptArguments(arguments.begin() + 4, arguments.end());
    // A run that never waits ends before anyone could look at it running: it is read
    // here, sparing a thread's start and the caller's wake-up on a busy machine.
    bool hangs = desktop.read([](const DesktopModel& model) { return model.media.scriptHangs; });
    if (!hangs && !polls(scriptArguments)) {
        process->runNowPlaying(scriptArguments, Started::now(desktop));
        return process;
    }
    // The run's clock starts now, not when its thread first gets a processor.
    process->thread_ = std::thread([raw = process.get(), scriptArguments, started = Started::now(desktop)] {
        raw->runNowPlaying(scriptArguments, started);
    });
    return process;
}

ScriptProcess::~ScriptProcess() { terminate(); }

void ScriptProcess::terminate() {
    {
        std::lock_guard lock(mutex_);
        terminating_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

int ScriptProcess::waitUntilExit() {
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return status_;
}

std::string ScriptProcess::output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

bool ScriptProcess::pauseUntil(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, until, [this] { return terminating_; });
    return !terminating_;
}

void ScriptProcess::whenEnded(std::function<void()> handler) {
    {
        std::lock_guard lock(mutex_);
        if (!ended_) {
            endHandler_ = std::move(handler);
            return;
        }
    }
    handler();
}

void ScriptProcess::end(int status, std::string output) {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        status_ = status;
        output_ = std::move(output);
        ended_ = true;
        handler = std::move(endHandler_);
    }
    running_.store(false);
    if (handler) handler();
}

// The reader takes a mode ("read", "until-paused", "until-playing") and a time-out in
// milliseconds, polls every 0.1 s and prints one JSON object, as the real script does.
ScriptProcess::Started ScriptProcess::Started::now(const Desktop& desktop) {
    return {desktop.time().uptime(), std::chrono::steady_clock::now()};
}

void ScriptProcess::runNowPlaying(const std::vector<std::string>& scriptArguments, Started started) {
    const DesktopTime& time = desktop_.time();
    double start = started.uptime;
    std::string mode = modeArgument(scriptArguments);
    double timeoutMs = timeoutArgument(scriptArguments);
    auto elapsedMs = [&] { return (time.uptime() - start) * 1000.0; };

    bool hangs = desktop_.read([](const DesktopModel& model) { return model.media.scriptHangs; });
    if (hangs) {
        while (pauseUntil(std::chrono::steady_clock::now() + std::chrono::hours(1))) {
        }
        end(terminatedStatus, "");
        return;
    }
    auto media = desktop_.media();
    std::optional<NowPlaying> reading = media.nowPlaying();
    if (!reading) {
        end(0, R"({"ok":false,"reason":"no_framework"})"
               "\n");
        return;
    }
    if (mode != "read") {
        // Readings keep to a 0.1 s beat from the first: a wake-up that comes late on a
        // busy machine does not push every later reading back with it.
        auto nextReading = started.at;
        while (elapsedMs() < timeoutMs) {
            if (mode == "until-paused" && !reading->playing) break;
            if (mode == "until-playing" && reading->playing) break;
            nextReading += std::chrono::milliseconds(100);
            if (!pauseUntil(nextReading)) {
                end(terminatedStatus, "");
                return;
            }
            reading = media.nowPlaying().value_or(NowPlaying{});
        }
    }
    auto ms = static_cast<long long>(std::floor(elapsedMs()));
    end(0, writeJson(readingJson(*reading, ms)).value_or("") + "\n");
}

} // namespace platform::desktop
