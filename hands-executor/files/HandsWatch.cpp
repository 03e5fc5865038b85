#include "hands-executor/files/HandsWatch.h"

namespace hands {

std::unique_ptr<HandsWatch> HandsWatch::create(const std::string& path) {
    auto watch = platform::ItemWatch::create(path);
    if (!watch) return nullptr;
    return std::unique_ptr<HandsWatch>(new HandsWatch(std::move(*watch)));
}

std::unique_ptr<HandsWatch> HandsWatch::create(const std::string& path, const platform::WatchGroup& group) {
    auto watch = platform::ItemWatch::create(path, group);
    if (!watch) return nullptr;
    return std::unique_ptr<HandsWatch>(new HandsWatch(std::move(*watch)));
}

bool HandsWatch::fired() { return watch_.changed(); }

bool HandsWatch::end() { return watch_.end(); }

} // namespace hands
