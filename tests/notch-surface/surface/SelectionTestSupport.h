/*
 * Stands a reply thread on a surface by writing rows straight into its snapshot, then turns points
 * in that thread into window events for the row views. standThread() has to run first, because the
 * scroll, document and press helpers dereference views that exist only after it. Events meant to
 * follow a press are queued before press() is called, since press() hands the mouse-down directly
 * to the row view. Results are read back as the surface's selection and as the copyReply messages
 * it sent.
 */
#pragma once

#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "platform/ui/Pasteboard.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <string>
#include <vector>

namespace notch::testing {

// A reply with a thread of hand-placed rows 40 points apart in a 200-point
// viewport, scrolled to the top, so that selection and copy run on real row views.
class ThreadFixture : public ControlsFixture {
public:
    ThreadFixture() {
        send(R"({"t":"geometry","notchHeight":37})");
        platform::Pasteboard::general().clearContents();
        platform::Pasteboard::general().refusesWrites = false;
    }
    // The general pasteboard is shared by the whole process, so a test that made it refuse writes
    // must not pass that on to the next one.
    ~ThreadFixture() override { platform::Pasteboard::general().refusesWrites = false; }

    // The speaker comes from the key: one containing ".user" is the user's, any other the
    // assistant's. Slot 2 sits at y 90 and ends at 120, 10 points above slot 3.
    static ThreadRow row(const std::string& key, int slot, const std::string& text) {
        return {key, {10, 10.0 + slot * 40.0, 260, 30}, key.find(".user") != std::string::npos ? "user" : "vesk", text, {}};
    }
    // `n` rows alternating the user's and the assistant's.
    static std::vector<ThreadRow> exchange(int n) {
        // exchange(3) gives the keys hist.0.user, hist.1.vesk and hist.2.user.
        std::vector<ThreadRow> rows;
        for (int i = 0; i < n; ++i) {
            const bool user = i % 2 == 0;
            rows.push_back(row("hist." + std::to_string(i) + (user ? ".user" : ".vesk"), i,
                               (user ? "Question " : "Answer ") + std::to_string(i)));
        }
        return rows;
    }
    void standThread(std::vector<ThreadRow> rows, const std::string& replyText = "") {
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.state = SurfaceState::reply;
        snapshot.payload = platform::Json::object();
        snapshot.replyText = replyText;
        // The document is at least as tall as the 200-point viewport. Four rows end at 160 and
        // still give 200, so nothing scrolls; six end at 240 and give 250, leaving 50 points to
        // scroll.
        double bottom = 200;
        for (const auto& r : rows) bottom = std::max(bottom, r.rect.maxY() + 10);
        snapshot.layout.threadRows = ThreadRows({}, std::move(rows));
        snapshot.layout.threadDocH = bottom;
        snapshot.layout.controls = {{"threadScroll", {10, 40, 300, 200}}};
        // The order matters: the scroll view comes from the controls, the offset needs the scroll
        // view, and residency is worked out last, from the final position.
        surface.rebuildControls();
        surface.scrollThread(0);
        surface.updateThreadResidency();
    }
    platform::ScrollView& scroll() const { return *surface.reader().threadScroll; }
    platform::View& doc() const { return *scroll().documentView(); }
    FirstMouseTextView* rowView(int n) const { return surface.threadRowView(n); }
    // A document point as the window sees it.
    platform::Point inWindow(platform::Point docPoint) const { return doc().convertTo(docPoint, nullptr); }
    platform::Event mouse(platform::EventType type, platform::Point docPoint, int clicks = 1, unsigned modifiers = 0) {
        return platform::Event::mouse(type, inWindow(docPoint), &SurfaceLabAccess::window(surface), clicks, modifiers);
    }
    // The point `ch` characters into a built row's text.
    platform::Point charPoint(int n, std::size_t ch) const {
        // The row must already have a view, as the pointer is used unchecked. The result is in
        // document coordinates, which is what press(), queue() and mouse() expect.
        auto* view = rowView(n);
        auto caret = view->caretRect(ch);
        return view->convertTo(platform::Point{caret.midX(), caret.midY()}, &doc());
    }
    // Presses in row `n` at `docPoint` with the queued events following; the button is down.
    void press(int n, platform::Point docPoint, unsigned modifiers = 0) {
        // The button stays down after the call, so a test that needs it released has to clear the
        // mask itself.
        rig.server.setPressedMouseButtons(1);
        rowView(n)->mouseDown(mouse(platform::EventType::leftMouseDown, docPoint, 1, modifiers));
    }
    void queue(platform::EventType type, platform::Point docPoint) { rig.app.postEvent(mouse(type, docPoint)); }
    void queueEscape() {
        rig.app.postEvent(
            platform::Event::key(platform::EventType::keyDown, 53, "\x1b", "\x1b", 0, &SurfaceLabAccess::window(surface)));
    }
    std::vector<Surface::RowSelection> selection() const { return surface.thread().threadSelection.rows(); }
    std::vector<platform::Json> copies() const {
        std::vector<platform::Json> out;
        for (const auto& object : sent) {
            if (object.value("t", "") == "copyReply") out.push_back(object);
        }
        return out;
    }
};

} // namespace notch::testing
