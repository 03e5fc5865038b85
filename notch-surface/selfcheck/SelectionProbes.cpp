/*
 * Gives the selection and view checks plain values to compare. An anchor and a lead go through the
 * surface's own row selection over a fixed seven-row table, and the result is reduced to pairs
 * that compare directly with an expected list. The other probes look up a key combination's
 * editing selector and search a view tree for the dismiss button. None of them needs a live
 * surface.
 */
#include "notch-surface/selfcheck/SelectionProbes.h"

#include "notch-surface/view/NotchWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <array>

namespace notch::selfcheck {

namespace {

struct FixtureRow {
    std::string key;
    std::size_t length;
};

// Static, because the key callback in sels hands out references into this table.
const std::array<FixtureRow, 7>& fixtureRows() {
    static const std::array<FixtureRow, 7> rows{{{"hist.0.user", 12},
                                                 {"hist.0.via", 4},
                                                 {"hist.1.vesk", 40},
                                                 {"hist.2.user", 9},
                                                 {"hist.2.meetingCard", 0},
                                                 {"hist.3.vesk", 25},
                                                 {"live.user", 7}}};
    return rows;
}

} // namespace

std::vector<RowSelection> sels(Surface::SelectionAnchor anchor, Surface::SelectionAnchor lead) {
    const auto& rows = fixtureRows();
    return Surface::rowSelections(
        rows.size(), [&](std::size_t i) -> const std::string& { return rows[i].key; },
        [&](std::size_t i) { return Surface::threadRowIsSelectable(rows[i].key); }, [&](std::size_t i) { return rows[i].length; },
        anchor, lead);
}

// A whole row gets notFoundLength in place of its length, so a row of 40 selected whole differs
// from one with units 0 to 40 selected.
std::vector<SelectionPair> asPairs(const std::vector<RowSelection>& selections) {
    std::vector<SelectionPair> pairs;
    for (const auto& s : selections) pairs.push_back({s.key, s.location, s.whole ? notFoundLength : s.length});
    return pairs;
}

bool pairsEqual(const std::vector<RowSelection>& selections, const std::vector<SelectionPair>& expected) {
    return asPairs(selections) == expected;
}

std::optional<std::string_view> keyEq(unsigned modifiers, const std::optional<std::string>& characters) {
    if (!characters) return std::nullopt;
    return NotchWindow::editingSelector(modifiers, *characters);
}

// Walks the tree depth first without stopping at a match, so a later filled button replaces the
// fill. Neither output is reset here; the caller starts them as false and empty.
void findDismiss(const platform::View& view, bool& found, std::optional<platform::Color>& fill) {
    for (const auto& sub : view.subviews()) {
        if (const auto* button = dynamic_cast<const platform::Button*>(sub.get())) {
            const std::string plain = button->attributedTitle().string();
            if ((plain.empty() ? button->title() : plain) == "\u2715") {
                found = true;
                if (button->layer() && button->layer()->backgroundColor()) fill = *button->layer()->backgroundColor();
            }
        }
        findDismiss(*sub, found, fill);
    }
}

} // namespace notch::selfcheck
