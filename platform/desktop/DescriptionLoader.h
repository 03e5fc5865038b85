#pragma once

#include "platform/core/Json.h"
#include "platform/desktop/DesktopModel.h"

#include <optional>
#include <string>
#include <variant>

namespace platform::desktop {

// A description that could not be loaded: where and what.
struct DescriptionError {
    std::string file;
    int line = 0;
    std::string fault;

    // "<file>:<line>: <fault>", or "<file>: <fault>" when the file could not be read at all.
    std::string message() const { return line > 0 ? file + ":" + std::to_string(line) + ": " + fault : file + ": " + fault; }
};

// Reads a desktop description (the schema is in README.md beside this file). Every
// fault is named with the file, the line and the path of the value at fault; nothing
// half-read is ever returned.
std::variant<DesktopModel, DescriptionError> loadDescriptionFile(const std::string& path);
// The same for a text already in memory; relative picture paths resolve against `folder`.
std::variant<DesktopModel, DescriptionError> loadDescriptionText(const std::string& text, const std::string& fileName,
                                                                 const std::string& folder);

} // namespace platform::desktop
