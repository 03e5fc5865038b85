#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// A list of observers of one notification. Observers are called in the order
// they were added; one may add or remove observers (itself included) while a
// notification is being posted, which affects only later posts.
template <typename... Args>
class Notifier {
public:
    using Observer = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token add(Observer observer) {
        Token token = ++lastToken_;
        observers_.push_back({token, std::move(observer)});
        return token;
    }

    void remove(Token token) {
        std::erase_if(observers_, [token](const Entry& e) { return e.token == token; });
    }

    void post(Args... args) const {
        auto snapshot = observers_;
        for (const auto& entry : snapshot) {
            if (stillObserving(entry.token)) entry.observer(args...);
        }
    }

    std::size_t count() const { return observers_.size(); }

private:
    struct Entry {
        Token token;
        Observer observer;
    };

    bool stillObserving(Token token) const {
        for (const auto& e : observers_) {
            if (e.token == token) return true;
        }
        return false;
    }

    std::vector<Entry> observers_;
    Token lastToken_ = 0;
};

} // namespace platform
