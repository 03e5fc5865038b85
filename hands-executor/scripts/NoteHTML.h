#pragma once

#include <string>
#include <string_view>

namespace hands::HandsScripts {

// A plain text as the body of a note: every line break becomes "<br>" (a carriage
// return followed by a line feed is one break) and the characters that mean
// something in markup are escaped. Never fails.
std::string noteHTML(std::string_view text);

} // namespace hands::HandsScripts
