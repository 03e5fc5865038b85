/*
 * Checks the error object that a Failure turns into and the generation counter that cancels
 * waiting work. The output of json() is compared as written text, so the order of its keys is
 * pinned along with their values. A caller takes a generation from current(), cancel() moves the
 * counter on, and check() and wait() then throw a Failure to whoever still holds the earlier one.
 */
#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Failure.h"
#include "platform/core/Semaphore.h"

#include <gtest/gtest.h>

#include <thread>

using namespace hands;
using platform::Json;

TEST(Failure, ErrorObjectMergesDetailWithoutOverriding) {
    Failure plain("target_not_found", "No such element; nothing was done");
    EXPECT_EQ(*platform::writeJson(plain.json()), R"({"code":"target_not_found","message":"No such element; nothing was done"})");

    // The detail may add keys but not replace one: its "code" is dropped, while "look" and
    // "candidates" follow the message in their own order.
    Failure detailed("ambiguous", "Several match", std::nullopt,
                     Json{{"code", "other"}, {"look", "s1"}, {"candidates", Json::array({1, 2})}});
    EXPECT_EQ(*platform::writeJson(detailed.json()),
              R"({"code":"ambiguous","message":"Several match","look":"s1","candidates":[1,2]})");

    Failure permission("permission_required", "Accessibility access is required", "accessibility", Json{{"permission", "x"}});
    EXPECT_EQ(permission.json()["permission"], "accessibility");
}

TEST(Cancellation, CheckFailsOnlyForOlderGenerations) {
    Cancellation cancellation;
    auto generation = cancellation.current();
    EXPECT_NO_THROW(cancellation.check(generation));
    cancellation.cancel();
    cancellation.cancel();
    EXPECT_EQ(cancellation.current(), generation + 2);
    try {
        cancellation.check(generation);
        FAIL() << "expected a cancellation";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, "cancelled");
        EXPECT_EQ(failure.message, "Computer action cancelled");
    }
}

TEST(Cancellation, WaitReturnsOnSignalAndFailsOnCancel) {
    Cancellation cancellation;
    platform::Semaphore answer;
    // The signal may come before or after the wait begins; the semaphore keeps its count, so both
    // orders pass.
    std::thread signaller([&] { answer.signal(); });
    EXPECT_NO_THROW(wait(answer, cancellation, cancellation.current()));
    signaller.join();

    // Read before the thread starts: taken after the cancel, it would be the new generation, which
    // that cancel does not end.
    auto generation = cancellation.current();
    std::thread canceller([&] { cancellation.cancel(); });
    EXPECT_THROW(wait(answer, cancellation, generation), Failure);
    canceller.join();

    // A cancellation in the same slice wins over the answer.
    answer.signal();
    EXPECT_THROW(wait(answer, cancellation, generation), Failure);
}
