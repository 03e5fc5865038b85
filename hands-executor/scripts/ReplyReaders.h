#pragma once

#include "hands-executor/scripts/ScriptVerb.h"
#include "platform/desktop/Descriptor.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The only way a handler's reply is read: each reader gives the value it expects or
// throws shape(), so every unexpected answer is reported alike.
namespace hands::HandsScripts {

using platform::desktop::Descriptor;

bool isMissing(const Descriptor& value);
std::vector<const Descriptor*> items(const Descriptor& value);
std::vector<const Descriptor*> row(const Descriptor& value, std::size_t length);
// The text the value holds, as long as the value lives.
const std::string& text(const Descriptor& value);
std::optional<std::string> optionalText(const Descriptor& value);
std::optional<double> optionalDate(const Descriptor& value);
bool flag(const Descriptor& value);

// The kind word a verb's handler names in an "ambiguous" answer; none for a verb
// whose handler never answers so.
std::optional<std::string> ambiguousKind(Verb verb);

} // namespace hands::HandsScripts
