#include "notch-surface/wire/ReadAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace notch {
namespace {

struct Case {
    const char* name;
    std::size_t pendingItems;
    std::size_t pendingBytes;
    std::size_t next;
    bool waits;
};

// A reader asking to hand over one more line of `next` bytes, with a limit of
// 4 lines or 100 bytes: it waits only when the limit would be passed, and never
// when nothing is pending, however long the line.
TEST(ReadAhead, WaitsOnlyWhenTheNextLineWouldPassTheLimit) {
    const Case cases[] = {
        {"room for both", 2, 50, 50, false}, {"fourth line", 3, 10, 10, false},     {"fifth line", 4, 10, 1, true},
        {"bytes over", 1, 60, 41, true},     {"oversized alone", 0, 0, 500, false}, {"empty lines count", 4, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadAhead readAhead(4, 100);
        for (std::size_t i = 0; i < c.pendingItems; ++i) readAhead.admit(i == 0 ? c.pendingBytes : 0, false);
        std::atomic<bool> admitted = false;
        std::thread reader([&] {
            readAhead.admit(c.next, true);
            admitted = true;
        });
        if (c.waits) {
            // Still waiting: the loop has handled nothing yet.
            for (int spin = 0; spin < 1000; ++spin) std::this_thread::yield();
            EXPECT_FALSE(admitted);
            readAhead.release(c.pendingBytes);
        }
        reader.join();
        EXPECT_TRUE(admitted);
    }
}

} // namespace
} // namespace notch
