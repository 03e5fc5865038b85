// Construction of the window and its view tree, and the start in the normal run.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/ui/AutoresizingMask.h"
#include "platform/ui/Event.h"
#include "platform/ui/UniformType.h"
#include "platform/ui/WindowConstants.h"
#include "platform/ui/Workspace.h"

namespace notch {

namespace {

constexpr unsigned resizesWithSuperview = platform::AutoresizingMask::width | platform::AutoresizingMask::height;
constexpr double menuBarReadPeriod = 5;
constexpr double cursorPollPeriod = 0.35;
constexpr double pulsePeriod = 1.0 / 30.0;
constexpr double companionPeriod = 1.0 / 30.0;
// Lets the loop deliver a companion tick up to 5 ms late, out of a period of about 33 ms. The
// pulse timer is given no such slack.
constexpr double companionTolerance = 0.005;

} // namespace

// Builds the window and its views from the outside in, ties them to this surface by plain
// pointers, and applies the first geometry last, when everything it may touch exists. Callbacks
// that need `self_`, such as monitors and timers, wait for `start`.
Surface::Surface(platform::RunLoop& loop, platform::Application& application, MenuBarAccess& menuBarAccess)
    : loop_(loop), application_(application), springDriver_(loop), menuBarReach_(loop, menuBarAccess), logoDriver_(loop),
      pulseTimer_(loop, pulsePeriod), companionTimer_(loop, companionPeriod, companionTolerance) {
    window_ = std::make_unique<NotchWindow>(application, platform::Rect{0, 0, 640, 500}, platform::WindowStyle::borderless);
    // A clear, non-opaque window without a shadow leaves only what the views draw visible.
    window_->setOpaque(false);
    window_->setBackgroundColor(platform::Color::clear());
    window_->setHasShadow(false);
    window_->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces | platform::CollectionBehavior::stationary |
                                   platform::CollectionBehavior::ignoresCycle |
                                   platform::CollectionBehavior::fullScreenAuxiliary);
    // One level above the main menu, so the surface can draw over the menu bar.
    window_->setLevel(platform::WindowLevel::mainMenu + 1);
    // Click-through until the pointer needs the surface.
    window_->setIgnoresMouseEvents(true);
    window_->setAcceptsMouseMovedEvents(true);
    // Files dragged over the window reach the surface, its delegate.
    registerForDraggedTypes({std::string(platform::UniformType::fileURL)});

    const auto& windowFrame = window_->frame();
    // The stage takes only the window's size: its origin is in window coordinates, so it stays at
    // 0, 0 wherever the window stands. The masks then let the views follow each resize.
    stage_ = std::make_shared<StageView>(platform::Rect{0, 0, windowFrame.width, windowFrame.height});
    stage_->setAutoresizingMask(resizesWithSuperview);

    materialView_ = std::make_shared<MaterialView>(stage_->bounds());
    materialView_->setAutoresizingMask(resizesWithSuperview);
    materialView_->blendingMode = platform::BlendingMode::behindWindow;
    materialView_->state = platform::EffectState::active;
    materialView_->setHidden(true);

    view_ = std::make_shared<NotchView>(stage_->bounds());
    view_->setWantsLayer(true);
    view_->setAutoresizingMask(resizesWithSuperview);

    content_ = std::make_shared<FlippedView>(view_->bounds());
    content_->setWantsLayer(true);
    // Masking the layer cuts off content that reaches past the view's bounds.
    content_->layer()->setMasksToBounds(true);
    content_->clipsToBounds = true;
    content_->setAutoresizingMask(resizesWithSuperview);

    view_->surface = this;
    view_->tokens = tokens_;
    view_->material = tokens_.effectiveMaterial();
    view_->addSubview(content_);
    // The face goes above the content; it shows only while a companion shape is drawn.
    view_->faceView->asset = view_->faceAsset;
    view_->faceView->setHidden(true);
    view_->addSubview(view_->faceView);

