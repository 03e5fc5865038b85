#pragma once

#include "platform/fs/FileDescriptor.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace hands {

// Closes descriptors on a thread of its own. The last close of a file whose name
// is already gone frees its blocks, and on a volume that discards freed blocks
// that waits for the device: a removal run hands over the descriptor its check
// kept open and goes on with the next item meanwhile. Going away waits for every
// close handed over.
class HandsDeferredClose {
public:
    HandsDeferredClose() = default;
    ~HandsDeferredClose();
    HandsDeferredClose(const HandsDeferredClose&) = delete;
    HandsDeferredClose& operator=(const HandsDeferredClose&) = delete;

    void close(platform::FileDescriptor descriptor);

private:
    void run();

    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<platform::FileDescriptor> waiting_;
    bool ending_ = false;
    std::thread thread_;
};

} // namespace hands
