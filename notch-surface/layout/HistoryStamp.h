#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace notch::LayoutEngine {

// What is known of a history array when it is read from the host, so that a
// layout, and the reaction rows of the thread, can tell unchanged rows without
// reading them: one id a row, kept while the row at that place stays equal to
// the one read before in every field the surface reads of it (those the layout
// reads and the message ids), and whether the row has a text (enters the window).
// A new id is never given twice and an id stays only at its place, so two stamps
// with the same ids describe histories alike in those fields.
struct HistoryStamp {
    struct Rows {
        std::vector<std::uint64_t> ids;
        std::vector<bool> texted;
    };
    std::shared_ptr<const Rows> rows;

    // Whether the stamp can describe `history` (one entry a row).
    bool fits(const platform::Json& history) const;
};

// The stamp of `history`: a row read as the row at its place in `before` keeps
// that row's id in `stampBefore` (made for `before`); any other row gets an id
// never given before. An empty stamp for anything but an array.
HistoryStamp stampHistory(const platform::Json& history, const platform::Json& before, const HistoryStamp& stampBefore);

} // namespace notch::LayoutEngine
