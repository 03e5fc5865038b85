#include "tools/chat-reader/ChatOutput.h"

#include <unistd.h>

namespace tools {

bool emitToStandardOutput(const platform::Json& line) {
    return platform::writeJsonLine(STDOUT_FILENO, line, platform::KeyOrder::sorted);
}

} // namespace tools
