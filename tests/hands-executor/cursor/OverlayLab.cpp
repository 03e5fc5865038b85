/*
 * Runs the cursor overlay from JSON requests on a clock that moves only when a request steps it.
 * answer() picks the op. A glide blocks its worker on the work queue while the calling thread
 * pumps the run loop and steps frames, so neither side can finish alone. Glides that were not
 * waited for stay in pending_ until settle() finds them finished or the destructor releases them.
 * Malformed requests throw std::invalid_argument, and an unknown op gives no answer.
 */
#include "tests/hands-executor/cursor/OverlayLab.h"

#include "hands-executor/protocol/Failure.h"
#include "platform/core/Process.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/LayerRendering.h"
#include "platform/ui/View.h"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace hands::lab {

namespace {

using platform::Json;
using Kind = VeskCursor::PanelKind;

constexpr double frameLength = 1.0 / 60;

[[noreturn]] void bad(const std::string& why) { throw std::invalid_argument(why); }

// Integers and floats both pass; strings, booleans and null throw. The key serves only the
// message, so the elements of an array are reported under the array's name.
double number(const Json& j, const char* key) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) bad(std::string("\"") + key + "\" must be a finite number");
    return j.get<double>();
}

// A missing key and an explicit null both mean no rectangle; any other shape throws. Width and
// height are not checked for sign here.
std::optional<Rect> optionalRect(const Json& request, const char* key) {
    auto it = request.find(key);
    if (it == request.end() || it->is_null()) return std::nullopt;
    if (!it->is_array() || it->size() != 4) bad(std::string("\"") + key + "\" must be [x,y,w,h] or null");
    return Rect{number((*it)[0], key), number((*it)[1], key), number((*it)[2], key), number((*it)[3], key)};
}

Rect rect(const Json& request, const char* key) {
    auto r = optionalRect(request, key);
    if (!r) bad(std::string("\"") + key + "\" must be [x,y,w,h]");
    return *r;
}

Json rectJson(const Rect& r) { return Json::array({r.x, r.y, r.width, r.height}); }

Json pointJson(const std::optional<Point>& p) { return p ? Json::array({p->x, p->y}) : Json(nullptr); }

const char* nameOf(Kind kind) {
    switch (kind) {
    case Kind::pointer: return "pointer";
    case Kind::ring: return "ring";
    case Kind::outline: return "outline";
    case Kind::badge: return "badge";
    }
    return "";
}

// A zero timeout polls without blocking, so the caller can keep pumping the loop that the glide
// depends on.
bool ready(std::future<std::string>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

} // namespace

// Each step borrows from the ones before it, so the order is fixed: desktop, then server and
// workspace, then application, then cursor. A desktop that fails to load throws before any of them
// is built. The cursor's work callback captures this, which ties the cursor to this object's
// address.
OverlayLab::OverlayLab() {
    auto load = platform::desktop::Desktop::fromEnvironment();
    if (load.error) throw std::runtime_error(*load.error);
    desktop_ = std::move(load.desktop);
    server_ = std::make_unique<platform::WindowServer>(*desktop_);
    workspace_ = std::make_unique<platform::Workspace>(*desktop_);
    application_ = std::make_unique<platform::Application>(*server_, *workspace_, clock_, platform::ownPid());
    cursor_ = std::make_unique<VeskCursor>(
        true, VeskCursorHost{*application_, loop_, [this](std::function<void()> work) { work_.async(std::move(work)); },
                             cancellation_});
}

OverlayLab::~OverlayLab() {
    // Glides still waiting are released before the overlay goes.
    cancellation_.cancel();
    for (auto& f : pending_) {
        while (!ready(f)) loop_.runUntilIdle();
    }
    // A future turns ready inside its task, before the task has returned. The empty sync waits for
    // the queue to drain, and the last loop run takes what those tasks left for this thread.
    work_.sync([] {});
    loop_.runUntilIdle();
}

