#pragma once

#include "platform/core/KeyedHash.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace platform::desktop {

// Finds the first record of a vector with a given key without walking the vector.
// Records appended since the last look are indexed as they come; when the vector
// has moved, shrunk or been told to `forget`, the index is built again. A hit is
// checked against the record, so a key changed in place is never reported.
// `recordsRead` counts the records it has read, indexing or checking, so that a
// test can hold the cost of many look-ups to the number of records.
template <class Record, class Key, Key Record::*member>
class KeyIndex {
public:
    KeyIndex() = default;
    // A copy serves another vector: it starts empty.
    KeyIndex(const KeyIndex&) {}
    KeyIndex& operator=(const KeyIndex&) {
        forget();
        return *this;
    }
    KeyIndex(KeyIndex&&) = default;
    KeyIndex& operator=(KeyIndex&&) = default;

    template <class Records>
    auto find(Records& records, const Key& key) const -> decltype(&records[0]) {
        catchUp(records);
        auto found = slots_.find(key);
        if (found != slots_.end() && found->second < records.size()) {
            ++recordsRead_;
            if (records[found->second].*member == key) return &records[found->second];
        }
        if (found == slots_.end()) return nullptr;
        rebuild(records);
        found = slots_.find(key);
        return found == slots_.end() ? nullptr : &records[found->second];
    }

    std::size_t recordsRead() const { return recordsRead_; }

    // The records were changed other than by appending.
    void forget() {
        slots_.clear();
        base_ = nullptr;
        size_ = 0;
        valid_ = false;
    }

private:
    void catchUp(const std::vector<Record>& records) const {
        if (!valid_ || records.data() != base_ || records.size() < size_) {
            rebuild(records);
            return;
        }
        for (std::size_t i = size_; i < records.size(); ++i) slots_.try_emplace(records[i].*member, i);
        recordsRead_ += records.size() - size_;
        size_ = records.size();
    }

    void rebuild(const std::vector<Record>& records) const {
        slots_.clear();
        slots_.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) slots_.try_emplace(records[i].*member, i);
        recordsRead_ += records.size();
        base_ = records.data();
        size_ = records.size();
        valid_ = true;
    }

    // Keys come from descriptions and requests: slots by the keyed hash.
    mutable std::unordered_map<Key, std::size_t, KeyedHash> slots_;
    mutable const Record* base_ = nullptr;
    mutable std::size_t size_ = 0;
    mutable bool valid_ = false;
    mutable std::size_t recordsRead_ = 0;
};

} // namespace platform::desktop