    // Outside the normal run the view reads its time from `labNowMs`, so whoever sets that value
    // decides what moment is drawn.
    if (runMode != RunMode::normal) view_->cmpNowMs = [] { return labNowMs; };
    // A mark taken or forgotten changes what the kept effective payload shows.
    reactions_.assistantReactions.marksChanged = [this] { invalidateEffectivePayload(); };

    // Order matters: the material is added first and so lies behind the view that draws over it.
    stage_->addSubview(materialView_);
    stage_->addSubview(view_);

    window_->setContentView(stage_);
    window_->surface = this;
    window_->setDelegate(this);

    applyGeometry(geo_, true);
}

// Undoes what `start` registered and then clears the plain back pointers. The views and the live
// field are objects of their own, and one that is still held elsewhere would otherwise call into a
// destroyed surface.
Surface::~Surface() {
    for (auto& disconnect : disconnects_) disconnect();
    if (cursorPollTimer_) loop_.cancel(*cursorPollTimer_);
    removeNotchPressMonitors();
    springDriver_.stop();
    view_->surface = nullptr;
    window_->surface = nullptr;
    window_->setDelegate(nullptr);
    if (cmpLiveField_) cmpLiveField_->delegate = nullptr;
}

// Wraps work for callbacks that may fire after the surface is gone: the wrapper holds `self_`
// weakly and does nothing once it has expired. The lock yields a pointer to the surface pointer,
// hence the double dereference.
std::function<void()> Surface::weakly(std::function<void(Surface&)> work) {
    return [weak = std::weak_ptr<Surface*>(self_), work = std::move(work)] {
        if (auto self = weak.lock()) work(**self);
    };
}

// Brings the window up, then connects the menu bar reads, the system notices, the event monitors
// and the cursor poll. `self_` must be set before this runs, because each weak callback made here
// copies it and would stay silent for good if it were empty.
void Surface::start() {
    // The window server tells of the window coming up once the loop runs, so the
    // first occlusion notice follows "ready".
    orderFrontQuietly();
    // Ordering front is done with the delegate detached, so the occlusion state is reported by
    // hand, on a later turn of the loop.
    loop_.post(weakly([](Surface& s) { s.windowDidChangeOcclusionState(*s.window_); }));

    std::weak_ptr<Surface*> weak = self_;
    menuBarReach_.onRead = [weak](std::optional<std::vector<platform::Rect>> frames) {
        if (auto self = weak.lock()) (*self)->menuBarRead(frames);
    };
    // Reads are wanted only while the companion shape is in use and the surface is not hidden; a
    // surface that is gone wants none.
    menuBarReach_.wants = [weak] {
        auto self = weak.lock();
        return self && (*self)->tokens_.isCompanion() && !(*self)->presence_.hidden;
    };
    // Raised before the reads start, so that it cannot overwrite the outcome of a read that
    // answers at once.
    companion_.companionMenuReachUnknown = true;
    menuBarReach_.start(menuBarReadPeriod);

    auto& workspace = application_.workspace();
    auto resigned = application_.didResignActive.add(weakly([](Surface& s) { s.appResignedActive(); }));
    auto accessibility =
        workspace.accessibilityDisplayOptionsDidChange.add(weakly([](Surface& s) { s.accessibilityDisplayOptionsChanged(); }));
    auto appearance = workspace.appearanceDidChange.add(weakly([](Surface& s) { s.systemAppearanceChanged(); }));
    // The subscription tells only of later changes, so the present appearance is taken up once
    // here.
    systemAppearanceChanged();
    auto screens = application_.didChangeScreenParameters.add(weakly([](Surface& s) { s.screenParametersChanged(); }));
    // The plain `this` holds because the destructor runs these entries while the members are still
    // alive.
    disconnects_.push_back([this, resigned, accessibility, appearance, screens] {
        application_.didResignActive.remove(resigned);
        application_.workspace().accessibilityDisplayOptionsDidChange.remove(accessibility);
        application_.workspace().appearanceDidChange.remove(appearance);
        application_.didChangeScreenParameters.remove(screens);
    });

    installMonitors();
    // Every 0.35 s the cursor is synced even if no mouse event came; the common modes keep this
    // going during menu tracking.
    cursorPollTimer_ =
        loop_.addTimer(cursorPollPeriod, weakly([](Surface& s) { s.syncCursor(); }), platform::RunLoop::commonModes);
}

