/*
 * Runs windows, panels, the application and the workspace against an in-memory desktop and checks
 * how they affect each other. A window registers with both the application and the window server,
 * so many tests change it through its own methods and read the result back from the server's list.
 * Focus, key status and occlusion changes are followed through small recording classes, which
 * makes the order of callbacks part of what is checked. Frames count y upward from the bottom
 * while screen bounds count from the top left, so tests that place windows on screens depend on
 * the screen height.
 */
#include "platform/core/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A borderless window that may take key focus, as the surface's window does.
class KeyableWindow : public Window {
public:
    using Window::Window;
    // The base class refuses key status for a borderless window, so tests that need a key window
    // use this override.
    bool canBecomeKeyWindow() const override { return true; }
};

// A view that takes focus, and may refuse to give it up.
class FocusView : public View {
public:
    using View::View;
    // Read when the window offers focus to this view; false makes it turn the offer down.
    bool accepts = true;
    // The answer to a request to give focus up. The request is logged either way, so a refusal
    // still leaves an entry.
    bool letsGo = true;
    // Borrowed, and may be null, in which case nothing is logged. Views sharing one log show the
    // order of calls between them.
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool acceptsFirstResponder() const override { return accepts; }
    bool becomeFirstResponder() override {
        if (log) log->push_back(name + " becomes");
        return true;
    }
    bool resignFirstResponder() override {
        if (log) log->push_back(name + " resigns");
        return letsGo;
    }
};

// Keeps callbacks as text in arrival order. Key entries carry the window number, so one delegate
// can serve several windows; occlusion entries carry only the state, read during the callback, so
// the window must have updated it before calling.
struct RecordingDelegate : WindowDelegate {
    std::vector<std::string> calls;
    void windowDidBecomeKey(Window& w) override { calls.push_back("key " + std::to_string(w.windowNumber())); }
    void windowDidResignKey(Window& w) override { calls.push_back("resign " + std::to_string(w.windowNumber())); }
    void windowDidChangeOcclusionState(Window& w) override {
        calls.push_back(std::string("occlusion ") + (w.occlusionState() & OcclusionState::visible ? "visible" : "hidden"));
    }
};

class WindowTest : public ::testing::Test {
protected:
    // The declaration order matters: the server and the workspace are built on the same desktop,
    // and the application takes references to the clock, the server and the workspace. Being last,
    // it is destroyed first, while everything it refers to still exists.
    ManualClock clock;
    desktop::Desktop machine;
    WindowServer server{machine};
    Workspace workspace{machine};
    Application app{server, workspace, clock, 4242};

    // Lists window numbers from front to back. The default argument of windowList leaves out
    // windows that are off screen; passing false includes them.
    std::vector<int> order() const {
        std::vector<int> numbers;
        for (const auto& w : server.windowList()) numbers.push_back(w.number);
        return numbers;
    }
};

} // namespace

TEST_F(WindowTest, WindowListOrderFollowsOrderFrontOrderOutAndLevels) {
    Window a(app, {0, 0, 100, 100}), b(app, {10, 10, 50, 50});
    Panel high(app, {0, 0, 20, 20});
    high.setLevel(WindowLevel::mainMenu + 1);
    EXPECT_TRUE(order().empty()) << "windows start off screen";
    EXPECT_EQ(server.windowList(false).size(), 3u);

    a.orderFront();
    b.orderFront();
    EXPECT_EQ(order(), (std::vector<int>{b.windowNumber(), a.windowNumber()}));
    a.orderFrontRegardless();
    EXPECT_EQ(order(), (std::vector<int>{a.windowNumber(), b.windowNumber()}));
    high.orderFront();
    // Ordering to the front works within a level: b passes a but stays behind the panel, whose
    // level is higher.
    b.orderFront();
    EXPECT_EQ(order(), (std::vector<int>{high.windowNumber(), b.windowNumber(), a.windowNumber()}))
        << "a higher level stays in front";

    b.orderOut();
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(order(), (std::vector<int>{high.windowNumber(), a.windowNumber()}));

    auto info = server.window(high.windowNumber());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ownerPid, 4242);
    EXPECT_EQ(info->level, 25);
    EXPECT_NE(a.windowNumber(), b.windowNumber());
}

