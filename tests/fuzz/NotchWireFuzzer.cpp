#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/Emit.h"
#include "tests/notch-surface/surface/SurfaceRig.h"
#include "notch-surface/wire/HostMessage.h"
#include "notch-surface/wire/StdinReader.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

// Feeds arbitrary bytes through the surface's line reader into its dispatcher, as
// if the host had written them to standard input.

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The surface's own output is of no interest here.
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    notch::testing::SurfaceRig rig;
    auto& surface = rig.surface;
    auto& loop = rig.loop;
    notch::StdinReader reader(
        loop,
        [&surface](platform::Json object) {
            // "shutdown" ends the process by design; everything else is fair game.
            if (notch::hostMessageType(object).type == notch::HostMessageType::shutdown) return;
            surface.handle(object);
        },
        [] {});
    reader.feed(std::string_view(reinterpret_cast<const char*>(data), size));
    reader.finish();
    loop.runUntilIdle();
    // The replies are written on the output queue's thread. Waiting for it keeps
    // each input's allocations inside its own run: libFuzzer hunts for a leak after
    // every run whose mallocs and frees differ, which held it to ~140 inputs a second.
    notch::stdoutQueue().sync([] {});
    return 0;
}
