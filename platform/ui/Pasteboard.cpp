/*
 * Holds typed data in process-wide pasteboards that are looked up by name. Writers fill items and
 * raise the change count, by which a reader can tell that the contents moved on; readers search
 * the items in order. Two kinds of data are worked out on reading rather than stored: TIFF made
 * from another picture format, and paths decoded from file URLs.
 */
#include "platform/ui/Pasteboard.h"

#include "platform/gfx/ImageRecode.h"
#include "platform/ui/FileUrl.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

Pasteboard& Pasteboard::withName(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Pasteboard>, std::less<>> boards;
    // Covers finding and making a board, not later use of it. Boards are never erased, so the
    // returned reference stays valid.
    std::lock_guard lock(mutex);
    auto found = boards.find(name);
    if (found != boards.end()) return *found->second;
    auto board = std::make_unique<Pasteboard>(std::string(name));
    Pasteboard& result = *board;
    boards.emplace(std::string(name), std::move(board));
    return result;
}

Pasteboard& Pasteboard::general() { return withName(generalName); }
Pasteboard& Pasteboard::drag() { return withName(dragName); }

int Pasteboard::clearContents() {
    items_.clear();
    return ++changeCount_;
}

void Pasteboard::setData(std::string data, std::string_view type) {
    // A refused write leaves the change count alone as well.
    if (refusesWrites) return;
    if (items_.empty()) items_.emplace_back();
    Item& item = items_.front();
    auto same = std::find_if(item.begin(), item.end(), [&](const auto& entry) { return entry.first == type; });
    // Replacing in place keeps the type's position, and so the order that types() reports.
    if (same != item.end())
        same->second = std::move(data);
    else
        item.emplace_back(std::string(type), std::move(data));
    ++changeCount_;
}

std::optional<std::string> Pasteboard::data(std::string_view type) const {
    for (const auto& item : items_) {
        for (const auto& [t, d] : item) {
            if (t == type) return d;
        }
    }
    // Reached only when no item holds TIFF itself, so stored data wins over a conversion.
    if (type == UniformType::tiff) return convertedTiff();
    return std::nullopt;
}

std::optional<std::string> Pasteboard::convertedTiff() const {
    for (const auto& item : items_) {
        for (const auto& [t, d] : item) {
            if (t == UniformType::tiff || !UniformType::isImage(t) || d.empty()) continue;
            // A picture that does not convert is passed over and the next one tried.
            if (auto tiff = imageAsTiff(d)) return tiff;
        }
    }
    return std::nullopt;
}

std::vector<std::string> Pasteboard::types() const {
    std::vector<std::string> result;
    for (const auto& item : items_) {
        for (const auto& entry : item) {
            if (std::find(result.begin(), result.end(), entry.first) == result.end()) result.push_back(entry.first);
        }
    }
    return result;
}

std::optional<std::string> Pasteboard::availableType(const std::vector<std::string>& wanted) const {
    std::vector<std::string> held = types();
    // The caller's order decides, not the pasteboard's, so the preferred type goes first in
    // `wanted`.
    for (const auto& type : wanted) {
        if (std::find(held.begin(), held.end(), type) != held.end()) return type;
    }
    return std::nullopt;
}

void Pasteboard::writeFileUrls(const std::vector<std::string>& paths) {
    if (refusesWrites) return;
    // Items are added after those already there; a caller that wants only these clears first. The
    // whole batch counts as one change.
    for (const auto& path : paths) items_.push_back({{std::string(UniformType::fileURL), fileUrlFromPath(path)}});
    ++changeCount_;
}

std::vector<std::string> Pasteboard::fileUrls() const {
    std::vector<std::string> urls;
    for (const auto& item : items_) {
        for (const auto& [type, data] : item) {
            if (type == UniformType::fileURL) urls.push_back(data);
        }
    }
    return urls;
}

std::vector<std::string> Pasteboard::filePaths() const {
    std::vector<std::string> paths;
    for (const auto& url : fileUrls()) {
        if (auto path = pathFromFileUrl(url)) paths.push_back(*path);
    }
    return paths;
}

} // namespace platform