TEST_F(WindowTest, ForeignWindowsShareTheListAndFramesBecomeTopLeftBounds) {
    server.setScreens({desktop::Screen{1, {0, 0, 1512, 982}, 2, 32, {}, {}}});
    WindowInfo other;
    // A number chosen by the caller is kept, and windows created afterwards are numbered above it.
    // That is why the test's own window is created only after this registration.
    other.number = 900;
    other.ownerPid = 77;
    other.frame = {100, 100, 300, 200};
    int number = server.registerWindow(other);
    EXPECT_EQ(number, 900);
    server.orderFront(number);

    Window mine(app, {0, 882, 640, 100});
    mine.orderFront();
    auto list = server.windowList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].number, mine.windowNumber());
    EXPECT_GT(mine.windowNumber(), 900) << "numbers are never reused";
    // The flip uses the screen height: 982 - 882 - 100 = 0, so a window touching the top of the
    // screen gets a top-left y of 0.
    EXPECT_EQ(server.boundsOf(list[0].frame), (Rect{0, 0, 640, 100}));

    mine.setFrame({10, 800, 640, 100}, false);
    EXPECT_EQ(server.window(mine.windowNumber())->frame, (Rect{10, 800, 640, 100}));
}

TEST_F(WindowTest, AWindowLeavesTheListWhenDestroyed) {
    int number = 0;
    {
        // The constructor alone adds the window to the application's list and the destructor
        // removes it from both lists, so leaving the scope is the whole cleanup.
        Window w(app, {0, 0, 10, 10});
        w.orderFront();
        number = w.windowNumber();
        EXPECT_EQ(app.windows().size(), 1u);
    }
    EXPECT_FALSE(server.window(number));
    EXPECT_TRUE(app.windows().empty());
}

TEST_F(WindowTest, FirstResponderChangesAskBothViews) {
    KeyableWindow window(app, {0, 0, 200, 100});
    std::vector<std::string> log;
    auto field = std::make_shared<FocusView>(Rect{0, 0, 100, 20});
    auto editor = std::make_shared<FocusView>(Rect{0, 40, 100, 20});
    auto label = std::make_shared<FocusView>(Rect{0, 80, 100, 20});
    field->name = "field";
    editor->name = "editor";
    field->log = editor->log = &log;
    label->accepts = false;
    for (auto& v : {field, editor, label}) window.contentView()->addSubview(v);
    EXPECT_EQ(window.firstResponder(), nullptr);

    EXPECT_TRUE(window.makeFirstResponder(field.get()));
    EXPECT_TRUE(window.makeFirstResponder(editor.get()));
    EXPECT_EQ(window.firstResponder(), editor.get());
    // The old view is asked to resign before the new one is told it has focus. The first change
    // logs no resignation because nothing had focus yet.
    EXPECT_EQ(log, (std::vector<std::string>{"field becomes", "field resigns", "editor becomes"}));

    // The editor has lost focus even though the label does not take it: a refusal by the new view
    // does not give focus back to the old one.
    EXPECT_FALSE(window.makeFirstResponder(label.get()));
    EXPECT_EQ(window.firstResponder(), nullptr) << "a refusing view leaves the window as first responder";

    window.makeFirstResponder(field.get());
    // A refusal by the current view is different: the change stops there and focus stays where it
    // was.
    field->letsGo = false;
    EXPECT_FALSE(window.makeFirstResponder(editor.get()));
    EXPECT_EQ(window.firstResponder(), field.get());
    field->letsGo = true;

    auto stranger = std::make_shared<FocusView>(Rect{});
    EXPECT_FALSE(window.makeFirstResponder(stranger.get())) << "a view of no window cannot take focus";

    field->removeFromSuperview();
    EXPECT_EQ(window.firstResponder(), nullptr) << "a removed view gives up focus";
}

