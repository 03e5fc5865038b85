/*
 * Starts playback again for a given list of apps and reports whether sound came back. The list
 * comes from an argument or from a pause answer read on standard input, and both routes meet in
 * resume. That takes the current state, asks planResume whether to send, sends the play command
 * and samples until resumeLanded finds a sign of playback or the time is up. Each way out yields a
 * JSON answer, with a reason when nothing was resumed.
 */
#include "tools/media-pause/ResumeCommand.h"

#include "platform/core/Text.h"
#include "tools/media-pause/AudioOutput.h"
#include "tools/media-pause/CommandWatch.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace tools {

namespace {

constexpr std::size_t maxPauseAnswerBytes = 65536;

platform::Json notResumed(const std::string& reason) { return {{"resumed", false}, {"reason", reason}}; }

// An empty string counts as blank too, since the search then finds nothing.
bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Narrows the running applications to those named in `apps`; entries that are terminated or have
// no bundle identifier are passed over.
BundleSet runningApps(const Bindings& bindings, const std::vector<std::string>& apps) {
    BundleSet running;
    for (const auto& app : bindings.desktop->workspace().runningApplications())
        if (!app.terminated && app.bundleId && std::find(apps.begin(), apps.end(), *app.bundleId) != apps.end())
            running.insert(*app.bundleId);
    return running;
}

} // namespace

platform::Json runResume(const Bindings& bindings) {
    if (hasFlag(bindings.argv, "--after-pause")) return runResumeAfterPause(bindings);
    return resume(parseApps(argValue(bindings.argv, "--apps")), bindings);
}

platform::Json runResumeAfterPause(const Bindings& bindings) {
    const platform::Clock& clock = *bindings.clock;
    double start = clock.uptime();
    auto line = readFirstLine(STDIN_FILENO, PAUSE_ANSWER_WAIT_MS, clock);
    // Taken before resume runs, so it covers the wait for the pause answer and not the
    // confirmation time.
    std::int64_t waitedMs = wholeMsSince(clock, start);
    platform::Json answer;
    if (!line || isBlank(*line)) {
        answer = notResumed("no_pause_answer");
    } else if (auto apps = appsFromPauseAnswer(*line); apps.empty()) {
        answer = notResumed("no_apps");
    } else {
        answer = resume(apps, bindings);
    }
    answer["waitedMs"] = waitedMs;
    return answer;
}

platform::Json resume(const std::vector<std::string>& apps, const Bindings& bindings) {
    const auto& argv = bindings.argv;
    std::int64_t confirmMs = parseMs(argValue(argv, "--confirm-ms"), 3000, 10000);
    auto outputting = outputtingApps(bindings, {});
    std::optional<NowPlaying> nowPlaying;
    if (!hasFlag(argv, "--without-now-playing")) nowPlaying = NowPlayingRead::once(bindings);
    BundleSet running = runningApps(bindings, apps);

    Plan plan = planResume(apps, outputting, nowPlaying, running);
    if (plan.kind == Plan::Kind::skip) return notResumed(plan.reason);
    if (!sendCommand(bindings, MRCommand::play)) return notResumed("unavailable");

    // A watcher is asked for only if the first reading worked; otherwise measured output alone has
    // to show the result.
    CommandWatch watch(bindings, nowPlaying ? std::optional<std::string>("until-playing") : std::nullopt, confirmMs);
    while (watch.elapsedMs() < confirmMs) {
        watch.pump();
        std::int64_t ms = watch.elapsedMs();
        watch.samples.push_back({ms, outputtingApps(bindings, {}), std::nullopt});
        if (resumeLanded(apps, watch.samples)) break;
        if (watch.hasWatcher() && !watch.watcherRunning()) break;
    }
    std::vector<Sample> samples = watch.finish();

    // Judged again on the list that finish returns, so the answer does not depend on which way the
    // loop ended.
    auto landed = resumeLanded(apps, samples);
    if (!landed) return notResumed("not_resumed");
    // One app heard is enough to land, yet the answer lists all the apps asked for.
    return {{"resumed", true}, {"apps", apps}, {"loudMs", *landed}};
}