// With the delegate detached, notices sent while the window comes forward do not reach the surface
// in the middle of the call. It must be attached again afterwards, or later window notices would
// be lost.
void Surface::orderFrontQuietly() {
    window_->setDelegate(nullptr);
    window_->orderFrontRegardless();
    window_->setDelegate(this);
}

void Surface::installMonitors() {
    auto& monitors = application_.eventMonitors();
    const auto moves = platform::EventMask::mouseMoved | platform::EventMask::leftMouseDragged;
    std::weak_ptr<Surface*> weak = self_;
    // A global monitor sees events bound for other applications and a local one those of this
    // application, so following the pointer everywhere takes both.
    auto globalMouse = monitors.addGlobalMonitor(moves, [weak](const platform::Event&) {
        if (auto self = weak.lock()) (*self)->syncCursor();
    });
    auto localMouse = monitors.addLocalMonitor(moves, [weak](const platform::Event& event) -> std::optional<platform::Event> {
        if (auto self = weak.lock()) (*self)->syncCursor();
        // Handing the event back lets it travel on; returning nothing would swallow it.
        return event;
    });
    const auto presses = platform::EventMask::leftMouseDown | platform::EventMask::leftMouseUp;
    auto localPress = monitors.addLocalMonitor(presses, [weak](const platform::Event& event) -> std::optional<platform::Event> {
        auto self = weak.lock();
        if (!self) return event;
        Surface& surface = **self;
        // Only presses in this window count, and their point is converted from window coordinates
        // to the view's.
        if (event.type == platform::EventType::leftMouseDown && event.window == surface.window_.get()) {
            surface.beginWindowPress(surface.view_->convertFrom(event.locationInWindow, nullptr));
        } else if (event.type == platform::EventType::leftMouseUp && surface.pressInWindow_) {
            // The release counts wherever it lands in the application, as a drag may end outside
            // the window. The sync is posted so that it runs after this event has been handled.
            surface.pressInWindow_ = false;
            surface.loop_.post(surface.weakly([](Surface& s) { s.syncCursor(); }));
        }
        return event;
    });
    // A press seen here went to another application: it ends any press still marked as ours and is
    // reported as a click away.
    auto clickAway = monitors.addGlobalMonitor(platform::EventMask::leftMouseDown, [weak](const platform::Event&) {
        auto self = weak.lock();
        if (!self) return;
        (*self)->pressInWindow_ = false;
        (*self)->reportClickAway();
    });
    disconnects_.push_back([this, globalMouse, localMouse, localPress, clickAway] {
        auto& monitors = application_.eventMonitors();
        for (auto token : {globalMouse, localMouse, localPress, clickAway}) monitors.removeMonitor(token);
    });
}

// Starts an event with its type under "t", so type "x" gives {"t": "x"}, and leaves merging the
// extra fields to `emitStamped`.
void Surface::emitTyped(const std::string& type, const platform::Json& extra) {
    platform::Json event = platform::Json::object();
    event["t"] = type;
    emitStamped(std::move(event), extra);
}

// The view draws from its own copy, so a change to `tokens_` shows there only after this call. The
// material is derived from the same tokens and has to be copied along with them.
void Surface::copyTokensToView() {
    view_->tokens = tokens_;
    view_->material = tokens_.effectiveMaterial();
}

} // namespace notch