TEST_F(WindowTest, KeyStatusMovesWithResignKeyNotifications) {
    Window plain(app, {0, 0, 10, 10});
    plain.makeKeyWindow();
    EXPECT_FALSE(plain.isKeyWindow()) << "a borderless window cannot become key by default";

    KeyableWindow first(app, {0, 0, 10, 10}), second(app, {0, 0, 10, 10});
    RecordingDelegate delegate;
    first.setDelegate(&delegate);
    second.setDelegate(&delegate);
    int resigned = 0;
    // Checked inside the handler because the state lasts only for a moment: the first window has
    // given up key status and the second does not have it yet.
    first.didResignKey.add([&] {
        ++resigned;
        EXPECT_EQ(app.keyWindow(), nullptr) << "no window is key while the old one resigns";
    });

    first.makeKeyAndOrderFront();
    EXPECT_TRUE(first.isVisible());
    EXPECT_TRUE(first.isKeyWindow());
    second.makeKeyWindow();
    EXPECT_FALSE(first.isKeyWindow());
    EXPECT_TRUE(second.isKeyWindow());
    EXPECT_EQ(resigned, 1);
    // The first window comes on screen before it becomes key. The second is made key without being
    // ordered in, so it adds no occlusion entry.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"occlusion visible", "key " + std::to_string(first.windowNumber()),
                                                        "resign " + std::to_string(first.windowNumber()),
                                                        "key " + std::to_string(second.windowNumber())}));

    // This window was never ordered in, yet ordering it out still takes its key status away.
    second.orderOut();
    EXPECT_EQ(app.keyWindow(), nullptr) << "ordering out gives up key status";
}

TEST_F(WindowTest, ResigningActiveTakesKeyFromWindowsButNotFromNonActivatingPanels) {
    app.activate();
    KeyableWindow window(app, {0, 0, 10, 10});
    int resignedActive = 0;
    app.didResignActive.add([&] { ++resignedActive; });
    window.makeKeyWindow();
    app.deactivate();
    EXPECT_EQ(resignedActive, 1);
    EXPECT_FALSE(window.isKeyWindow());
    app.deactivate();
    EXPECT_EQ(resignedActive, 1) << "only a change posts";

    app.activate();
    struct KeyPanel : Panel {
        using Panel::Panel;
        bool canBecomeKeyWindow() const override { return true; }
    } panel(app, {0, 0, 10, 10}, WindowStyle::borderless | WindowStyle::nonactivatingPanel);
    // Panels hide on deactivation by default, and a window that is ordered out loses key status.
    // Turning that off leaves the non-activating style as the thing being tested.
    panel.hidesOnDeactivate = false;
    panel.makeKeyAndOrderFront();
    app.deactivate();
    EXPECT_TRUE(panel.isKeyWindow());
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(WindowTest, PanelsThatHideOnDeactivationReturnOnActivation) {
    app.activate();
    Panel panel(app, {0, 0, 10, 10});
    // The panel has to be on screen before deactivation, as its return below is the restoring of
    // that state.
    panel.orderFront();
    app.deactivate();
    EXPECT_FALSE(panel.isVisible());
    app.activate();
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(WindowTest, OcclusionFollowsOrderingAlphaAndScreens) {
    Window window(app, {0, 0, 100, 100});
    RecordingDelegate delegate;
    window.setDelegate(&delegate);
    EXPECT_EQ(window.occlusionState(), 0u);
    window.orderFront();
    EXPECT_EQ(window.occlusionState(), OcclusionState::visible) << "with no screens known, anywhere counts";
    // Zero alpha counts as hidden although the window is still ordered in; raising it again makes
    // the window visible, which gives two callbacks.
    window.setAlphaValue(0);
    window.setAlphaValue(1);
    // The screen starts at x 1000 and the window ends at 100, so they do not overlap. The later
    // move to x 1100 brings it back and gives the fifth callback.
    server.setScreens({desktop::Screen{1, {1000, 0, 500, 500}, 1, 0, {}, {}}});
    EXPECT_EQ(window.occlusionState(), 0u) << "the window is off every screen";
    window.setFrame({1100, 100, 100, 100}, true);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"occlusion visible", "occlusion hidden", "occlusion visible",
                                                        "occlusion hidden", "occlusion visible"}));
}

TEST_F(WindowTest, ScreensGiveTheBackingScaleAndChangesAreAnnounced) {
    Window window(app, {0, 0, 100, 100});
    EXPECT_EQ(window.backingScaleFactor(), 2) << "2 without screens";
    EXPECT_FALSE(app.mainScreen());
    int changes = 0;
    app.didChangeScreenParameters.add([&] { ++changes; });
    // Top-left bounds: the external screen's bottom lines up with the built-in one's.
    desktop::Screen built{7, {0, 0, 1512, 982}, 2, 32, Rect{0, 0, 656, 32}, Rect{856, 0, 656, 32}};
    desktop::Screen external{9, {1512, -98, 1920, 1080}, 1, 0, {}, {}};
    server.setScreens({built, external});
    // The two screens are set in one call and announced once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(app.mainScreen()->id, 7u);
    // The built-in screen ends at x 1512, so a window starting at 1600 lies wholly on the external
    // one.
    window.setFrame({1600, 100, 300, 300}, false);
    EXPECT_EQ(window.screen()->id, 9u);
    EXPECT_EQ(window.backingScaleFactor(), 1);
}

