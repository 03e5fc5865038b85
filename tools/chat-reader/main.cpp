#include "platform/core/Process.h"
#include "platform/desktop/SystemDesktop.h"
#include "tools/chat-reader/ChatReader.h"
#include "tools/chat-reader/ContactBook.h"
#include "tools/chat-reader/DesktopContactStore.h"
#include "tools/chat-reader/SnapshotFiles.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // First of all, so that SIGTERM, SIGINT and SIGHUP always end the run with 143.
    tools::installSnapshotCleanup();
    // Copies left by runs that were killed outright hold the user's messages: remove them.
    tools::removeOrphanedSnapshots();
    // A host that stops reading must not end the run before the copy is removed.
    platform::ignoreSigpipe();
    std::vector<std::string> args(argv, argv + argc);

    auto& desktop = platform::desktop::systemDesktop();
    if (auto error = platform::desktop::systemDesktopError()) std::fprintf(stderr, "chat-reader: %s\n", error->c_str());
    tools::DesktopContactStore contactStore(desktop);
    // The desktop's locale, when it names a region, stands for the machine's.
    auto region = contactStore.region();
    if (!region) region = tools::currentLocaleRegion();

    const tools::ChatReaderSystem system{contactStore, region};
    return tools::runChatReader(args, system, tools::emitToStandardOutput);
}
