#include "platform/fs/ItemWatch.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace platform {

struct ItemWatch::Subscriber {
    int watchDescriptor = -1;
    bool pending = false;
};

namespace {

constexpr std::uint32_t changeEvents =
    IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO;

// A folder's watch also hears of its entries' data and status; only entries
// arriving, leaving or being renamed change the folder itself.
bool aboutAnEntrysInside(const inotify_event& event) {
    return event.len > 0 && !(event.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO));
}

} // namespace

// One inotify instance. The kernel gives one watch descriptor per item, so the
// watches of one item share it and it is removed with the last.
class ItemWatch::Instance {
public:
    // An instance that goes with its watches may leave the kernel's watch of an
    // item that nobody watches any more: the kernel drops it when the item goes or
    // the instance closes, and its events find no one. That spares the removal,
    // which costs as much as a small file's check.
    explicit Instance(bool goesWithItsWatches)
        : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), removesEachWatch_(!goesWithItsWatches) {}
    ~Instance() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool usable() const { return descriptor_ >= 0; }

    // The process's own, for watches without a group.
    static const std::shared_ptr<Instance>& shared() {
        static const std::shared_ptr<Instance> process = std::make_shared<Instance>(false);
        return process;
    }

    std::shared_ptr<ItemWatch::Subscriber> subscribe(const std::string& path) {
        if (descriptor_ < 0) return nullptr;
        if (removesEachWatch_) {
            std::lock_guard guard(lock_);
            drainLocked(); // events of an earlier watch of the same item are not this one's
            int watch = addWatch(path);
            return watch < 0 ? nullptr : subscribeLocked(watch);
        }
        // Only the kernel removes this instance's watches, so adding one races no
        // removal and needs no lock. What the queue holds for the item until the
        // watch is listed is not this watch's: a change it reports is one made after.
        int watch = addWatch(path);
        if (watch < 0) return nullptr;
        std::lock_guard guard(lock_);
        drainLocked();
        return subscribeLocked(watch);
    }

    bool take(ItemWatch::Subscriber& subscriber) {
        std::lock_guard guard(lock_);
        drainLocked();
        bool pending = subscriber.pending;
        subscriber.pending = false;
        return pending;
    }

    void unsubscribe(ItemWatch::Subscriber& subscriber) {
        std::lock_guard guard(lock_);
        auto found = subscribers_.find(subscriber.watchDescriptor);
        if (found == subscribers_.end()) return;
        found->second.erase(&subscriber);
        if (found->second.empty()) {
            if (removesEachWatch_) ::inotify_rm_watch(descriptor_, subscriber.watchDescriptor);
            subscribers_.erase(found);
        }
    }

private:
    int addWatch(const std::string& path) const {
        return ::inotify_add_watch(descriptor_, path.c_str(), changeEvents | IN_DONT_FOLLOW);
    }

    std::shared_ptr<ItemWatch::Subscriber> subscribeLocked(int watch) {
        auto subscriber = std::make_shared<ItemWatch::Subscriber>();
        subscriber->watchDescriptor = watch;
        subscribers_[watch].insert(subscriber.get());
        return subscriber;
    }

    void markAll() {
        for (auto& [watch, subscribers] : subscribers_)
            for (auto* subscriber : subscribers) subscriber->pending = true;
    }

    void mark(int watch) {
        auto found = subscribers_.find(watch);
        if (found == subscribers_.end()) return;
        for (auto* subscriber : found->second) subscriber->pending = true;
    }

    // Reads every event waiting and marks the watches it belongs to.
    void drainLocked() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
            if (length < 0 && errno == EINTR) continue;
            if (length < 0 && errno == EAGAIN) return;
            if (length <= 0) { // the instance failed: nobody may trust it
                markAll();
                return;
            }
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if (event->mask & IN_Q_OVERFLOW)
                    markAll();
                else if (!aboutAnEntrysInside(*event))
                    mark(event->wd);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::mutex lock_;
    int descriptor_;
    bool removesEachWatch_;
    std::map<int, std::set<ItemWatch::Subscriber*>> subscribers_;
};

WatchGroup::WatchGroup() : instance_(std::make_shared<ItemWatch::Instance>(true)) {
    // Out of instances, the group's watches share the process's.
    if (!instance_->usable()) instance_ = ItemWatch::Instance::shared();
}

std::optional<ItemWatch> ItemWatch::create(const std::string& path) {
    auto subscriber = Instance::shared()->subscribe(path);
    if (!subscriber) return std::nullopt;
    return ItemWatch(Instance::shared(), std::move(subscriber));
}

std::optional<ItemWatch> ItemWatch::create(const std::string& path, const WatchGroup& group) {
    auto subscriber = group.instance_->subscribe(path);
    if (!subscriber) return std::nullopt;
    return ItemWatch(group.instance_, std::move(subscriber));
}

ItemWatch::ItemWatch(ItemWatch&& other) noexcept
    : instance_(std::move(other.instance_)), subscriber_(std::move(other.subscriber_)) {}

ItemWatch& ItemWatch::operator=(ItemWatch&& other) noexcept {
    if (this != &other) {
        end();
        instance_ = std::move(other.instance_);
        subscriber_ = std::move(other.subscriber_);
    }
    return *this;
}

ItemWatch::~ItemWatch() {
    if (subscriber_) end();
}

bool ItemWatch::changed() {
    if (!subscriber_) return true;
    return instance_->take(*subscriber_);
}

bool ItemWatch::end() {
    if (!subscriber_) return true;
    bool answer = instance_->take(*subscriber_);
    instance_->unsubscribe(*subscriber_);
    subscriber_.reset();
    instance_.reset();
    return answer;
}

} // namespace platform
