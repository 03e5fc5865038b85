/*
 * Decides whether a pause should be sent, sends it, watches what follows and reports which
 * applications it stopped. runPause records the state before the command, lets planPause choose
 * between skipping and sending, then gathers samples until its watch ends. pauseVerdict judges
 * those samples against the earlier state, by the player's name if a reading gave one and by
 * output alone otherwise. The snapshot has to come before the command, since the verdict is a
 * comparison with it.
 */
#include "tools/media-pause/PauseCommand.h"

#include "tools/media-pause/AudioOutput.h"
#include "tools/media-pause/CommandWatch.h"

#include <algorithm>

namespace tools {

namespace {

const Sample* lastWithOutput(const std::vector<Sample>& samples) {
    for (auto it = samples.rbegin(); it != samples.rend(); ++it)
        if (it->outputting) return &*it;
    return nullptr;
}

// A reading outranks measured output: the first one that says paused settles it, and without one,
// a reading that says playing rules a pause out however quiet the app became. Only with neither
// does output decide. Samples without a reading fail both tests, because an empty optional equals
// neither true nor false.
PauseVerdict verdictForNamedPlayer(const std::string& app, const BundleSet& before, const std::vector<Sample>& samples) {
    const std::string via = "now_playing";
    for (const auto& sample : samples)
        if (sample.playing == false) return {{app}, sample.ms, via};
    if (std::any_of(samples.begin(), samples.end(), [](const Sample& s) { return s.playing == true; }))
        return {{}, std::nullopt, via};
    // Silence is evidence only for an app that was heard before the command.
    if (!before.count(app)) return {{}, std::nullopt, via};
    const Sample* last = lastWithOutput(samples);
    if (!last || last->outputting->count(app)) return {{}, std::nullopt, via};
    for (const auto& sample : samples)
        if (sample.outputting && !sample.outputting->count(app)) return {{app}, sample.ms, "core_audio"};
    return {{}, std::nullopt, via};
}

// Takes as paused the apps in `before` that the last measurement lacks, and dates them by the
// first sample that lacks any of them. With before {a, b, c}, then {b, c} at 200 and {c} at 600,
// the answer is a and b at 200.
PauseVerdict verdictFromOutput(const BundleSet& before, const std::vector<Sample>& samples) {
    const std::string via = "core_audio";
    const Sample* last = lastWithOutput(samples);
    if (!last) return {{}, std::nullopt, via};
    std::vector<std::string> quiet; // a std::set iterates in ascending order
    for (const auto& app : before)
        if (!last->outputting->count(app)) quiet.push_back(app);
    if (quiet.empty()) return {{}, std::nullopt, via};
    for (const auto& sample : samples) {
        if (!sample.outputting) continue;
        bool lacksOne =
            std::any_of(quiet.begin(), quiet.end(), [&](const std::string& app) { return !sample.outputting->count(app); });
        if (lacksOne) return {quiet, sample.ms, via};
    }
    return {quiet, std::nullopt, via};
}

platform::Json notPaused(const std::string& reason) { return {{"paused", false}, {"reason", reason}}; }

} // namespace

Plan planPause(const std::optional<BundleSet>& outputting, const std::optional<NowPlaying>& nowPlaying, bool isSelf) {
    if (!nowPlaying) {
        // An absent set means output is unknown, an empty one that nothing was heard; the two give
        // different reasons.
        if (!outputting) return Plan::skip("unavailable");
        if (outputting->empty()) return Plan::skip("nothing_playing");
        return Plan::send();
    }
    if (isSelf) return Plan::skip("self_now_playing");
    // A named player that plays is paused even when no application is heard: its
    // sound may go through a daemon.
    if (nowPlaying->playing) return nowPlaying->app ? Plan::send() : Plan::skip("not_now_playing");
    // Sound from something other than the player (a call, say) is left alone.
    if (outputting && !outputting->empty()) return Plan::skip("not_now_playing");
    // Also reached when output is unknown, as the paused reading is enough.
    return Plan::skip("nothing_playing");
}

PauseVerdict pauseVerdict(const BundleSet& before, const std::optional<NowPlaying>& nowPlaying,
                          const std::vector<Sample>& samples) {
    if (nowPlaying && nowPlaying->app) return verdictForNamedPlayer(*nowPlaying->app, before, samples);
    return verdictFromOutput(before, samples);
}

platform::Json runPause(const Bindings& bindings) {
    const auto& argv = bindings.argv;
    PidSet exclude = parsePids(argValue(argv, "--exclude-pid"));
    auto before = outputtingApps(bindings, exclude);
    std::optional<NowPlaying> nowPlaying;
    if (!hasFlag(argv, "--without-now-playing")) nowPlaying = NowPlayingRead::once(bindings);
    bool named = nowPlaying && nowPlaying->app;
    std::int64_t watchMs = parseMs(argValue(argv, "--watch-ms"), named ? 3500 : 10000, 15000);
    bool isSelf = nowPlaying && isSelfNowPlaying(bindings, *nowPlaying, exclude);

    Plan plan = planPause(before, nowPlaying, isSelf);
    if (plan.kind == Plan::Kind::skip) return notPaused(plan.reason);
    if (!sendCommand(bindings, MRCommand::pause)) return notPaused("unavailable");

    BundleSet beforeSet = before.value_or(BundleSet{});
    CommandWatch watch(bindings, named ? std::optional<std::string>("until-paused") : std::nullopt, watchMs);
    while (watch.elapsedMs() < watchMs) {
        watch.pump();
        auto current = outputtingApps(bindings, exclude);
        watch.samples.push_back({watch.elapsedMs(), current, std::nullopt});
        // Without a watcher the loop ends once a sample has none of the earlier apps. The test for
        // an empty set matters: none_of over nothing is true and would stop the watch after one
        // measured sample.
        if (watch.hasWatcher()) {
            if (!watch.watcherRunning()) break;
        } else if (current && !beforeSet.empty() && std::none_of(beforeSet.begin(), beforeSet.end(), [&](const std::string& app) {
                       return current->count(app);
                   })) {
            break; // everything that was playing has gone quiet
        }
    }
    std::vector<Sample> samples = watch.finish();

    PauseVerdict verdict = pauseVerdict(beforeSet, nowPlaying, samples);
    // The command has already gone out here; the answer says only that no app can be shown to have
    // stopped.
    if (verdict.apps.empty()) return notPaused("not_now_playing");
    platform::Json answer = {{"paused", true}, {"apps", verdict.apps}, {"via", verdict.via}};
    if (verdict.quietMs) answer["quietMs"] = *verdict.quietMs;
    return answer;
}

} // namespace tools
