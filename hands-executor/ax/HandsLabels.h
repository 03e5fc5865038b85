#pragma once

#include "hands-executor/ax/AXScalar.h"
#include "hands-executor/ax/HandsReader.h"

#include <optional>
#include <string>
#include <vector>

// How the hands name elements and read their values. The same functions serve the
// look and the later re-check, so a label computed at either time agrees exactly.
// Labels and values are used as the application gives them: nothing is trimmed.
namespace hands {

// A string as it is; a number in its own string form; anything else none.
std::optional<std::string> handsText(const std::optional<AXValue>& value);
// As handsText, but an empty text and the number 0 give none (table cells).
std::optional<std::string> handsCellText(const std::optional<AXValue>& value);
// A boolean, a finite number or a string; anything else none.
std::optional<AXScalar> handsScalar(const std::optional<AXValue>& value);

std::string handsLabel(HandsReader& reader, Element element, const std::string& role);
// A row's label from its cells, joined with " | "; secure cells are left out.
std::string handsRowLabel(HandsReader& reader, const std::vector<Element>& cells);

// The string form of a number as the system writes it: whole values without a
// fraction, others in their shortest exact form.
std::string numberText(double value);

} // namespace hands