Plan planResume(const std::vector<std::string>& apps, const std::optional<BundleSet>& outputting,
                const std::optional<NowPlaying>& nowPlaying, const BundleSet& running) {
    // Has to come first: all_of over an empty list is true and would answer "already_playing"
    // further down.
    if (apps.empty()) return Plan::skip("no_apps");
    if (nowPlaying) {
        // With a reading, the player must be one of our apps; neither measured output nor the
        // running set is consulted.
        bool ours = nowPlaying->app && std::find(apps.begin(), apps.end(), *nowPlaying->app) != apps.end();
        if (!ours) return Plan::skip("now_playing_changed");
        return nowPlaying->playing ? Plan::skip("already_playing") : Plan::send();
    }
    if (!outputting) return Plan::skip("unavailable");
    // One app heard again does not stop the others from being resumed.
    if (std::all_of(apps.begin(), apps.end(), [&](const std::string& app) { return outputting->count(app); }))
        return Plan::skip("already_playing");
    // One app still running is enough to send, even if the others have quit.
    if (std::any_of(apps.begin(), apps.end(), [&](const std::string& app) { return running.count(app); })) return Plan::send();
    return Plan::skip("gone");
}

std::optional<std::int64_t> resumeLanded(const std::vector<std::string>& apps, const std::vector<Sample>& samples) {
    for (const auto& sample : samples) {
        // A reading in a sample carries no app name, so it counts for the list as a whole.
        if (sample.playing == true) return sample.ms;
        if (sample.outputting &&
            std::any_of(apps.begin(), apps.end(), [&](const std::string& app) { return sample.outputting->count(app); }))
            return sample.ms;
    }
    return std::nullopt;
}

std::vector<std::string> appsFromPauseAnswer(const std::string& text) {
    std::vector<std::string> apps;
    std::size_t begin = text.find_first_not_of('\n');
    if (begin == std::string::npos) return apps;
    std::size_t end = text.find('\n', begin);
    auto parsed = platform::parseJsonLine(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (!parsed || !parsed->is_object()) return apps;
    auto paused = parsed->find("paused");
    auto named = parsed->find("apps");
    // Only a JSON true passes; a missing key, a number or a string gives an empty list.
    if (paused == parsed->end() || !paused->is_boolean() || !paused->get<bool>()) return apps;
    if (named == parsed->end() || !named->is_array()) return apps;
    for (const auto& element : *named) {
        if (!element.is_string()) continue;
        const auto& app = element.get_ref<const std::string&>();
        if (isBundleID(app) && std::find(apps.begin(), apps.end(), app) == apps.end()) apps.push_back(app);
    }
    return apps;
}

std::optional<std::string> readFirstLine(int fd, std::int64_t deadlineMs, const platform::Clock& clock) {
    double start = clock.uptime();
    std::string buffer;
    char chunk[4096];
    for (;;) {
        // Looked at before the deadline, so a line that has arrived is returned even if time has
        // just run out. UTF-8 is repaired on the whole buffer, because a character may be split
        // between two reads.
        if (buffer.find('\n') != std::string::npos) return platform::repairUtf8(buffer);
        std::int64_t remaining = deadlineMs - wholeMsSince(clock, start);
        if (remaining < 1) return std::nullopt;
        pollfd watch{fd, POLLIN, 0};
        // Waits in slices of at most a second; the remaining time is worked out anew on each
        // round, also after an interrupting signal.
        int ready = ::poll(&watch, 1, static_cast<int>(std::min<std::int64_t>(remaining, 1000)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (ready == 0) continue;
        ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count > 0) {
            buffer.append(chunk, static_cast<std::size_t>(count));
            // The total is tested before the new chunk is searched for a line feed. Exactly 65536
            // bytes pass, one more ends the read with none.
            if (buffer.size() > maxPauseAnswerBytes) return std::nullopt;
        } else if (count == 0) {
            // End of input returns what has come so far, perhaps an empty string, which differs
            // from the none of a timeout or failure.
            return platform::repairUtf8(buffer);
        } else if (errno != EINTR && errno != EAGAIN) {
            return std::nullopt;
        }
    }
}

} // namespace tools
