#include "tools/chat-reader/ChatOutput.h"

#include "platform/core/WriteAll.h"

#include <unistd.h>

namespace tools {

bool emitToStandardOutput(const platform::Json& line) {
    return platform::writeJsonLine(STDOUT_FILENO, line, platform::KeyOrder::sorted);
}

} // namespace tools
