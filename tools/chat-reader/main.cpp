#include "platform/core/Process.h"
#include "tools/chat-reader/ChatReader.h"
#include "tools/chat-reader/ContactBook.h"
#include "tools/chat-reader/ContactStore.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A host that stops reading must not end the run before the copy is removed.
    platform::ignoreSigpipe();
    std::vector<std::string> args(argv, argv + argc);
    tools::NoContactStore contactStore;
    const tools::ChatReaderSystem system{contactStore, tools::currentLocaleRegion()};
    return tools::runChatReader(args, system, tools::emitToStandardOutput);
}
