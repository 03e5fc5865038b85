#pragma once

#include "tools/chat-reader/ChatOutput.h"
#include "tools/chat-reader/ContactStore.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// What the run needs of the machine besides the database: its contacts and the
// region of its locale, which completes national phone numbers.
struct ChatReaderSystem {
    ContactStore& contacts;
    std::optional<std::string> localeRegion;
};

// One run of the chat reader: `args` is the whole command line (the program's own
// path first). Writes the answer's lines through `emit` and returns the exit status.
// The process installs the snapshot cleanup (installSnapshotCleanup) before it.
int runChatReader(const std::vector<std::string>& args, const ChatReaderSystem& system, const Emit& emit);

} // namespace tools
