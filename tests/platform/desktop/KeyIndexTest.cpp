#include "platform/desktop/Desktop.h"
#include "platform/desktop/DesktopModel.h"

#include <gtest/gtest.h>

namespace platform::desktop {
namespace {

WindowRecord windowNumbered(int number, std::string title = {}) {
    WindowRecord window;
    window.number = number;
    window.title = std::move(title);
    return window;
}

TEST(KeyIndex, FindsAppendedRecordsAndTheFirstOfTwoWithOneKey) {
    DesktopModel model;
    EXPECT_EQ(model.window(1), nullptr);
    for (int n = 1; n <= 1000; ++n) {
        model.windows.push_back(windowNumbered(n));
        ASSERT_NE(model.window(n), nullptr) << n; // looked up between appends, as the loader does
    }
    model.windows.push_back(windowNumbered(7, "second"));
    EXPECT_EQ(model.window(7), &model.windows[6]);
    EXPECT_EQ(model.window(1001), nullptr);
    EXPECT_EQ(model.window(0), nullptr);
}

TEST(KeyIndex, SeesRecordsChangedOtherThanByAppending) {
    DesktopModel model;
    for (int n = 1; n <= 3; ++n) model.windows.push_back(windowNumbered(n));
    ASSERT_NE(model.window(3), nullptr);

    model.windows[2].number = 30; // a key changed in place: the old one must not be found
    EXPECT_EQ(model.window(3), nullptr);
    EXPECT_EQ(model.window(30), &model.windows[2]);

    model.windows.erase(model.windows.begin()); // shrunk
    EXPECT_EQ(model.window(1), nullptr);
    EXPECT_EQ(model.window(2), &model.windows[0]);

    model.windows.erase(model.windows.begin()); // same size again after an append: told through forget
    model.windows.push_back(windowNumbered(40));
    model.forgetIndexes();
    EXPECT_EQ(model.window(2), nullptr);
    EXPECT_EQ(model.window(40), &model.windows[1]);

    DesktopModel copy = model; // a copy looks in its own records
    EXPECT_EQ(copy.window(40), &copy.windows[1]);
}

// Changes made through the desktop, whatever they do to the vectors, are seen by
// the next look-up.
TEST(KeyIndex, ChangesThroughTheDesktopAreSeen) {
    DesktopModel model;
    for (int pid = 100; pid < 110; ++pid) {
        AppRecord app;
        app.pid = pid;
        model.apps.push_back(app);
        ProcessRecord process;
        process.pid = pid + 1000;
        process.parent = pid;
        model.processes.push_back(process);
    }
    Desktop desktop(std::move(model));
    ASSERT_TRUE(desktop.workspace().application(105));
    ASSERT_EQ(desktop.workspace().parentPid(1105), 105);
    desktop.change([](DesktopModel& m) {
        m.apps.erase(m.apps.begin() + 5);
        AppRecord app;
        app.pid = 200;
        m.apps.push_back(app);
        m.processes[5].pid = 2105;
    });
    EXPECT_FALSE(desktop.workspace().application(105));
    EXPECT_TRUE(desktop.workspace().application(200));
    EXPECT_FALSE(desktop.workspace().parentPid(1105));
    EXPECT_EQ(desktop.workspace().parentPid(2105), 105);
}

} // namespace
} // namespace platform::desktop
