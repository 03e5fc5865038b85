// The checks a removal run has made ahead on threads against the same checks made
// one by one on the run's own thread, over a generated list of sources and
// copies: the verdicts agree file by file, and each answer made ahead comes with
// its watch.
#include "hands-executor/files/CheckAhead.h"
#include "hands-executor/protocol/Cancellation.h"

#include "tests/support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace hands;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

struct Generated {
    std::vector<HandsCheckAhead::File> files;
    std::vector<HandsCheck> expected;
};

// Sources in `from`, copies in `to`: alike, a byte apart, cut short, missing, or
// with a source that changed after its status was taken; now and then a large one.
Generated generate(const TempDir& from, const TempDir& to, int count) {
    Generated made;
    for (int i = 0; i < count; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        std::string bytes(i % 30 == 5 ? 2 << 20 : 0, 'L');
        bytes += name;
        std::string source = from / name;
        std::string copy = to / name;
        writeFile(source, bytes);
        HandsCheck expected = HandsCheck::same();
        switch (i % 6) {
        case 1: {
            std::string apart = bytes;
            apart.back() = '?';
            writeFile(copy, apart);
            expected = HandsCheck::differs();
            break;
        }
        case 2:
            writeFile(copy, bytes.substr(0, bytes.size() / 2));
            expected = HandsCheck::differs();
            break;
        case 3: expected = HandsCheck::unreadable(true); break;
        default: writeFile(copy, bytes);
        }
        auto before = platform::statusOf(source).value();
        if (i % 6 == 4) {
            std::ofstream(source, std::ios::app) << " and more";
            expected = HandsCheck::changed();
        }
        made.files.push_back({source, before, copy, HandsHiddenLoss::notKept, false});
        made.expected.push_back(expected);
    }
    return made;
}

std::vector<HandsCheckAhead::Answer> takeAll(const std::vector<HandsCheckAhead::File>& files, HandsGeneration generation,
                                             std::size_t threads) {
    HandsCheckAhead ahead(files, generation, threads);
    std::vector<HandsCheckAhead::Answer> answers;
    for (std::size_t index = 0; index < files.size(); ++index) answers.push_back(ahead.take(index));
    return answers;
}

TEST(HandsCheckAhead, ThreadsGiveTheVerdictsOfTheRunsOwnChecks) {
    TempDir from, to;
    Generated made = generate(from, to, 300);
    Cancellation cancellation;
    HandsGeneration generation{cancellation, cancellation.current()};
    auto inTurn = takeAll(made.files, generation, 0);
    auto ahead = takeAll(made.files, generation, 3);
    for (std::size_t index = 0; index < made.files.size(); ++index) {
        SCOPED_TRACE(made.files[index].source);
        EXPECT_EQ(inTurn[index].verdict, made.expected[index]);
        EXPECT_EQ(ahead[index].verdict, made.expected[index]);
        EXPECT_TRUE(ahead[index].watch);
        EXPECT_FALSE(ahead[index].watch && ahead[index].watch->fired());
    }
}

TEST(HandsCheckAhead, ForAStoppedRunTheThreadsReadNothing) {
    TempDir from, to;
    Generated made = generate(from, to, 100);
    Cancellation cancellation;
    HandsGeneration generation{cancellation, cancellation.current()};
    cancellation.cancel();
    for (const auto& answer : takeAll(made.files, generation, 3)) {
        EXPECT_EQ(answer.verdict.kind, HandsCheck::Kind::stopped);
        EXPECT_FALSE(answer.watch);
        EXPECT_FALSE(answer.reading.descriptor.isOpen());
    }
}

TEST(HandsCheckAhead, GoingAwayBeforeEveryAnswerIsTakenEndsItsThreads) {
    TempDir from, to;
    Generated made = generate(from, to, 200);
    Cancellation cancellation;
    HandsGeneration generation{cancellation, cancellation.current()};
    HandsCheckAhead ahead(made.files, generation, 3);
    EXPECT_EQ(ahead.take(0).verdict, made.expected[0]);
}

} // namespace
