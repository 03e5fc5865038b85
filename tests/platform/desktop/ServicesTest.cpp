/*
 * Builds simulated desktops from JSON descriptions and checks what their services answer: window
 * lists, screen capture, accessibility, input, workspace, privacy and media. A test loads a
 * description into a model, wraps it in a Desktop driven by a manual clock, and takes service
 * handles from it. The handles work on the one model behind the desktop, so a change made through
 * one, such as a posted mouse event, shows in another, such as the window server's pointer. Some
 * tests also write the model out, to JSON or to a state file, and load it again to check that the
 * written form is still accepted.
 */
#include "tests/platform/desktop/DesktopFixture.h"

#include "platform/desktop/DescriptionLoader.h"
#include "platform/desktop/DescriptionWriter.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

using namespace platform::desktop;

// Windows are listed front to back, and their overlaps matter to the tests. Window 1 covers x 0 to
// 100 and window 3 covers x 50 to 200, so 50 to 100 is shared and belongs to window 1. Window 2
// lies over 150 to 200 but has alpha 0. Changing a bound or colour here changes the expected
// points and pixels in several tests.
const char* const kTwoWindows = R"({
  "screens": [{"id": 4, "frame": {"x": 0, "y": 0, "width": 200, "height": 100}, "scale": 2}],
  "permissions": {"screenRecording": true},
  "pointer": {"x": 5, "y": 5},
  "apps": [
    {"pid": 10, "name": "Front", "frontmost": true, "windows": [
      {"number": 1, "bounds": {"x": 0, "y": 0, "width": 100, "height": 100}, "color": "#ff0000"},
      {"number": 2, "bounds": {"x": 150, "y": 0, "width": 50, "height": 100}, "alpha": 0}]},
    {"pid": 11, "name": "Back", "windows": [
      {"number": 3, "bounds": {"x": 50, "y": 0, "width": 150, "height": 100}, "color": "#0000ff"}]}
  ]
})";

// Packs a colour with full alpha in the top byte, then red, green and blue: opaque(0, 255, 0)
// gives 0xFF00FF00. The channels are not masked, so each must be at most 255.
std::uint32_t opaque(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

TEST(WindowServer, ListsFrontToBackAndHitsTheTopVisibleWindow) {
    // The clock is handed to the desktop and declared before it, so that it is destroyed after it.
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(kTwoWindows, clock);
    auto server = desktop->windowServer();
    auto list = server.windowList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].number, 1);
    EXPECT_EQ(list[2].ownerName, "Back");
    // x 75 lies in both window 1 and window 3, and the one nearer the front answers.
    EXPECT_EQ(server.windowNumberAt({75, 50}), 1);
    EXPECT_EQ(server.windowNumberAt({175, 50}), 3); // the transparent window lets the point through
    EXPECT_EQ(server.windowNumberAt({100, 50}), 3); // right edge of window 1 is outside it
    EXPECT_FALSE(server.windowNumberAt({300, 50}));
    EXPECT_EQ(server.displays().at(0).id, 4u);
    // A 200 by 100 display holds x 0 to 199 and y 0 to 99 in whole points; x 200 is already
    // outside.
    EXPECT_EQ(server.displayAt({199, 99})->id, 4u);
    EXPECT_FALSE(server.displayAt({200, 50}));
    // y runs down: the top row is inside and the row below the bottom edge outside,
    // as the window system's y-up test keeps a rectangle's top edge and not its bottom.
    EXPECT_EQ(server.displayAt({10, 0})->id, 4u);
    EXPECT_FALSE(server.displayAt({10, 100}));
    EXPECT_EQ(server.windowNumberAt({75, 0}), 1);
    EXPECT_FALSE(server.windowNumberAt({75, 100}));
}

