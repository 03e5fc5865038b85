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

// The one inotify instance of the process. The kernel gives one watch descriptor
// per item, so the watches of one item share it and it is removed with the last.
class SharedInotify {
public:
    static SharedInotify& instance() {
        static SharedInotify shared;
        return shared;
    }

    std::shared_ptr<ItemWatch::Subscriber> subscribe(const std::string& path) {
        std::lock_guard guard(lock_);
        if (descriptor_ < 0) return nullptr;
        drainLocked(); // events of an earlier watch of the same item are not this one's
        int watch = ::inotify_add_watch(descriptor_, path.c_str(), changeEvents | IN_DONT_FOLLOW);
        if (watch < 0) return nullptr;
        auto subscriber = std::make_shared<ItemWatch::Subscriber>();
        subscriber->watchDescriptor = watch;
        subscribers_[watch].insert(subscriber.get());
        return subscriber;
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
            ::inotify_rm_watch(descriptor_, subscriber.watchDescriptor);
            subscribers_.erase(found);
        }
    }

private:
    SharedInotify() : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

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
    std::map<int, std::set<ItemWatch::Subscriber*>> subscribers_;
};

} // namespace

std::optional<ItemWatch> ItemWatch::create(const std::string& path) {
    auto subscriber = SharedInotify::instance().subscribe(path);
    if (!subscriber) return std::nullopt;
    return ItemWatch(std::move(subscriber));
}

ItemWatch::ItemWatch(ItemWatch&& other) noexcept : subscriber_(std::move(other.subscriber_)) {}

ItemWatch& ItemWatch::operator=(ItemWatch&& other) noexcept {
    if (this != &other) {
        end();
        subscriber_ = std::move(other.subscriber_);
    }
    return *this;
}

ItemWatch::~ItemWatch() {
    if (subscriber_) end();
}

bool ItemWatch::changed() {
    if (!subscriber_) return true;
    return SharedInotify::instance().take(*subscriber_);
}

bool ItemWatch::end() {
    if (!subscriber_) return true;
    bool answer = SharedInotify::instance().take(*subscriber_);
    SharedInotify::instance().unsubscribe(*subscriber_);
    subscriber_.reset();
    return answer;
}

} // namespace platform
