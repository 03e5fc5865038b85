#include "platform/desktop/DescriptionLoader.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/DesktopModel.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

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

// `windows` windows, ten to an application, every one of them named in the
// window order.
std::string describedWindows(int windows) {
    std::string apps, order;
    for (int number = 1; number <= windows; ++number) {
        if (number % 10 == 1) {
            if (number > 1) apps += "]},";
            apps += R"({"pid":)" + std::to_string(5'000'000 + number) + R"(,"windows":[)";
        } else {
            apps += ',';
        }
        apps += R"({"number":)" + std::to_string(number) + R"(,"bounds":{"x":0,"y":0,"width":10,"height":10}})";
        if (number > 1) order += ',';
        order += std::to_string(windows + 1 - number);
    }
    return R"({"apps":[)" + apps + R"(]}],"windowOrder":[)" + order + "]}";
}

std::size_t recordsReadLoading(int windows) {
    auto loaded = loadDescriptionText(describedWindows(windows), "windows.json", ".");
    if (auto* error = std::get_if<DescriptionError>(&loaded)) {
        ADD_FAILURE() << error->message();
        return 0;
    }
    const DesktopModel& model = std::get<DesktopModel>(loaded);
    EXPECT_EQ(model.windows.size(), static_cast<std::size_t>(windows));
    return model.lookupRecordsRead();
}

// Loading checks every application's pid and every window the order names: each
// check reads a record or two, never a walk of all the records before it.
TEST(KeyIndex, ALoadsLookUpsReadRecordsInProportionToTheWindows) {
    const std::size_t some = recordsReadLoading(2'000), tenTimesMore = recordsReadLoading(20'000);
    EXPECT_GT(some, 0u);
    EXPECT_LE(some, 8u * 2'000) << "records read per window";
    EXPECT_LE(tenTimesMore, 12 * some) << "ten times the windows, " << tenTimesMore << " records read against " << some;
}

} // namespace
} // namespace platform::desktop