TEST_F(WindowTest, FrameChangesResizeTheContentAndDisplayWhenAsked) {
    Window window(app, {0, 0, 640, 500});
    auto stage = std::make_shared<View>(Rect{0, 0, 640, 500});
    stage->setAutoresizingMask(AutoresizingMask::width | AutoresizingMask::height);
    window.contentView()->addSubview(stage);
    EXPECT_EQ(stage->window(), &window);

    // Without the display flag the content is resized and marked dirty, but nothing is drawn and
    // the count stays at 0. With the flag, the next call draws at once and clears the mark.
    window.setFrame({0, 0, 300, 200}, false);
    EXPECT_EQ(stage->frame(), (Rect{0, 0, 300, 200}));
    EXPECT_TRUE(window.contentView()->needsDisplay());
    EXPECT_EQ(window.displayCount(), 0);
    window.setFrame({0, 0, 320, 200}, true);
    EXPECT_FALSE(window.contentView()->needsDisplay());
    EXPECT_EQ(window.displayCount(), 1);

    auto replacement = std::make_shared<View>();
    // The new content view is fitted to the window's current size, and the old one leaves with its
    // subviews, so the stage no longer has a window.
    window.setContentView(replacement);
    EXPECT_EQ(replacement->frame(), (Rect{0, 0, 320, 200}));
    EXPECT_EQ(stage->window(), nullptr);
}

// The options are compared as raw numbers, so renumbering a flag fails here even if every use of
// its name still compiles.
TEST_F(WindowTest, WindowFieldsKeepTheirNumericValues) {
    Window window(app, {0, 0, 10, 10}, WindowStyle::borderless);
    window.setCollectionBehavior(CollectionBehavior::canJoinAllSpaces | CollectionBehavior::stationary |
                                 CollectionBehavior::ignoresCycle | CollectionBehavior::fullScreenAuxiliary);
    EXPECT_EQ(window.collectionBehavior(), 337u);
    window.setIgnoresMouseEvents(true);
    window.setAcceptsMouseMovedEvents(true);
    EXPECT_TRUE(window.ignoresMouseEvents());
    EXPECT_TRUE(window.acceptsMouseMovedEvents());
    EXPECT_EQ(window.styleMask(), 0u);
    EXPECT_EQ(WindowStyle::nonactivatingPanel, 128u);
}

TEST_F(WindowTest, AppearanceFallsBackFromWindowToApplicationToSystem) {
    Window window(app, {0, 0, 10, 10});
    EXPECT_EQ(window.effectiveAppearance(), Appearance::aqua);
    int themeChanges = 0;
    workspace.appearanceDidChange.add([&] { ++themeChanges; });
    workspace.setDarkAppearance(true);
    // Setting the value it already has posts nothing, so the count stays at 1.
    workspace.setDarkAppearance(true);
    EXPECT_EQ(themeChanges, 1);
    EXPECT_EQ(window.effectiveAppearance(), Appearance::darkAqua);
    // Each nearer setting wins: the application's light setting hides the dark system one, and the
    // window's own dark setting then hides the application's.
    app.setAppearance(Appearance::aqua);
    EXPECT_EQ(window.effectiveAppearance(), Appearance::aqua);
    window.setAppearance(Appearance::darkAqua);
    EXPECT_EQ(window.effectiveAppearance(), Appearance::darkAqua);
}

