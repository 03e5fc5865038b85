#pragma once

#include "tools/chat-reader/ChatOutput.h"
#include "tools/chat-reader/ContactStore.h"

#include <string>
#include <vector>

namespace tools {

// One run of the chat reader: `args` is the whole command line (the program's own
// path first). Writes the answer's lines through `emit` and returns the exit status.
int runChatReader(const std::vector<std::string>& args, ContactStore& contactStore, const Emit& emit);

} // namespace tools
