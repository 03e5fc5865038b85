#include "tests/hands-executor/scripts/QuestionFakes.h"

#include <chrono>
#include <thread>

namespace scripts = hands::HandsScripts;

void QuestionsTest::SetUp() {
    savedLimits = scripts::limits();
    savedRead = scripts::permissionRead();
    savedStatus = scripts::dataStatus();
    savedRequest = scripts::dataRequest();
    savedLauncher = scripts::launcher();
    scripts::limits() = {2, 0.4, 1};
}

void QuestionsTest::TearDown() {
    for (auto& release : releases) release();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto empty = [] {
        auto& t = scripts::questionTables();
        std::lock_guard lock(t.lock);
        return t.questions.empty() && t.deciding.empty() && t.dataQuestions.empty() && t.dataDeciding.empty();
    };
    while (!empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(empty()) << "a question or decision outlived the test";
    scripts::limits() = savedLimits;
    scripts::permissionRead() = savedRead;
    scripts::dataStatus() = savedStatus;
    scripts::dataRequest() = savedRequest;
    scripts::launcher() = savedLauncher;
}