TEST(ScreenCapture, RendersTheWindowModelAndLeavesOutExcludedProcesses) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(kTwoWindows, clock);
    auto capture = desktop->capture();
    // The display's 200 by 100 points are drawn into 100 by 50 pixels, two points to a pixel.
    // Pixel (20, 25) is therefore point (40, 50) in window 1, and (80, 25) is point (160, 50),
    // where window 3 shows through the transparent window 2.
    auto image = capture.captureDisplay(4, 100, 50, {}, false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 100);
    EXPECT_EQ(image->pixel(20, 25), opaque(255, 0, 0));
    EXPECT_EQ(image->pixel(80, 25), opaque(0, 0, 255));

    // Leaving out process 10 removes window 1. Pixel (10, 25) is point (20, 50), left of window
    // 3's edge at 50, so nothing red may remain there.
    auto without = capture.captureDisplay(4, 100, 50, {10}, false);
    EXPECT_EQ(without->pixel(80, 25), opaque(0, 0, 255));
    EXPECT_NE(without->pixel(10, 25), opaque(255, 0, 0));

    // At 200 by 100 a pixel is one point, so the pointer at (5, 5) is drawn from about that pixel.
    auto pointed = capture.captureDisplay(4, 200, 100, {}, true);
    EXPECT_EQ(pointed->pixel(6, 12), opaque(0, 0, 0)); // inside the drawn pointer

    // An unknown display id gives an empty result, not a blank image.
    EXPECT_FALSE(capture.captureDisplay(99, 10, 10, {}, false));
    // The second argument is the scale: 150 by 100 points become 300 by 200 pixels.
    auto window = capture.captureWindow(3, 2);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, 300);
    EXPECT_EQ(window->height, 200);
    auto png = ScreenCapture::encodePng(*window);
    ASSERT_TRUE(png);
    // The letters start at index 1 because the PNG signature opens with a non-ASCII byte.
    EXPECT_EQ(png->substr(1, 3), "PNG");
}

// Waits for one answer of the capture service, which comes on a thread of its own.
template <class Answer>
Answer awaited(const std::function<void(std::function<void(Answer)>)>& ask) {
    // The callback refers to this local promise, so the function has to stay until an answer is
    // in, and get() blocks until then. The promise takes one answer; a second set_value would
    // throw.
    std::promise<Answer> promise;
    auto future = promise.get_future();
    ask([&promise](Answer answer) { promise.set_value(std::move(answer)); });
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns an Answer.
    EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return future.get();
}

TEST(ScreenCapture, AnswersOnAThreadOfItsOwnWithTheDescribedFaults) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(kTwoWindows, clock);
    auto capture = desktop->capture();
    auto asker = std::this_thread::get_id();
    // The answer type is spelled out because it can't be deduced from a lambda passed as a
    // std::function.
    auto content = awaited<ContentAnswer>([&](auto to) {
        // Captured by copy, as the answer may arrive after the enclosing lambda has returned and
        // its parameter is gone.
        capture.requestShareableContent([to, asker](ContentAnswer answer) {
            EXPECT_NE(std::this_thread::get_id(), asker);
            to(std::move(answer));
        });
    });
    ASSERT_TRUE(content.content);
    EXPECT_EQ(content.content->displays, std::vector<std::uint32_t>{4});
    EXPECT_EQ(content.content->applications, (std::vector<std::int32_t>{10, 11}));
    // Ten points go to a pixel here, so pixel (5, 5) is point (50, 50), the first column of window
    // 3. Window 1 covers that point too, and the blue shows that process 10 was left out.
    auto image = awaited<ImageAnswer>([&](auto to) { capture.requestImage(4, 20, 10, {10}, false, to); });
    ASSERT_TRUE(image.image);
    EXPECT_EQ(image.image->pixel(5, 5), opaque(0, 0, 255));

    // One set of capture faults and the outcome it must give. An error and a missing image are
    // separate outcomes: with noImage the answer carries neither image nor error.
    struct Row {
        const char* faults;
        bool contentFails, imageFails, noImage;
    };
    // Each fault touches its own request only: a content error leaves images working, and an image
    // error leaves the content working.
    const std::vector<Row> rows = {
        {R"({"contentError": "busy"})", true, false, false},
        {R"({"imageError": "stopped"})", false, true, false},
        {R"({"noImage": true, "delayMs": 20})", false, false, true},
    };
    for (const auto& row : rows) {
        platform::Json description = platform::Json::parse(kTwoWindows);
        description["capture"] = platform::Json::parse(row.faults);
        auto faulty = vesk::test::desktopFrom(description.dump(), clock);
        auto service = faulty->capture();
        auto c = awaited<ContentAnswer>([&](auto to) { service.requestShareableContent(to); });
        EXPECT_EQ(c.error.has_value(), row.contentFails) << row.faults;
        EXPECT_EQ(c.content.has_value(), !row.contentFails) << row.faults;
        auto i = awaited<ImageAnswer>([&](auto to) { service.requestImage(4, 20, 10, {}, false, to); });
        EXPECT_EQ(i.error.has_value(), row.imageFails) << row.faults;
        EXPECT_EQ(i.image.has_value(), !row.imageFails && !row.noImage) << row.faults;
        // The faults are written back and load again as they were.
        platform::Json written = describeModel(faulty->snapshot());
        // The written form is compared with itself after another load, not with the row's text, so
        // the check doesn't depend on how the row spelled its faults.
        EXPECT_EQ(describeModel(vesk::test::desktopFrom(written.dump(), clock)->snapshot())["capture"], written["capture"]);
    }
}