TEST_F(WindowTest, WorkspaceSettingsPostTheirOwnNotifications) {
    int display = 0, menuBar = 0;
    workspace.accessibilityDisplayOptionsDidChange.add([&] { ++display; });
    workspace.menuBarHiddenDidChange.add([&] { ++menuBar; });
    workspace.setReduceMotion(true);
    workspace.setReduceTransparency(true);
    workspace.setReduceTransparency(true);
    workspace.setMenuBarHidden(true);
    // Reduced motion and reduced transparency share one notification, so two real changes give two
    // posts and the repeated one gives none. The menu bar has its own.
    EXPECT_EQ(display, 2);
    EXPECT_EQ(menuBar, 1);
    EXPECT_TRUE(workspace.reduceMotion() && workspace.reduceTransparency() && workspace.menuBarHidden());
    EXPECT_EQ(app.activationPolicy(), ActivationPolicy::regular);
    app.setActivationPolicy(ActivationPolicy::accessory);
    EXPECT_EQ(int(app.activationPolicy()), 1);
}

TEST_F(WindowTest, FocusLeavesWithARemovedViewEvenWhenItRefusesToResign) {
    KeyableWindow window(app, {0, 0, 100, 100});
    auto field = std::make_shared<FocusView>(Rect{0, 0, 10, 10});
    window.contentView()->addSubview(field);
    ASSERT_TRUE(window.makeFirstResponder(field.get()));
    field->letsGo = false;
    // Being asked to resign can be refused, but leaving the window cannot: focus must not stay on
    // a view that is no longer in it.
    field->removeFromSuperview();
    EXPECT_EQ(window.firstResponder(), nullptr);

    window.contentView()->addSubview(field);
    field->letsGo = true;
    ASSERT_TRUE(window.makeFirstResponder(field.get()));
    field->letsGo = false;
    // The second way out: the field is not removed itself but leaves with the content view that
    // holds it, and its refusal again has no effect.
    window.setContentView(std::make_shared<View>());
    EXPECT_EQ(window.firstResponder(), nullptr);
}

// This test does without the fixture because the application has to be destroyed before the
// window. It is held by a unique pointer and released halfway through, while the server and the
// view stay alive to be examined.
TEST(WindowLifetime, WindowsOutlivingTheirApplicationLoseTheirAnimator) {
    ManualClock clock;
    desktop::Desktop machine;
    WindowServer server(machine);
    Workspace workspace(machine);
    auto app = std::make_unique<Application>(server, workspace, clock, 1);
    Window window(*app, {0, 0, 10, 10});
    auto view = std::make_shared<View>();
    view->setWantsLayer(true);
    window.contentView()->addSubview(view);
    // The layer borrows the application's animator through its window, so the pointer has to be
    // cleared when the application goes.
    EXPECT_EQ(view->layer()->animator(), &app->animator());
    int number = window.windowNumber();
    app.reset();
    EXPECT_EQ(window.application(), nullptr);
    EXPECT_FALSE(server.window(number)) << "the window leaves the list with its application";
    EXPECT_EQ(view->layer()->animator(), nullptr);
}

TEST_F(WindowTest, TheMouseLocationOutsideTheEventStreamIsTheGlobalPointerInTheWindow) {
    server.setScreens({{1, {0, 0, 1000, 800}, 2, 0, {}, {}}});
    Window window(app, {100, 200, 300, 150});
    server.setMouseLocation({130, 260});
    // The pointer less the window's origin: 130 - 100 = 30 and 260 - 200 = 60. Moving the window
    // changes the answer although the pointer stays still, so it is worked out from the current
    // frame.
    EXPECT_EQ(window.mouseLocationOutsideOfEventStream(), (Point{30, 60}));
    window.setFrameOrigin({0, 0});
    EXPECT_EQ(window.mouseLocationOutsideOfEventStream(), (Point{130, 260}));
}

TEST_F(WindowTest, AViewEnteringAWindowSetsItsTrackingAreasUp) {
    struct Tracker : View {
        using View::View;
        int updates = 0;
        // Counts calls without passing them to the base class.
        void updateTrackingAreas() override { ++updates; }
    };
    Window window(app, {0, 0, 100, 100});
    auto content = std::make_shared<View>(Rect{0, 0, 100, 100});
    // The content view joins the window first, so adding the tracker to it is the moment the
    // tracker enters a window.
    window.setContentView(content);
    auto tracker = std::make_shared<Tracker>(Rect{0, 0, 10, 10});
    content->addSubview(tracker);
    EXPECT_EQ(tracker->updates, 1);
    tracker->removeFromSuperview();
    EXPECT_EQ(tracker->updates, 1); // leaving a window is not entering one
}
