/*
 * Runs the now-playing script as a child process and turns its output into a typed reading.
 * start() launches it, finish() pumps the run loop until it ends or the hard stop passes, and
 * parseNowPlaying() checks the text. Failure at any stage gives an empty result, while a single
 * missing or mistyped field inside an accepted answer only leaves that field at its default.
 */
#include "tools/media-pause/NowPlayingRead.h"

#include "platform/core/Json.h"
#include "platform/core/Text.h"

#include <cmath>
#include <limits>

namespace tools {

namespace {

std::string trimmedLineEnds(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A JSON number as a whole number of type T, saturating at T's range.
template <class T>
T wholeNumber(const platform::Json& value) {
    // Integers are handled apart from doubles because a double cannot hold every 64-bit value
    // exactly.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            // Unsigned values are compared as unsigned, since those above the signed 64-bit
            // maximum would turn negative if read as signed. For a 32-bit T, 3000000000 becomes
            // 2147483647.
            auto v = value.get<std::uint64_t>();
            return v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                                 : static_cast<T>(v);
        }
        auto v = value.get<std::int64_t>();
        if (v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        return static_cast<T>(v);
    }
    double d = value.get<double>();
    // NaN fails both range tests below and would reach a cast that is undefined for it.
    if (std::isnan(d)) return 0;
    // The 64-bit maximum rounds up to 2^63 as a double, so the test has to include equality to
    // keep that value away from the cast.
    if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    return static_cast<T>(std::trunc(d));
}

} // namespace

std::optional<NowPlayingReading> parseNowPlaying(const std::string& text) {
    auto parsed = platform::parseJsonLine(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const platform::Json& answer = *parsed;
    auto ok = answer.find("ok");
    // The answer counts only when "ok" is the boolean true; a number or string in its place
    // rejects the whole answer.
    if (ok == answer.end() || !ok->is_boolean() || !ok->get<bool>()) return std::nullopt;
    NowPlayingReading reading;
    if (auto playing = answer.find("playing"); playing != answer.end() && playing->is_boolean())
        reading.nowPlaying.playing = playing->get<bool>();
    // An identifier that fails isBundleID is left out, but the rest of the reading still stands.
    if (auto app = answer.find("app"); app != answer.end() && app->is_string() && isBundleID(app->get<std::string>()))
        reading.nowPlaying.app = app->get<std::string>();
    if (auto pid = answer.find("pid"); pid != answer.end() && pid->is_number())
        reading.nowPlaying.pid = wholeNumber<ProcessId>(*pid);
    // A negative time is raised to 0, so the reading never lands before the script's start.
    if (auto ms = answer.find("ms"); ms != answer.end() && ms->is_number())
        reading.ms = std::max<std::int64_t>(0, wholeNumber<std::int64_t>(*ms));
    return reading;
}

NowPlayingRead::NowPlayingRead(const Bindings& bindings, std::unique_ptr<platform::desktop::ScriptProcess> process,
                               std::int64_t hardStopMs)
    : bindings_(bindings), process_(std::move(process)), started_(bindings.clock->uptime()), hardStopMs_(hardStopMs) {}

std::unique_ptr<NowPlayingRead> NowPlayingRead::start(const Bindings& bindings, const std::string& mode, std::int64_t timeoutMs) {
    auto process = platform::desktop::ScriptProcess::launch(
        *bindings.desktop, platform::desktop::ScriptProcess::runnerPath,
        {"-l", "JavaScript", "-e", bindings.nowPlayingScript, mode, std::to_string(timeoutMs)});
    if (!process) return nullptr;
    // The end of the script wakes whoever pumps the run loop for it.
    process->whenEnded([loop = bindings.runLoop] { loop->post([] {}); });
    // The constructor is private, so make_unique cannot be used here. A time-out of 0 still leaves
    // the script 2000 ms.
    return std::unique_ptr<NowPlayingRead>(new NowPlayingRead(bindings, std::move(process), saturatingAdd(timeoutMs, 2000)));
}

std::optional<NowPlaying> NowPlayingRead::once(const Bindings& bindings) {
    auto read = start(bindings, "read", 0);
    if (!read) return std::nullopt;
    auto reading = read->finish();
    if (!reading) return std::nullopt;
    return reading->nowPlaying;
}

std::optional<NowPlayingReading> NowPlayingRead::finish() {
    for (;;) {
        // The end is tested before the hard stop, so a script that has finished still delivers its
        // answer even when the deadline has passed meanwhile.
        if (!process_->running()) {
            int status = process_->waitUntilExit();
            // The wake-up its end posted is taken now rather than cutting a later pump short.
            bindings_.runLoop->runUntilIdle();
            std::string output = process_->output();
            // A non-zero status discards the output even if it would parse, and text that is not
            // valid UTF-8 never reaches the JSON parser.
            if (status != 0 || !platform::isValidUtf8(output)) return std::nullopt;
            return parseNowPlaying(trimmedLineEnds(output));
        }
        // Measured from the reader's creation, not from this call, so time the caller spent
        // pumping beforehand counts too.
        if (wholeMsSince(*bindings_.clock, started_) > hardStopMs_) {
            process_->terminate();
            return std::nullopt;
        }
        // Short pumps of at most 0.02 s keep the run loop served and bring the hard stop test
        // round often.
        bindings_.runLoop->runInMode(platform::RunLoop::defaultMode, 0.02, true);
    }
}

} // namespace tools
