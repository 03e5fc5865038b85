#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

// A watch for changes of one item: its data written or extended, its status or
// extended attributes changed, links added or removed, entries of a folder added,
// removed or renamed, the item itself renamed or deleted. Reading is no change.
//
// The watches of one group share one inotify instance; its events are handed to
// the watches by watch descriptor, so two watches of one item both see them.
// Without a group of its own a watch joins the process's.
class WatchGroup;

class ItemWatch {
public:
    // None when the item cannot be watched. A final symbolic link is watched itself.
    static std::optional<ItemWatch> create(const std::string& path);
    static std::optional<ItemWatch> create(const std::string& path, const WatchGroup& group);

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

    // One watch's place in its group's instance.
    struct Subscriber;
    class Instance;

private:
    ItemWatch(std::shared_ptr<Instance> instance, std::shared_ptr<Subscriber> subscriber)
        : instance_(std::move(instance)), subscriber_(std::move(subscriber)) {}

    std::shared_ptr<Instance> instance_;
    std::shared_ptr<Subscriber> subscriber_;
};

// Watches made and asked on several threads at once wait for one another on
// their instance: a thread that makes many gives them a group of its own. A
// group lives on in its watches.
class WatchGroup {
public:
    WatchGroup();

private:
    friend class ItemWatch;
    std::shared_ptr<ItemWatch::Instance> instance_;
};

} // namespace platform
