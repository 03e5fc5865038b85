#pragma once

#include "platform/gfx/Rect.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// One row laid out in the thread document.
struct ThreadRow {
    std::string key;
    platform::Rect rect;
    std::string who;
    std::string text;
    std::optional<std::string> via;
    bool operator==(const ThreadRow&) const = default;
};

// The first `count` rows of `rows`, shared with every layout that shows them.
struct SharedRows {
    std::shared_ptr<const std::vector<ThreadRow>> rows;
    std::size_t count = 0;
    bool operator==(const SharedRows&) const = default;
};

// The rows of the thread document in order: the history's, then the live
// turn's. A history's rows are built once and shared by every layout of that
// history: it may hold a hundred thousand rows, and a streamed reply lays the
// surface out again at every delta. They come in a few runs, so a history that
// grows by a row shares all the rows it had.
class ThreadRows {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ThreadRow;
        using difference_type = std::ptrdiff_t;
        using pointer = const ThreadRow*;
        using reference = const ThreadRow&;

        const_iterator() = default;
        const_iterator(const ThreadRows* rows, std::size_t index) : rows_(rows), index_(index) {}
        reference operator*() const { return (*rows_)[index_]; }
        pointer operator->() const { return &(*rows_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        const ThreadRows* rows_ = nullptr;
        std::size_t index_ = 0;
    };

    ThreadRows() = default;
    ThreadRows(std::initializer_list<ThreadRow> rows) : live_(rows) {}
    // The rows of the runs of `history`, shared as they are, then `live`.
    ThreadRows(std::vector<SharedRows> history, std::vector<ThreadRow> live);

    std::size_t size() const { return historySize() + live_.size(); }
    // How many rows lead from the history's shared runs.
    std::size_t historyCount() const { return historySize(); }
    bool empty() const { return size() == 0; }
    const ThreadRow& operator[](std::size_t i) const {
        if (i >= shared_) return live_[i - shared_];
        for (const SharedRows& run : history_) {
            if (i < run.count) return (*run.rows)[i];
            i -= run.count;
        }
        return live_.front(); // not reached: the runs hold shared_ rows
    }
    const ThreadRow& back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void clear() {
        history_.clear();
        shared_ = 0;
        live_.clear();
    }

    bool operator==(const ThreadRows& other) const;

private:
    std::size_t historySize() const { return shared_; }

    std::vector<SharedRows> history_;
    std::size_t shared_ = 0;
    std::vector<ThreadRow> live_;
};

} // namespace notch
