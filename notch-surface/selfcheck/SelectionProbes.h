#pragma once

#include "notch-surface/surface/Surface.h"
#include "platform/gfx/Color.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class View;
}

// The selection and copy checks' shared questions: a fixed seven-row thread
// for the multi-row selection resolver, its results as plain triples, the
// window's editing key equivalents and the search for a dismiss button.
namespace notch::selfcheck {

// A selection's (row key, location, length); a whole row unmeasured has the not-found length.
struct SelectionPair {
    std::string key;
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const SelectionPair&) const = default;
};
inline constexpr std::size_t notFoundLength = std::numeric_limits<std::size_t>::max();

// The resolver's selections over the seven-row fixture from anchor to lead (row, character).
std::vector<RowSelection> sels(Surface::SelectionAnchor anchor, Surface::SelectionAnchor lead);
std::vector<SelectionPair> asPairs(const std::vector<RowSelection>& selections);
bool pairsEqual(const std::vector<RowSelection>& selections, const std::vector<SelectionPair>& expected);
// The editing action the window runs for a key with these raw modifier bits and characters.
std::optional<std::string_view> keyEq(unsigned modifiers, const std::optional<std::string>& characters);

// Pre-order search for a "✕" button: `found` is set, and `fill` takes the
// background of each one's layer that has one (the last decides).
void findDismiss(const platform::View& view, bool& found, std::optional<platform::Color>& fill);

} // namespace notch::selfcheck
