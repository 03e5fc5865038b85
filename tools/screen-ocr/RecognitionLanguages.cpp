/*
 * Maps system language codes to recognition data names and finds which of them have data
 * installed. supportedLanguages lists the codes whose files are in a folder, chooseLanguages
 * filters a request against such a list, and recognizerLanguage turns a code into its data name.
 */
#include "tools/screen-ocr/RecognitionLanguages.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace tools {

namespace {

// Codes as the system names its recognition languages, with the data file of each.
const std::pair<const char*, const char*> languageTable[] = {
    {"en-US", "eng"}, {"pt-BR", "por"}, {"fr-FR", "fra"},       {"it-IT", "ita"},       {"de-DE", "deu"}, {"es-ES", "spa"},
    {"ru-RU", "rus"}, {"uk-UA", "ukr"}, {"zh-Hans", "chi_sim"}, {"zh-Hant", "chi_tra"}, {"ja-JP", "jpn"}, {"ko-KR", "kor"},
};

} // namespace

std::string languageDataFolder() {
    // A variable that is set but empty counts as unset and falls through to the compiled-in
    // folder.
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix != nullptr && *prefix != '\0') return prefix;
    return VESK_TESSDATA_DIR;
}

std::vector<std::string> supportedLanguages(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".traineddata") present.push_back(entry.path().stem().string());
    }
    // A folder that cannot be opened sets `error` and yields an empty list, not an exception.
    if (error) return {};
    std::vector<std::string> codes;
    // Walking the table gives a fixed order, which directory iteration does not promise, and drops
    // data files without a code here.
    for (const auto& [code, name] : languageTable) {
        if (std::find(present.begin(), present.end(), name) != present.end()) codes.emplace_back(code);
    }
    return codes;
}

// The match is exact, case included, and does not look at whether the data file is installed.
std::optional<std::string> recognizerLanguage(const std::string& code) {
    for (const auto& [known, name] : languageTable) {
        if (code == known) return std::string(name);
    }
    return std::nullopt;
}

// Keeps the order and repeats of `wanted`; the result is empty when nothing matches.
std::vector<std::string> chooseLanguages(const std::vector<std::string>& wanted, const std::vector<std::string>& supported) {
    std::vector<std::string> chosen;
    for (const auto& code : wanted) {
        if (std::find(supported.begin(), supported.end(), code) != supported.end()) chosen.push_back(code);
    }
    return chosen;
}

} // namespace tools
