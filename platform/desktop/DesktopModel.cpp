#include "platform/desktop/DesktopModel.h"

namespace platform::desktop {

AppRecord* DesktopModel::app(std::int32_t pid) {
    for (auto& record : apps)
        if (record.pid == pid) return &record;
    return nullptr;
}

const AppRecord* DesktopModel::app(std::int32_t pid) const {
    return const_cast<DesktopModel*>(this)->app(pid);
}

WindowRecord* DesktopModel::window(int number) {
    for (auto& record : windows)
        if (record.number == number) return &record;
    return nullptr;
}

const WindowRecord* DesktopModel::window(int number) const {
    return const_cast<DesktopModel*>(this)->window(number);
}

ElementNode* DesktopModel::element(std::uint64_t id) {
    auto found = elements.find(id);
    return found == elements.end() ? nullptr : &found->second;
}

const ElementNode* DesktopModel::element(std::uint64_t id) const {
    return const_cast<DesktopModel*>(this)->element(id);
}

std::uint64_t DesktopModel::elementNamed(std::int32_t pid, const std::string& name) const {
    for (const auto& [id, node] : elements)
        if (node.pid == pid && node.name == name && !node.gone) return id;
    return 0;
}

std::int32_t DesktopModel::frontmostPid() const {
    const AppRecord* record = app(frontmost);
    return record && !record->terminated ? frontmost : 0;
}

} // namespace platform::desktop
