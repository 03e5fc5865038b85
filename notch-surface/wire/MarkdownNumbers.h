#pragma once

#include "notch-surface/wire/MarkdownChars.h"

#include <optional>
#include <string>
#include <utility>

namespace notch {

// A numbered-item marker: 1 to 3 digits, "." or ")", a space. Gives the marker
// to show (the digits and ".") and how many leading characters it replaces.
std::optional<std::pair<std::string, int>> mdOrderedPrefix(const MDChars& chars, std::size_t start = 0);

// The number a table cell states ("1,240", "3.5k", "-12"), or nullopt for
// ranges, counts such as "3 of 5", "n/a" and prose. A "k" or "m" multiplies only
// as a suffix right after the number ("12k", "4m"), never inside a word ("5 min", "12kg").
std::optional<double> mdNumericValue(const std::string& text);

} // namespace notch