TEST(Accessibility, TheSystemWideFocusedApplicationFollowsTheDescription) {
    struct Row {
        const char* focused; // the "focusedApplication" value, or none to leave it out
        std::optional<std::int32_t> pid;
    };
    // Without the key the frontmost application, 10, has the focus. 11 picks the one at the back,
    // an explicit null means none, and 12 names no described process, so no element comes back.
    const std::vector<Row> rows = {{nullptr, 10}, {"11", 11}, {"null", std::nullopt}, {"12", std::nullopt}};
    for (const auto& row : rows) {
        platform::Json description = platform::Json::parse(kTwoWindows);
        // The shared description grants screen recording only, so accessibility is granted here
        // before the attribute is read.
        description["permissions"]["accessibility"] = true;
        if (row.focused) description["focusedApplication"] = platform::Json::parse(row.focused);
        platform::ManualClock clock;
        auto desktop = vesk::test::desktopFrom(description.dump(), clock);
        auto read = desktop->accessibility().copyAttribute(Element::systemWide(), "AXFocusedApplication");
        std::optional<std::int32_t> pid;
        // The value may be absent or may not be an element, so both are checked before the pid is
        // read.
        if (read.value && read.value->asElement()) pid = read.value->asElement()->pid;
        EXPECT_EQ(pid, row.pid) << (row.focused ? row.focused : "absent");
        // An explicit value has to be written back as given, even null or the unknown 12, which
        // both read as no application. The row without the key has nothing to compare.
        if (row.focused) {
            EXPECT_EQ(describeModel(desktop->snapshot())["focusedApplication"], platform::Json::parse(row.focused));
        }
    }
}

TEST(ScreenCapture, AWindowShowsThePictureOfItsContent) {
    vesk::test::TempDir dir;
    // The pixel vector holds width times height entries, here 4 * 2 = 8.
    CapturedImage green{4, 2, std::vector<std::uint32_t>(8, opaque(0, 255, 0))};
    auto png = ScreenCapture::encodePng(green);
    ASSERT_TRUE(png);
    vesk::test::writeFile(dir / "content.png", *png);
    // The picture is named by a relative path, which is found in the folder passed as the last
    // argument.
    auto loaded = loadDescriptionText(R"({"screens": [{"id": 1, "frame": {"x": 0, "y": 0, "width": 100, "height": 100}}],
      "apps": [{"pid": 5, "windows": [{"number": 1, "bounds": {"x": 10, "y": 10, "width": 40, "height": 20}, "color": "#ff0000",
        "image": "content.png"}]}]})",
                                      "desk.json", dir.path());
    // The streamed message is evaluated only when the assertion fails. With a loaded model,
    // std::get of the error would throw.
    ASSERT_TRUE(std::holds_alternative<DesktopModel>(loaded)) << std::get<DescriptionError>(loaded).message();
    platform::ManualClock clock;
    Desktop desktop(std::get<DesktopModel>(loaded), DesktopTime::manual(clock));
    auto window = desktop.capture().captureWindow(1, 1);
    ASSERT_TRUE(window);
    // The 4 by 2 picture is stretched over the 40 by 20 window, so its centre is green and not the
    // window's own red.
    EXPECT_EQ(window->pixel(20, 10), opaque(0, 255, 0));
    auto screen = desktop.capture().captureDisplay(1, 100, 100, {}, false);
    // The window spans x 10 to 50 and y 10 to 30 on the display: (30, 20) is its centre and (5, 5)
    // lies outside it.
    EXPECT_EQ(screen->pixel(30, 20), opaque(0, 255, 0));
    EXPECT_NE(screen->pixel(5, 5), opaque(0, 255, 0));
}

