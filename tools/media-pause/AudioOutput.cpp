/*
 * Turns the system's audio process list into the set of applications now producing sound, and
 * tells whether the now-playing client belongs to the excluded processes. A sample takes one
 * snapshot of the list, keeps the objects whose output is running, and passes their pids to
 * attribute(). The two free property functions each take a fresh snapshot per call, so loops
 * belong on a single AudioObjects.
 */
#include "tools/media-pause/AudioOutput.h"

namespace tools {

namespace {

// One reading of the system's audio process list, its properties looked up by
// object id. A sample reads the list once: reading it again for every object's
// properties made a sample quadratic in the number of processes.
class AudioObjects {
public:
    explicit AudioObjects(const Bindings& bindings) : processes_(bindings.desktop->media().audioProcesses()) {
        if (!processes_) return;
        byObject_.reserve(processes_->size());
        // On a duplicate object id the first entry keeps its index; objects() still lists the id
        // twice, and both lookups then read that first entry.
        for (std::size_t i = 0; i < processes_->size(); ++i) byObject_.try_emplace((*processes_)[i].objectId, i);
    }

    bool listed() const { return processes_.has_value(); }

    std::vector<std::uint32_t> objects() const {
        std::vector<std::uint32_t> objects;
        if (!processes_) return objects;
        for (const auto& process : *processes_) objects.push_back(process.objectId);
        return objects;
    }

    std::optional<std::uint32_t> uint32(std::uint32_t object, AudioProperty property) const {
        auto found = byObject_.find(object);
        if (found == byObject_.end()) return std::nullopt;
        const auto& process = (*processes_)[found->second];
        switch (property) {
        case AudioProperty::isRunningOutput: return process.runningOutput ? 1u : 0u;
        // The cast keeps the bit pattern, and outputtingApps casts it back: a pid of -1 travels as
        // 4294967295 and arrives as -1.
        case AudioProperty::pid: return static_cast<std::uint32_t>(process.pid);
        }
        return std::nullopt;
    }

private:
    std::optional<std::vector<platform::desktop::AudioProcess>> processes_;
    AudioObjectIndex byObject_;
};

} // namespace

std::vector<std::uint32_t> audioProcessObjects(const Bindings& bindings) { return AudioObjects(bindings).objects(); }

std::optional<std::uint32_t> audioUInt32(const Bindings& bindings, std::uint32_t object, AudioProperty property) {
    return AudioObjects(bindings).uint32(object, property);
}

std::optional<BundleSet> outputtingApps(const Bindings& bindings, const PidSet& exclude) {
    AudioObjects audio(bindings);
    // An unreadable list must stay distinct from an empty set, which means that no application is
    // producing sound.
    if (!audio.listed()) return std::nullopt;
    BundleSet apps;
    for (std::uint32_t object : audio.objects()) {
        auto running = audio.uint32(object, AudioProperty::isRunningOutput);
        // Idle objects are dropped before attribution, which spares them the walk through their
        // parents.
        if (!running || *running == 0) continue;
        auto pid = audio.uint32(object, AudioProperty::pid);
        if (!pid) continue;
        Attribution attribution = attribute(static_cast<ProcessId>(*pid), exclude, bindings.realFacts);
        if (attribution.kind == Attribution::Kind::app) apps.insert(attribution.bundleId);
    }
    return apps;
}

// Works from the running applications rather than the pids, so a pid that belongs to no listed
// application adds nothing.
BundleSet excludedBundles(const Bindings& bindings, const PidSet& pids) {
    BundleSet bundles;
    for (const auto& app : bindings.desktop->workspace().runningApplications())
        if (!app.terminated && pids.count(app.pid) && app.bundleId) bundles.insert(*app.bundleId);
    return bundles;
}

bool isSelfNowPlaying(const Bindings& bindings, const NowPlaying& nowPlaying, const PidSet& exclude) {
    // Pid 0 means the script named no client, so pids up to 1 skip attribution and leave the
    // decision to the bundle identifier.
    if (nowPlaying.pid > 1 && attribute(nowPlaying.pid, exclude, bindings.realFacts).kind == Attribution::Kind::excluded)
        return true;
    if (!nowPlaying.app) return false;
    // Compares by bundle identifier, which also matches when the reported pid was missing or led
    // to another result.
    return excludedBundles(bindings, exclude).count(*nowPlaying.app) > 0;
}

} // namespace tools
