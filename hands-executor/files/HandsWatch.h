#pragma once

#include "platform/fs/ItemWatch.h"

#include <memory>
#include <string>

namespace hands {

// One watch on one item for changes made while the engine copies or checks it.
class HandsWatch {
public:
    // None when the item cannot be watched (gone, or no watch to be had).
    static std::unique_ptr<HandsWatch> create(const std::string& path);
    static std::unique_ptr<HandsWatch> create(const std::string& path, const platform::WatchGroup& group);

    // A change arrived since the last question (a change counts once), or the
    // watch cannot tell; never waits.
    bool fired();
    // The same question, then the watch ends.
    bool end();

private:
    explicit HandsWatch(platform::ItemWatch watch) : watch_(std::move(watch)) {}

    platform::ItemWatch watch_;
};

} // namespace hands
