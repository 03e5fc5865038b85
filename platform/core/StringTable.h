#pragma once

#include "platform/core/KeyedHash.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A table from text keys to values that only grows until it is emptied whole
// or thinned to the entries a memo still wants, as the memos of measured text
// are. The keys are kept end to end in one
// buffer and the entries in one flat array probed linearly: a lookup reads one
// entry and, on a hit, its key, and adding an entry allocates nothing of its
// own. A memo of a hundred thousand rows is looked up many times a row. The keys
// come from outside (JSON keys, the words of a text), so the slots are chosen by
// the process's keyed hash: no sender can pick keys that fall into one run.
template <typename Value>
class StringTable {
public:
    const Value* find(std::string_view key) const {
        std::size_t i = indexOf(key, hashOf(key));
        return i == none ? nullptr : &slots_[i].value;
    }
    Value* find(std::string_view key) {
        std::size_t i = indexOf(key, hashOf(key));
        return i == none ? nullptr : &slots_[i].value;
    }

    std::size_t count(std::string_view key) const { return find(key) ? 1 : 0; }

    // The value of `key`; on a miss the value `make()` gives, kept after the
    // table is emptied if it already holds `bound` entries: a memo bounded by
    // emptying it whole.
    template <typename Make>
    Value remember(std::string_view key, std::size_t bound, Make&& make) {
        return remember(key, bound, static_cast<std::size_t>(-1), std::forward<Make>(make));
    }

    // The same, the table emptied as well when the new key would take its keys
    // past `keyBytes` bytes: for keys that may be long.
    template <typename Make>
    Value remember(std::string_view key, std::size_t bound, std::size_t keyBytes, Make&& make) {
        if (const Value* known = find(key)) return *known;
        // Kept aside: `make` may build other keys in the buffer `key` lies in.
        std::string kept(key);
        Value value = make();
        if (count_ >= bound || keys_.size() + kept.size() > keyBytes) clear();
        set(kept, value);
        return value;
    }

    // Adds the key with its value, or gives a key already there the value.
    // A key is shorter than 4 GiB.
    void set(std::string_view key, Value value) {
        std::size_t hash = hashOf(key);
        if (std::size_t i = indexOf(key, hash); i != none) {
            slots_[i].value = std::move(value);
            return;
        }
        // At most half full, so a miss ends after a probe or two.
        if (2 * (count_ + 1) > slots_.size()) resize(std::max<std::size_t>(2 * slots_.size(), minimumSlots));
        place(Slot{hash, keys_.size(), static_cast<std::uint32_t>(key.size()), true, std::move(value)});
        keys_.append(key);
        ++count_;
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The bytes of all the keys.
    std::size_t keyBytes() const { return keys_.size(); }
    // The filled slots read so far by look-ups (an addition looks first): what
    // finding keys has cost.
    std::size_t probes() const { return probes_; }

    // Calls `visit(key, value)` for every entry, in no particular order.
    template <typename Visit>
    void forEach(Visit&& visit) const {
        for (const Slot& slot : slots_)
            if (slot.used) visit(std::string_view(keys_.data() + slot.offset, slot.length), slot.value);
    }

    // Keeps the entries for which `keep(key, value)` holds and forgets the
    // others, their keys' bytes too; the room stays for what comes next.
    template <typename Keep>
    void retain(Keep&& keep) {
        std::vector<Slot> old = std::move(slots_);
        const std::string oldKeys = std::move(keys_);
        slots_.assign(old.size(), Slot{});
        keys_.clear();
        count_ = 0;
        for (Slot& slot : old) {
            if (!slot.used) continue;
            const std::string_view key(oldKeys.data() + slot.offset, slot.length);
            if (!keep(key, std::as_const(slot.value))) continue;
            slot.offset = keys_.size();
            keys_.append(key);
            place(std::move(slot));
            ++count_;
        }
    }

    // Empties the table; its room stays for what comes next.
    void clear() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        keys_.clear();
        count_ = 0;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t offset = 0;
        std::uint32_t length = 0;
        bool used = false;
        Value value{};
    };

    static constexpr std::size_t minimumSlots = 64;
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    static std::size_t hashOf(std::string_view key) { return keyedHash(key); }
    std::size_t mask() const { return slots_.size() - 1; }

    // The slot holding `key`, or `none`.
    std::size_t indexOf(std::string_view key, std::size_t hash) const {
        if (slots_.empty()) return none;
        for (std::size_t i = hash & mask(); slots_[i].used; i = (i + 1) & mask()) {
            ++probes_;
            const Slot& slot = slots_[i];
            if (slot.hash == hash && slot.length == key.size() &&
                std::memcmp(keys_.data() + slot.offset, key.data(), key.size()) == 0)
                return i;
        }
        return none;
    }

    void place(Slot slot) {
        std::size_t i = slot.hash & mask();
        while (slots_[i].used) i = (i + 1) & mask();
        slots_[i] = std::move(slot);
    }

    void resize(std::size_t slots) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(slots, Slot{});
        for (Slot& slot : old)
            if (slot.used) place(std::move(slot));
    }

    std::vector<Slot> slots_; // a power of two of them, or none
    std::string keys_;
    std::size_t count_ = 0;
    mutable std::size_t probes_ = 0;
};

} // namespace platform