// Ops with an answer of their own return at once. The others change something, fall through to
// settle() and answer {"ok": true}, so their queued effects have run before the caller asks for
// the state.
std::optional<Json> OverlayLab::answer(const std::string& op, const Json& request) {
    if (op == "glide") return glide(request);
    if (op == "state") return state();
    if (op == "snapshot") return snapshot(request);
    if (op == "ripple") {
        cursor_->ripple();
    } else if (op == "standAside") {
        cursor_->standAside();
    } else if (op == "end") {
        cursor_->end();
    } else if (op == "cancel") {
        cancellation_.cancel();
    } else if (op == "advance") {
        auto it = request.find("seconds");
        double seconds = it == request.end() ? 0 : number(*it, "seconds");
        if (seconds < 0 || seconds > 3600) bad("\"seconds\" must lie in [0, 3600]");
        // Time passes in whole frames, rounded to the nearest: 0.55 s gives 33 frames, 0.01 s
        // gives one and 0.005 s none.
        for (long n = std::lround(seconds / frameLength); n > 0; --n) frame();
    } else if (op == "mouse") {
        auto it = request.find("at");
        if (it == request.end() || !it->is_array() || it->size() != 2) bad("\"at\" must be [x,y]");
        double x = number((*it)[0], "at"), y = number((*it)[1], "at");
        // Requests measure y down from the top, while the server takes it up from the bottom: on a
        // display 982 points high, y = 310 becomes 672.
        server_->setMouseLocation({x, server_->primaryScreenHeight() - y});
    } else if (op == "close") {
        auto it = request.find("window");
        if (it == request.end() || !it->is_number_integer()) bad("\"window\" must be a window number");
        int number = it->get<int>();
        // The window stays in the model and is only marked as off screen. An unknown number
        // changes nothing and still answers ok.
        desktop_->change([number](platform::desktop::DesktopModel& model) {
            if (auto* w = model.window(number)) w->onScreen = false;
        });
    } else {
        return std::nullopt;
    }
    settle();
    return Json{{"ok", true}};
}

void OverlayLab::frame() {
    loop_.advance(frameLength);
    settle();
}

// Lets what the last step queued run: work behind a finished glide, then the main thread.
void OverlayLab::settle() {
    loop_.runUntilIdle();
    std::erase_if(pending_, [](std::future<std::string>& f) { return ready(f); });
}