// A PNG of green rows, written with zlib directly so that a large one costs little here.
std::string greenPng(std::uint32_t width, std::uint32_t height) {
    // PNG stores its integers with the highest byte first: 16384, or 0x4000, becomes 00 00 40 00.
    auto bigEndian = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The length counts the data alone, while the checksum covers the type and the data. An empty
    // IEND chunk thus has length 0 but still a checksum over its four letters.
    auto chunk = [&](const std::string& type, const std::string& data) {
        std::string typed = type + data;
        auto crc =
            static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
        return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc);
    };
    // Each PNG row starts with a filter byte, left at 0 for no filter, followed by three bytes per
    // pixel.
    std::string row(1 + static_cast<std::size_t>(width) * 3, '\0');
    // Skips the filter byte and the pixel's red byte to set green: for x = 2 that is index 1 + 6 +
    // 1 = 8.
    for (std::size_t x = 0; x < width; ++x) row[1 + x * 3 + 1] = '\xff';
    z_stream stream{};
    deflateInit(&stream, 1);
    std::string compressed;
    std::vector<unsigned char> out(1 << 16);
    // Runs one turn more than there are rows. The turn with y equal to height brings no input and
    // finishes the stream; without it the compressed data would be cut short.
    for (std::uint32_t y = 0; y <= height; ++y) {
        bool last = y == height;
        // deflate moves next_in forward as it reads, so it is set back each turn to feed the same
        // row again.
        stream.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A completely filled output buffer may mean that more output is pending, so deflate is
        // called again until it leaves room.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    // The length is given because the literal contains NUL bytes; without it the string would end
    // after two bytes.
    std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", compressed) + chunk("IEND", "");
}

TEST(ScreenCapture, AWindowPictureOfMorePixelsThanAnyScreenIsNotDrawn) {
    vesk::test::TempDir dir;
    // 16384 by 4097 is just over twice the largest screen's pixels: the window keeps its colour.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{16384, 4097}, {4000, 2000}};
    // Matched with sizes by index: 67,125,248 pixels leave the window red, while 8,000,000 are
    // drawn in green.
    const std::uint32_t expected[] = {opaque(255, 0, 0), opaque(0, 255, 0)};
    for (std::size_t i = 0; i < 2; ++i) {
        vesk::test::writeFile(dir / "content.png", greenPng(sizes[i].first, sizes[i].second));
        auto loaded = loadDescriptionText(R"({"screens": [{"id": 1, "frame": {"x": 0, "y": 0, "width": 100, "height": 100}}],
          "apps": [{"pid": 5, "windows": [{"number": 1, "bounds": {"x": 10, "y": 10, "width": 40, "height": 20}, "color": "#ff0000",
            "image": "content.png"}]}]})",
                                          "desk.json", dir.path());
        // The oversized picture must not make the description fail to load; its size tells only
        // when the window is drawn.
        ASSERT_TRUE(std::holds_alternative<DesktopModel>(loaded)) << std::get<DescriptionError>(loaded).message();
        platform::ManualClock clock;
        Desktop desktop(std::get<DesktopModel>(loaded), DesktopTime::manual(clock));
        auto window = desktop.capture().captureWindow(1, 1);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->pixel(20, 10), expected[i]) << sizes[i].second;
    }
}

