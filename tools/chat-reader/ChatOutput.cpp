#include "tools/chat-reader/ChatOutput.h"

#include <cerrno>
#include <unistd.h>

namespace tools {

bool emitToStandardOutput(const platform::Json& line) {
    auto text = platform::writeJson(line, platform::KeyOrder::sorted);
    if (!text) return false;
    *text += '\n';
    std::string_view rest = *text;
    while (!rest.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace tools