// Validates the whole request first, so a bad field throws before any work is queued. The glide
// then goes through two phases: pumping without moving the clock until a flight starts or the call
// returns, then stepping frames until the worker is done.
Json OverlayLab::glide(const Json& request) {
    std::optional<Rect> box = optionalRect(request, "box"), window = optionalRect(request, "window");
    std::optional<std::int32_t> pid;
    if (auto it = request.find("pid"); it != request.end() && !it->is_null()) {
        if (!it->is_number_integer()) bad("\"pid\" must be a process id or null");
        pid = it->get<std::int32_t>();
    }
    // Read before queueing, so a cancel that comes later makes this glide stale. A request may
    // name an older generation to get a stale glide on purpose.
    std::int64_t generation = cancellation_.current();
    if (auto it = request.find("generation"); it != request.end()) {
        if (!it->is_number_integer()) bad("\"generation\" must be an integer");
        generation = it->get<std::int64_t>();
    }
    bool wait = true;
    if (auto it = request.find("wait"); it != request.end()) {
        if (!it->is_boolean()) bad("\"wait\" must be true or false");
        wait = it->get<bool>();
    }

    auto promise = std::make_shared<std::promise<std::string>>();
    std::future<std::string> done = promise->get_future();
    // Taken before the work is queued; read afterwards, the count might already include this
    // glide's flight and the loop below would miss the change.
    std::uint64_t flights = cursor_->flights();
    double start = clock_.uptime();
    work_.async([this, promise, box, generation, pid, window] {
        try {
            cursor_->glide(box, generation, pid, window);
            promise->set_value("ok");
        } catch (const Failure& failure) {
            promise->set_value(failure.code);
        }
    });
    // The main-thread half: the glide either starts a flight or returns.
    while (!ready(done) && cursor_->flights() == flights) {
        loop_.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // A glide that has already returned, for instance one refused as cancelled, gets the full
    // answer even when the request said not to wait.
    if (!wait && !ready(done)) {
        pending_.push_back(std::move(done));
        return {{"started", true}};
    }
    // Frames until the glide is told of the arrival, a cancellation or its deadline.
    while (!ready(done)) {
        // Once the glide has been told, or its limit has passed, the clock must stand still: the
        // worker needs only real time to return, and further frames would inflate the reported
        // duration.
        if (!cursor_->awaitingArrival() || clock_.uptime() - start >= veskCursorArrivalLimit) {
            while (!ready(done)) {
                loop_.runUntilIdle();
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            break;
        }
        loop_.advance(frameLength);
    }
    std::string returned = done.get();
    work_.sync([] {});
    settle();
    // Manual-clock time, kept to a thousandth of a millisecond: five frames give 83.333.
    return {{"returned", returned}, {"ms", std::lround((clock_.uptime() - start) * 1000 * 1000) / 1000.0}};
}

Json OverlayLab::state() {
    Json panels = Json::object();
    for (Kind kind : {Kind::pointer, Kind::ring, Kind::outline, Kind::badge}) {
        VeskCursorPanel* panel = cursor_->panel(kind);
        // A panel that does not exist yet is left out of the answer, unlike a hidden one, which is
        // listed with visible false.
        if (!panel) continue;
        panels[nameOf(kind)] = {
            {"visible", panel->isVisible()}, {"bounds", rectJson(server_->boundsOf(panel->frame()))}, {"level", panel->level()}};
    }
    Json windows = Json::array();
    for (const auto& w : server_->windowList()) {
        windows.push_back(
            {{"number", w.number}, {"pid", w.ownerPid}, {"layer", w.level}, {"bounds", rectJson(server_->boundsOf(w.frame))}});
    }
    return {{"at", pointJson(cursor_->at())},
            {"kept", pointJson(cursor_->kept())},
            {"heading", cursor_->heading()},
            {"alpha", cursor_->alpha()},
            {"panels", panels},
            {"windows", windows}};
}

// Draws only the overlay's own panels; other windows in the list merely set the order, and
// uncovered pixels keep the bitmap's initial content.
Json OverlayLab::snapshot(const Json& request) {
    Rect area = rect(request, "rect");
    auto scaleAt = request.find("scale");
    double scale = scaleAt == request.end() ? 1 : number(*scaleAt, "scale");
    if (!(scale > 0) || scale > 8) bad("\"scale\" must lie in (0, 8]");
    auto fileAt = request.find("file");
    if (fileAt == request.end() || !fileAt->is_string()) bad("\"file\" must be a path");
    // Partial pixels round up, but the small subtraction keeps floating-point noise from adding
    // one: 320.0000000001 stays 320 instead of becoming 321.
    double pw = std::ceil(area.width * scale - 1e-9), ph = std::ceil(area.height * scale - 1e-9);
    // Checked before the casts to int below; zero or negative sizes fail the lower bounds.
    if (!(pw >= 1) || !(ph >= 1) || pw > 8192 || ph > 8192) bad("\"rect\" gives no picture");

    platform::Bitmap bitmap(static_cast<int>(pw), static_cast<int>(ph));
    {
        // The inner block ends the context's life before the bitmap is written to the file.
        platform::GraphicsContext context(bitmap, scale);
        auto list = server_->windowList();
        // Back to front: the window list runs front to back.
        for (auto w = list.rbegin(); w != list.rend(); ++w) {
            for (Kind kind : {Kind::pointer, Kind::ring, Kind::outline, Kind::badge}) {
                VeskCursorPanel* panel = cursor_->panel(kind);
                if (!panel || panel->windowNumber() != w->number || !panel->isVisible()) continue;
                Rect bounds = server_->boundsOf(panel->frame());
                context.save();
                // Moves the origin to the panel's corner relative to the requested area: a panel
                // at x = 380 in an area starting at 340 is drawn 40 points in. save() and
                // restore() keep the shifts from adding up.
                context.translate(bounds.x - area.x, bounds.y - area.y);
                platform::drawSublayers(*panel->contentView()->layer(), context);
                context.restore();
            }
        }
    }
    if (!bitmap.writePng(fileAt->get<std::string>())) bad("cannot write " + fileAt->get<std::string>());
    return {{"size", Json::array({pw, ph})}};
}

} // namespace hands::lab