TEST(ScreenCapture, AWindowOfMorePixelsThanTheCallerTakesIsNotCaptured) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(kTwoWindows, clock);
    // Window 3 is 150 by 100 points: 300 by 200 pixels at scale 2.
    auto atTheBound = desktop->capture().captureWindow(3, 2, 60'000);
    ASSERT_TRUE(atTheBound);
    EXPECT_EQ(atTheBound->pixels.size(), 60'000u);
    // The bound is inclusive: 60,000 pixels pass and a limit one lower refuses the capture
    // altogether, with no smaller image in its place.
    EXPECT_FALSE(desktop->capture().captureWindow(3, 2, 59'999));
}

TEST(Workspace, OpensInstalledApplicationsAndReportsWhatIsMissing) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    auto workspace = desktop->workspace();
    EXPECT_EQ(workspace.urlForApplication("com.apple.Notes"), "/System/Applications/Notes.app");

    // Safari already runs, so opening it returns its existing pid. With false as the second
    // argument the frontmost application stays 501.
    auto running = workspace.openApplication("com.apple.Safari", false);
    ASSERT_TRUE(running.app);
    EXPECT_EQ(running.app->pid, 502);
    EXPECT_EQ(workspace.frontmostApplication()->pid, 501);

    // Notes is installed but not running, so this starts it under a new pid and it can then be
    // looked up, still without coming to the front.
    auto launched = workspace.openApplication("com.apple.Notes", false);
    ASSERT_TRUE(launched.app);
    EXPECT_EQ(launched.app->pid, 610);
    EXPECT_EQ(workspace.application(610)->name, "Notes");
    EXPECT_EQ(workspace.frontmostApplication()->pid, 501);

    auto missing = workspace.openApplication("com.example.Nothing", true);
    EXPECT_FALSE(missing.app);
    ASSERT_TRUE(missing.error);

    EXPECT_TRUE(workspace.activate(502));
    EXPECT_EQ(workspace.frontmostApplication()->bundleId, "com.apple.Safari");
    EXPECT_EQ(workspace.executablePath(502), "/Applications/Safari.app/Contents/MacOS/Safari");
    // The responsible process and the parent are separate relations: 520 answers to 502, though
    // its parent is 1.
    EXPECT_EQ(workspace.responsiblePid(520), 502);
    EXPECT_EQ(workspace.parentPid(520), 1);
    EXPECT_FALSE(workspace.executablePath(4242));
}

TEST(SyntheticInput, KeepsEveryEventInOrderAndMouseEventsMoveThePointer) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    auto input = desktop->input();
    input.post({EventType::mouseMoved, {10, 20}});
    input.post({EventType::leftMouseDown, {10, 20}, 0, 1});
    // The location differs from the pointer's on purpose: a key event is logged but must leave the
    // pointer at (10, 20).
    InputEvent key{EventType::keyDown, {999, 999}};
    key.text = "é";
    input.post(key);
    EXPECT_EQ(desktop->windowServer().pointer(), (Point{10, 20}));
    auto events = input.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, EventType::leftMouseDown);
    EXPECT_EQ(events[1].clickState, 1);
    EXPECT_EQ(events[2].text, "é");
}

// An event posted far off every display (the centre of a huge frame, say) leaves the
// pointer and the log within the bounds the desktop keeps: the state file loads again.
TEST(SyntheticInput, KeepsWhatItStoresWithinTheDesktopsBounds) {
    vesk::test::TempDir dir;
    platform::ManualClock clock;
    Desktop desktop({}, DesktopTime::manual(clock), dir / "state.json");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Point posted, kept;
    };
    // Each coordinate is limited by itself to between -1e6 and 1e6, so (1.5e6, -1e308) becomes
    // (1e6, -1e6). NaN becomes 0 while the 3 beside it stays, and values at or within the limits
    // keep even their fraction.
    for (auto [posted, kept] :
         std::vector<Case>{{{1.5e6, -1e308}, {1e6, -1e6}}, {{nan, 3}, {0, 3}}, {{-1e6, 999999.5}, {-1e6, 999999.5}}}) {
        desktop.input().post({EventType::leftMouseDragged, posted});
        EXPECT_EQ(desktop.windowServer().pointer(), kept) << posted.x << " " << posted.y;
        // The log holds the limited location, not the posted one.
        EXPECT_EQ(desktop.input().events().back().location, kept);
        auto loaded = loadDescriptionFile(dir / "state.json");
        auto* error = std::get_if<DescriptionError>(&loaded);
        EXPECT_FALSE(error) << (error ? error->message() : "");
    }
}

// However long a program runs, the input and effect logs hold their recent entries
// only, and the state file written after each change stays the same size.
TEST(Desktop, LogsKeepTheirRecentEntriesAndTheStateFileStaysOneSize) {
    vesk::test::TempDir dir;
    platform::ManualClock clock;
    auto loaded = loadDescriptionFile(vesk::test::sampleDescriptionPath());
    ASSERT_TRUE(std::holds_alternative<DesktopModel>(loaded));
    Desktop desktop(std::get<DesktopModel>(std::move(loaded)), DesktopTime::manual(clock), dir / "state.json");
    Element bold = vesk::test::named(desktop, 501, "bold");
    // One turn posts an event and presses the button. A single turn runs first so that each log
    // has an entry for the filling step to copy.
    auto moveAndPress = [&](int times) {
        for (int i = 0; i < times; ++i) {
            desktop.input().post({EventType::mouseMoved, {1, 1}});
            desktop.accessibility().performAction(bold, "AXPress");
        }
    };
    // Full logs, as a program that has run for long leaves them.
    moveAndPress(1);
    desktop.change([](DesktopModel& model) {
        model.events.assign(recentLogEntries, model.events.back());
        model.effects.assign(recentLogEntries, model.effects.back());
    });
    moveAndPress(2);
    // Measured after 3 presses and again after 103. Both counts are odd, so the button's on or off
    // state is the same and only log growth could change the size.
    std::size_t full = vesk::test::readFile(dir / "state.json").size();
    moveAndPress(100);
    EXPECT_EQ(vesk::test::readFile(dir / "state.json").size(), full);

    InputEvent last{EventType::keyDown, {2, 2}};
    last.text = "z";
    desktop.input().post(last);
    auto events = desktop.input().events();
    ASSERT_EQ(events.size(), recentLogEntries);
    EXPECT_EQ(events.back().text, "z");
    // The new key event went in at the back and the length stayed at the limit, so it was an entry
    // from the front that made way.
    EXPECT_EQ(events.front().type, EventType::mouseMoved);
    EXPECT_EQ(desktop.snapshot().effects.size(), recentLogEntries);
}

