/*
 * Checks the serial queue's ordering, waiting and shutdown, and the semaphore's counting. Tasks
 * run on the queue's own thread, so the tests wait for them, through sync or the queue's
 * destructor, before looking at what they wrote.
 */
#include "platform/core/Semaphore.h"
#include "platform/core/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace platform;

TEST(SerialQueue, RunsTasksOneAtATimeInOrder) {
    SerialQueue queue("test");
    std::vector<int> order;
    std::atomic<int> running{0};
    bool overlapped = false;
    for (int i = 0; i < 100; ++i) {
        // The index is copied because the task may run after its loop turn has ended; the other
        // locals outlive the sync below.
        queue.async([&, i] {
            if (running.fetch_add(1) != 0) overlapped = true;
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    queue.sync([] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(SerialQueue, SyncReturnsValueAndRunsInlineOnItsOwnThread) {
    SerialQueue queue("test");
    // The inner call comes from the queue's own thread, where queueing and waiting would deadlock,
    // so it runs at once: 7 * 6 = 42.
    int value = queue.sync([&] { return queue.sync([] { return 7; }) * 6; });
    EXPECT_EQ(value, 42);
}

TEST(SerialQueue, DestructionRunsWhatWasQueued) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue("test");
        for (int i = 0; i < 10; ++i) queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 10);
}

TEST(Semaphore, TimedWaitFailsWithoutSignalAndTakesOneWithIt) {
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.waitFor(0.01));
    std::thread signaller([&] { semaphore.signal(); });
    // The signal is counted, so this succeeds whether the other thread signals before or after the
    // wait begins.
    EXPECT_TRUE(semaphore.waitFor(5));
    signaller.join();
    EXPECT_FALSE(semaphore.waitFor(0));
}

TEST(Semaphore, CountsSignals) {
    Semaphore semaphore(2);
    EXPECT_TRUE(semaphore.waitFor(0));
    EXPECT_TRUE(semaphore.waitFor(0));
    EXPECT_FALSE(semaphore.waitFor(0));
}
