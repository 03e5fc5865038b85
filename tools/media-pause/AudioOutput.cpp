#include "tools/media-pause/AudioOutput.h"

namespace tools {

namespace {

std::optional<platform::desktop::AudioProcess> audioObject(const Bindings& bindings, std::uint32_t object) {
    auto processes = bindings.desktop->media().audioProcesses();
    if (!processes) return std::nullopt;
    for (const auto& process : *processes)
        if (process.objectId == object) return process;
    return std::nullopt;
}

} // namespace

std::vector<std::uint32_t> audioProcessObjects(const Bindings& bindings) {
    std::vector<std::uint32_t> objects;
    auto processes = bindings.desktop->media().audioProcesses();
    if (!processes) return objects;
    for (const auto& process : *processes) objects.push_back(process.objectId);
    return objects;
}

std::optional<std::uint32_t> audioUInt32(const Bindings& bindings, std::uint32_t object, AudioProperty property) {
    auto process = audioObject(bindings, object);
    if (!process) return std::nullopt;
    switch (property) {
    case AudioProperty::isRunningOutput: return process->runningOutput ? 1u : 0u;
    case AudioProperty::pid: return static_cast<std::uint32_t>(process->pid);
    }
    return std::nullopt;
}

std::optional<BundleSet> outputtingApps(const Bindings& bindings, const PidSet& exclude) {
    if (!bindings.desktop->media().audioProcesses()) return std::nullopt;
    BundleSet apps;
    for (std::uint32_t object : audioProcessObjects(bindings)) {
        auto running = audioUInt32(bindings, object, AudioProperty::isRunningOutput);
        if (!running || *running == 0) continue;
        auto pid = audioUInt32(bindings, object, AudioProperty::pid);
        if (!pid) continue;
        Attribution attribution = attribute(static_cast<ProcessId>(*pid), exclude, bindings.realFacts);
        if (attribution.kind == Attribution::Kind::app) apps.insert(attribution.bundleId);
    }
    return apps;
}

BundleSet excludedBundles(const Bindings& bindings, const PidSet& pids) {
    BundleSet bundles;
    for (const auto& app : bindings.desktop->workspace().runningApplications())
        if (!app.terminated && pids.count(app.pid) && app.bundleId) bundles.insert(*app.bundleId);
    return bundles;
}

bool isSelfNowPlaying(const Bindings& bindings, const NowPlaying& nowPlaying, const PidSet& exclude) {
    if (nowPlaying.pid > 1 && attribute(nowPlaying.pid, exclude, bindings.realFacts).kind == Attribution::Kind::excluded)
        return true;
    if (!nowPlaying.app) return false;
    return excludedBundles(bindings, exclude).count(*nowPlaying.app) > 0;
}

} // namespace tools