TEST(Desktop, ServesSeveralThreadsAtOnce) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    Element bold = vesk::test::named(*desktop, 501, "bold");
    std::thread presser([&] {
        for (int i = 0; i < 200; ++i) desktop->accessibility().performAction(bold, "AXPress");
    });
    std::thread mover([&] {
        for (int i = 0; i < 200; ++i) desktop->input().post({EventType::mouseMoved, {double(i), 1}});
    });
    for (int i = 0; i < 200; ++i) {
        // Reads run while the other two threads write; neither presses nor moves may change the
        // number of windows.
        EXPECT_EQ(desktop->windowServer().windowList().size(), 2u);
        EXPECT_EQ(desktop->accessibility().copyAttribute(bold, "AXRole").result, AXError::success);
    }
    // Both threads are joined before the totals are read, or the counts could still be short.
    presser.join();
    mover.join();
    EXPECT_EQ(desktop->accessibility().copyAttribute(bold, "AXValue").value,
              AXValue::number(0)); // pressed an even number of times
    // Only the 200 mouse moves are input events; presses through accessibility add none. The last
    // move has i = 199, which is where the pointer ends.
    EXPECT_EQ(desktop->input().events().size(), 200u);
    EXPECT_EQ(desktop->windowServer().pointer(), (Point{199, 1}));
}

TEST(Privacy, QuestionsTakeTheDescriptionsAnswerOrStayOpen) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    auto privacy = desktop->privacy();
    EXPECT_EQ(privacy.status("automation:com.apple.Notes"), "granted");
    EXPECT_EQ(privacy.status("automation:com.apple.iCal"), "notDetermined");
    // Reading the status doesn't ask. The described answer appears only after ask() and is then
    // kept, while a question without a described answer returns empty and stays undetermined.
    EXPECT_EQ(privacy.status("reminders"), "notDetermined");
    EXPECT_EQ(privacy.ask("reminders"), "full");
    EXPECT_EQ(privacy.status("reminders"), "full");
    EXPECT_FALSE(privacy.ask("automation:com.apple.iCal"));
    EXPECT_EQ(privacy.status("automation:com.apple.iCal"), "notDetermined");
}

TEST(MediaControl, PauseStopsThePlayerAndTheProcessesThatFollowIt) {
    platform::ManualClock clock;
    auto desktop = vesk::test::sampleDesktop(clock);
    auto media = desktop->media();
    ASSERT_TRUE(media.nowPlaying()->playing);
    EXPECT_TRUE(media.send(MediaCommand::pause));
    EXPECT_FALSE(media.nowPlaying()->playing);
    // This is a copy of the list, so it doesn't change when play is sent; the state after that is
    // fetched anew.
    auto processes = *media.audioProcesses();
    EXPECT_FALSE(processes[0].runningOutput);
    EXPECT_TRUE(media.send(MediaCommand::play));
    EXPECT_TRUE(media.audioProcesses()->at(0).runningOutput);

    // Each flag switches off one call: the command reports false, and the two queries return empty
    // rather than an empty list or a stopped player.
    auto silent = vesk::test::desktopFrom(
        R"({"media": {"commandsAvailable": false, "audioProcessesAvailable": false, "nowPlayingAvailable": false}})", clock);
    EXPECT_FALSE(silent->media().send(MediaCommand::pause));
    EXPECT_FALSE(silent->media().audioProcesses());
    EXPECT_FALSE(silent->media().nowPlaying());
}

} // namespace
