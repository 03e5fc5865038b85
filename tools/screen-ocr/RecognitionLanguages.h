#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tools {

// The folder that holds the recogniser's language data: $TESSDATA_PREFIX when set,
// else the folder found when the program was built.
std::string languageDataFolder();

// Language codes ("en-US") of the language data present in `folder`, in a fixed
// order; empty when the folder cannot be listed.
std::vector<std::string> supportedLanguages(const std::string& folder);

// The recogniser's own name for a language code ("en-US" → "eng").
std::optional<std::string> recognizerLanguage(const std::string& code);

// The wanted languages that are supported, in the order they are wanted.
std::vector<std::string> chooseLanguages(const std::vector<std::string>& wanted, const std::vector<std::string>& supported);

} // namespace tools
