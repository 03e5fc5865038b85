/*
 * Answers look-ups on the model: applications, windows and processes go through a lazily built
 * index per vector, elements through their own hash map. The pointers point into those containers,
 * so appending to a vector can leave earlier ones dangling.
 */
#include "platform/desktop/DesktopModel.h"

namespace platform::desktop {

AppRecord* DesktopModel::app(std::int32_t pid) { return appIndex_.find(apps, pid); }

const AppRecord* DesktopModel::app(std::int32_t pid) const { return const_cast<DesktopModel*>(this)->app(pid); }

WindowRecord* DesktopModel::window(int number) { return windowIndex_.find(windows, number); }

const WindowRecord* DesktopModel::window(int number) const { return const_cast<DesktopModel*>(this)->window(number); }

ProcessRecord* DesktopModel::process(std::int32_t pid) { return processIndex_.find(processes, pid); }

const ProcessRecord* DesktopModel::process(std::int32_t pid) const { return const_cast<DesktopModel*>(this)->process(pid); }

ElementNode* DesktopModel::element(std::uint64_t id) {
    auto found = elements.find(id);
    return found == elements.end() ? nullptr : &found->second;
}

const ElementNode* DesktopModel::element(std::uint64_t id) const { return const_cast<DesktopModel*>(this)->element(id); }

// Walks the whole map in no defined order, so the cost grows with all elements of all
// applications. Elements marked gone are skipped even though they are still stored.
std::uint64_t DesktopModel::elementNamed(std::int32_t pid, const std::string& name) const {
    for (const auto& [id, node] : elements)
        if (node.pid == pid && node.name == name && !node.gone) return id;
    return 0;
}

// The stored pid can outlast its application, so it counts only while a record exists that has not
// terminated.
std::int32_t DesktopModel::frontmostPid() const {
    const AppRecord* record = app(frontmost);
    return record && !record->terminated ? frontmost : 0;
}

std::size_t DesktopModel::lookupRecordsRead() const {
    return appIndex_.recordsRead() + windowIndex_.recordsRead() + processIndex_.recordsRead();
}

void DesktopModel::forgetIndexes() {
    appIndex_.forget();
    windowIndex_.forget();
    processIndex_.forget();
}

} // namespace platform::desktop
