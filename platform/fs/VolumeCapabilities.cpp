/*
 * Builds a capability record from a fixed model, then lays the forced answers over it, oldest
 * first, so the later of two answers for one bit wins. The list of answers is a single object for
 * the whole process, and the functions that read or change it hold its lock while they do. The
 * mount point is only tested for being empty.
 */
#include "platform/fs/VolumeCapabilities.h"

#include <mutex>
#include <vector>

namespace platform {

namespace {

struct ForcedAnswer {
    int set;
    std::uint32_t bit;
    std::optional<bool> answer;
};

// The test seam's answers; read from the file engine's queue, written by tests.
struct ForcedAnswers {
    std::mutex lock;
    std::vector<ForcedAnswer> answers;
};

ForcedAnswers& forcedAnswers() {
    static ForcedAnswers forced;
    return forced;
}

void apply(VolumeCapabilityRecord& record, const ForcedAnswer& forced) {
    std::uint32_t& capabilities = record.capabilities[forced.set];
    std::uint32_t& valid = record.valid[forced.set];
    // Both words lose the bit first, so an unknown answer leaves it unanswered whatever the model
    // said.
    capabilities &= ~forced.bit;
    valid &= ~forced.bit;
    if (!forced.answer) return;
    valid |= forced.bit;
    if (*forced.answer) capabilities |= forced.bit;
}

} // namespace

std::optional<VolumeCapabilityRecord> volumeCapabilities(const std::string& mountPoint) {
    if (mountPoint.empty()) return std::nullopt;
    VolumeCapabilityRecord record;
    // Valid with its capability still 0 means a firm no.
    record.valid[volumeCapability::formatSet] |= volumeCapability::hiddenFiles;
    auto& forced = forcedAnswers();
    std::lock_guard guard(forced.lock);
    for (const auto& answer : forced.answers) apply(record, answer);
    return record;
}

void forceVolumeCapability(int set, std::uint32_t bit, std::optional<bool> answer) {
    auto& forced = forcedAnswers();
    std::lock_guard guard(forced.lock);
    forced.answers.push_back({set, bit, answer});
}

void clearForcedVolumeCapabilities() {
    auto& forced = forcedAnswers();
    std::lock_guard guard(forced.lock);
    forced.answers.clear();
}

} // namespace platform
