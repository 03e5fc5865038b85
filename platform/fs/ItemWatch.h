#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

// A watch for changes of one item: its data written or extended, its status or
// extended attributes changed, links added or removed, entries of a folder added,
// removed or renamed, the item itself renamed or deleted. Reading is no change.
//
// Every watch of the process shares one inotify instance; its events are handed
// to the watches by watch descriptor, so two watches of one item both see them.
class ItemWatch {
public:
    // None when the item cannot be watched. A final symbolic link is watched itself.
    static std::optional<ItemWatch> create(const std::string& path);

    ItemWatch(ItemWatch&& other) noexcept;
    ItemWatch& operator=(ItemWatch&& other) noexcept;
    ItemWatch(const ItemWatch&) = delete;
    ItemWatch& operator=(const ItemWatch&) = delete;
    ~ItemWatch();

    // Whether a change arrived since the watch began or since the last question,
    // without waiting; a change counts once. True also when events were lost.
    bool changed();
    // The same question, then the watch ends. A watch that ended answers true.
    bool end();
    bool ended() const { return !subscriber_; }

    // One watch's place in the shared instance.
    struct Subscriber;

private:
    explicit ItemWatch(std::shared_ptr<Subscriber> subscriber) : subscriber_(std::move(subscriber)) {}

    std::shared_ptr<Subscriber> subscriber_;
};

} // namespace platform
