#pragma once

namespace platform {

// Whether the caller runs on the main thread: the process's first thread, the one
// that runs the application's event loop.
bool isMainThread();

} // namespace platform
