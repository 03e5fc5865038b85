#pragma once

#include "notch-surface/wire/Tokens.h"
#include "notch-surface/wire/Typography.h"
#include "platform/text/AttributedString.h"

#include <memory>
#include <string>

// The reply as the surface renders it in full, through the shared one-entry
// reply memo, so the checks can count builds across the surface and themselves.
namespace notch::selfcheck {

// A memo hit answers the held value unchanged; a miss renders with link
// detection on, raises the build count and replaces the memo.
std::shared_ptr<const platform::AttributedString> fullOf(const TypoSpec& typo, const Tokens& tokens, const std::string& text);
// The plain text of that render, trimmed of white space and line ends at both ends.
std::string trimmedFullOf(const TypoSpec& typo, const Tokens& tokens, const std::string& text);

} // namespace notch::selfcheck
