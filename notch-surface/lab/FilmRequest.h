#pragma once

#include "notch-surface/lab/FilmLab.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// What the film options ask for: no film mode, a request, or the message of
// the failure that ends the program.
struct FilmAsk {
    std::optional<FilmLab::Request> request;
    std::optional<std::string> failure;
};

// Reads "--film", "--film-design" and "--film-label" from `args` (the program
// path left out). Only the first occurrence of an option counts, and a value
// never begins with "--".
FilmAsk readFilmRequest(const std::vector<std::string>& args);

// A script file is a regular file of at most this size.
inline constexpr std::size_t maxFilmScriptBytes = 8 * 1024 * 1024;

// The scripts of a script file: one object, or a list of objects (any other
// JSON gives none); nothing when the file cannot be read or parsed.
std::optional<std::vector<platform::Json>> readFilmScripts(const std::string& path);

} // namespace notch
