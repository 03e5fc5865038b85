#include "hands-executor/ax/Observe.h"

#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/protocol/Failure.h"
#include "hands-executor/ax/ScreenshotCapture.h"
#include "platform/core/Base64.h"
#include "hands-executor/ax/WindowGuards.h"
#include "platform/ui/WindowServer.h"
#include "tests/hands-executor/ax/GuardFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <unistd.h>

#include <jpeglib.h>

namespace {

using namespace hands;
using platform::Json;
using vesk::test::GuardFixture;

// A frontmost application (pid 40) whose focused window holds `children`.
Json windowWith(const Json& children) {
    Json d = vesk::test::guardDesktop();
    d["apps"][3]["windows"][0]["element"]["children"] = children;
    return d;
}

Json buttons(int count, double latency) {
    Json children = Json::array();
    for (int i = 0; i < count; ++i) {
        std::string name = "b";
        name += std::to_string(i);
        children.push_back({{"id", name},
                            {"role", "AXButton"},
                            {"title", name},
                            {"latency", latency},
                            {"frame", {{"x", i % 40 * 10}, {"y", 540 + i / 40 * 10}, {"width", 8}, {"height", 8}}}});
    }
    return children;
}

struct Rgb {
    int width = 0;
    std::vector<unsigned char> bytes;
    int at(int x, int y, int channel) const { return bytes[static_cast<std::size_t>((y * width + x) * 3 + channel)]; }
};

Rgb decodedJpeg(const std::string& jpeg) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Rgb out{static_cast<int>(info.output_width), std::vector<unsigned char>(info.output_width * info.output_height * 3)};
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.bytes.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

std::string failureCode(const std::function<void()>& run) {
    try {
        run();
    } catch (const Failure& failure) {
        return failure.code + ": " + failure.message;
    }
    return "none";
}

TEST(Observe, KeepsTheObservationOnlyWhenItSucceeds) {
    GuardFixture fixture(vesk::test::guardDesktop());
    KeptObservation kept;
    Json result = observe(Json::object(), fixture.cancellation.current(), *fixture.guard, kept);
    ASSERT_EQ(kept.observationId, result["observationId"].get<std::string>());
    EXPECT_EQ(kept.observedPid, 40);
    EXPECT_EQ(kept.observedWindow, fixture.element(40, "editor-window"));
    ASSERT_TRUE(kept.observedWindowBounds);
    EXPECT_EQ(kept.observedWindowBounds->y, 500);
    // The untitled window has nothing to report; its text area does.
    EXPECT_EQ(result["elements"].size(), 1u);
    ASSERT_EQ(kept.targets.size(), 1u);
    const Target& text = kept.targets.at(*kept.observationId + ":0");
    EXPECT_EQ(text.element, fixture.element(40, "editor-text"));
    EXPECT_EQ(text.role, "AXTextArea");
    EXPECT_EQ(text.value, AXScalar::string("notes"));

    // A cancelled observation forgets the previous one and keeps nothing new.
    fixture.cancellation.cancel();
    EXPECT_EQ(failureCode([&] { observe(Json::object(), 0, *fixture.guard, kept); }), "cancelled: Computer action cancelled");
    EXPECT_FALSE(kept.observationId);
    EXPECT_FALSE(kept.observedPid);
    EXPECT_TRUE(kept.targets.empty());
}

TEST(Observe, TheWalkStopsWhenTheBudgetIsSpent) {
    GuardFixture fixture(windowWith(buttons(100, 0.01)));
    KeptObservation kept;
    double start = fixture.clock.uptime();
    Json result = observe(Json{{"timeBudgetMs", 50}}, fixture.cancellation.current(), *fixture.guard, kept);
    EXPECT_TRUE(result["truncated"]);
    EXPECT_GT(result["elements"].size(), 0u);
    EXPECT_LT(result["elements"].size(), 20u);
    EXPECT_LT(fixture.clock.uptime() - start, 0.2) << "the budget overshoots by at most one element's reads";

    Json whole = observe(Json{{"timeBudgetMs", 60000}}, fixture.cancellation.current(), *fixture.guard, kept);
    EXPECT_FALSE(whole["truncated"]);
    EXPECT_EQ(whole["elements"].size(), 100u);
}

TEST(Observe, AHungElementCostsTheBudgetNotTheDefaultTimeOut) {
    Json children = buttons(3, 0);
    children[0]["silent"] = true;
    GuardFixture fixture(windowWith(children));
    KeptObservation kept;
    double start = fixture.clock.uptime();
    Json result = observe(Json{{"timeBudgetMs", 100}}, fixture.cancellation.current(), *fixture.guard, kept);
    EXPECT_LT(fixture.clock.uptime() - start, 2.0);
    EXPECT_TRUE(result["truncated"]);
}

// A cancel that arrives while an answer is awaited is honoured within a second of
// virtual time, whatever the budget: the wait is cut into slices that look for it.
TEST(Observe, ACancelIsHonouredWhileAReadHangsWhateverTheBudget) {
    struct Case {
        const char* name;
        std::function<void(Json&)> hang;
    };
    const std::vector<Case> cases = {
        {"application", [](Json& d) { d["apps"][3]["silent"] = true; }},
        {"window", [](Json& d) { d["apps"][3]["windows"][0]["element"]["silent"] = true; }},
        {"text area", [](Json& d) { d["apps"][3]["windows"][0]["element"]["children"][0]["silent"] = true; }},
    };
    for (double budgetMs : {60000.0, 1e9})
        for (const auto& c : cases) {
            Json description = vesk::test::guardDesktop();
            c.hang(description);
            GuardFixture fixture(description);
            std::int64_t generation = fixture.cancellation.current();
            double cancelAt = fixture.clock.uptime() + 3;
            fixture.onWait = [&] {
                if (fixture.clock.uptime() >= cancelAt && fixture.cancellation.current() == generation)
                    fixture.cancellation.cancel();
            };
            KeptObservation kept;
            EXPECT_EQ(failureCode([&] {
                          observe(Json{{"timeBudgetMs", budgetMs}}, generation, *fixture.guard, kept);
                      }),
                      "cancelled: Computer action cancelled")
                << c.name;
            EXPECT_LE(fixture.clock.uptime() - cancelAt, 1.0) << c.name << " " << budgetMs;
            EXPECT_FALSE(kept.observationId);
        }
}

// Without a cancel the slices add up to the budget: each of the two reads of a hung
// application waits the whole budget, as one long time-out would.
TEST(Observe, SlicedReadsStillWaitTheWholeBudget) {
    Json description = vesk::test::guardDesktop();
    description["apps"][3]["silent"] = true;
    GuardFixture fixture(description);
    int waits = 0;
    fixture.onWait = [&] { ++waits; };
    KeptObservation kept;
    double start = fixture.clock.uptime();
    Json result = observe(Json{{"timeBudgetMs", 1000}}, fixture.cancellation.current(), *fixture.guard, kept);
    EXPECT_EQ(result["accessibility"], "no_focused_window");
    EXPECT_NEAR(fixture.clock.uptime() - start, 2.0, 1e-6);
    EXPECT_EQ(waits, 10) << "five slices of 0.2 s for each read";
}

std::uint64_t messagesTo(const GuardFixture& fixture, std::int32_t pid) {
    return fixture.desktop->read([&](const platform::desktop::DesktopModel& model) { return model.app(pid)->messagesReceived; });
}

// An application slower than a slice is read whole within a budget that holds all its
// answers: each read is one message, sent once and answered after the application's
// latency, so the same walk sends as many messages as it does at no latency at all.
TEST(Observe, ASlowApplicationIsReadWholeWithOneMessageAReadInEachCase) {
    std::uint64_t atOnce = 0;
    for (double latency : {0.0, 0.3, 0.05, 1.5}) {
        Json description = windowWith(buttons(3, latency));
        description["apps"][3]["latency"] = latency;
        GuardFixture fixture(description);
        KeptObservation kept;
        double start = fixture.clock.uptime();
        Json result = observe(Json{{"timeBudgetMs", 120000}}, fixture.cancellation.current(), *fixture.guard, kept);
        EXPECT_EQ(result["accessibility"], "available") << latency;
        EXPECT_FALSE(result["truncated"]) << latency;
        EXPECT_EQ(result["elements"].size(), 3u) << latency;
        std::uint64_t messages = messagesTo(fixture, 40);
        if (latency == 0) atOnce = messages;
        EXPECT_EQ(messages, atOnce) << latency << ": a read sent again shows as a message more";
        EXPECT_NEAR(fixture.clock.uptime() - start, latency * static_cast<double>(messages), 1e-6) << latency;
    }
    EXPECT_GT(atOnce, 20u);
}

// A cancel while an answer is awaited ends the wait at the next slice, however long the
// answer would take, and no message goes after it; each one before it was sent once.
TEST(Observe, ACancelWhileASlowAnswerIsAwaitedEndsTheWaitAtTheNextSlice) {
    struct Case {
        double latency, cancelAfter;
    };
    for (auto [latency, cancelAfter] :
         std::vector<Case>{{0.3, 0.05}, {0.3, 0.2}, {5, 0.05}, {5, 1.1}, {50, 0.2}, {50, 31.7}, {0.15, 0.5}, {0.01, 0.123}}) {
        Json description = vesk::test::guardDesktop();
        description["apps"][3]["latency"] = latency;
        GuardFixture fixture(description);
        std::int64_t generation = fixture.cancellation.current();
        double cancelAt = fixture.clock.uptime() + cancelAfter;
        fixture.onWait = [&] {
            if (fixture.clock.uptime() >= cancelAt && fixture.cancellation.current() == generation) fixture.cancellation.cancel();
        };
        KeptObservation kept;
        EXPECT_EQ(failureCode([&] {
                      observe(Json{{"timeBudgetMs", 60000}}, generation, *fixture.guard, kept);
                  }),
                  "cancelled: Computer action cancelled")
            << latency << " " << cancelAfter;
        EXPECT_LE(fixture.clock.uptime() - cancelAt, hands::readSlice + 1e-9) << latency << " " << cancelAfter;
        EXPECT_EQ(messagesTo(fixture, 40), static_cast<std::uint64_t>(std::floor(cancelAfter / latency)) + 1)
            << latency << " " << cancelAfter;
    }
}

TEST(Observe, ScreenshotSizesKeepTheLongerSideWithinTheCap) {
    struct Row {
        double width, height;
        std::int64_t cap;
        int expectedWidth, expectedHeight;
    };
    const std::vector<Row> rows = {
        {1512, 982, 1280, 1280, 831}, {1512, 982, 4000, 1512, 982}, {982, 1512, 1280, 831, 1280},
        {1920, 1080, 1, 1, 1},        {5, 1.25, 2, 2, 1},           {100, 0.4, 50, 50, 1},
    };
    for (const auto& row : rows) {
        auto size = screenshotSize(row.width, row.height, row.cap);
        EXPECT_EQ(size.width, row.expectedWidth) << row.width << "x" << row.height << " cap " << row.cap;
        EXPECT_EQ(size.height, row.expectedHeight) << row.width << "x" << row.height << " cap " << row.cap;
    }
}

TEST(Observe, TheScreenshotLeavesOutThisExecutorsWindows) {
    Json d = vesk::test::guardDesktop();
    d["screens"] = Json::parse(R"([{"id": 1, "frame": {"x": 0, "y": 0, "width": 200, "height": 100}}])");
    d["permissions"]["screenRecording"] = true;
    d["apps"] = Json::parse(R"([{"pid": 50, "name": "Other", "windows": [
        {"number": 2, "color": "#00ff00", "bounds": {"x": 0, "y": 0, "width": 100, "height": 100}}]}])");
    d["windowOrder"] = {2};
    GuardFixture fixture(d);
    fixture.guard->identity.ownPid = ::getpid();
    // An overlay of this process over the whole display, opened as its windows are.
    platform::WindowServer windows(*fixture.desktop);
    platform::WindowInfo overlay;
    overlay.ownerPid = ::getpid();
    overlay.frame = {0, 0, 200, 100};
    overlay.level = 25;
    overlay.color = "#ff0000";
    int number = windows.registerWindow(overlay);
    windows.orderFront(number);
    auto everything = fixture.desktop->capture().captureDisplay(1, 200, 100, {}, false);
    ASSERT_TRUE(everything);
    auto red = [](std::uint32_t pixel) { return (pixel >> 16 & 0xFF) > 200 && (pixel >> 8 & 0xFF) < 50; };
    ASSERT_TRUE(red(everything->pixel(150, 50))) << "the overlay is on the display";

    Json shot = capture(*fixture.guard, 1, 200, fixture.cancellation.current());
    EXPECT_EQ(shot["width"], 200);
    EXPECT_EQ(shot["height"], 100);
    auto jpeg = platform::base64Decode(shot["data"].get<std::string>());
    ASSERT_TRUE(jpeg);
    auto image = decodedJpeg(*jpeg);
    // Behind the overlay: the other window on the left, the bare desktop on the right.
    EXPECT_LT(image.at(50, 50, 0), 100);
    EXPECT_GT(image.at(50, 50, 1), 200);
    EXPECT_LT(image.at(150, 50, 0) - image.at(150, 50, 2), 40);

    // Nor is the overlay anything under a point for the guards.
    EXPECT_FALSE(hitAtPoint(*fixture.guard, {150, 50}));
}

} // namespace
