#pragma once

#include <stdexcept>
#include <string>

namespace tools {

// A failure that ends the run with one "error" line and status 1.
class ChatReaderFailure : public std::runtime_error {
public:
    explicit ChatReaderFailure(const std::string& message) : std::runtime_error(message) {}

    // The database cannot be read, for SQLite's `reason`: whether it failed to
    // open or failed a step later, the host is told the same.
    static ChatReaderFailure unreadableDatabase(const std::string& reason) {
        return ChatReaderFailure("cannot open chat.db: " + reason);
    }
};

} // namespace tools
