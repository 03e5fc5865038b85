#pragma once

#include <stdexcept>
#include <string>

namespace tools {

// A failure that ends the run with one "error" line and status 1.
class ChatReaderFailure : public std::runtime_error {
public:
    explicit ChatReaderFailure(const std::string& message) : std::runtime_error(message) {}
};

} // namespace tools
