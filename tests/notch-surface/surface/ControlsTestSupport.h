/*
 * Drives a surface as its host would, with JSON lines, or by writing its snapshot directly, and
 * reads back what it built and sent. A test first calls send, view, config or stand, then finds
 * views by comparing their frames with the current layout, or filters the recorded events. The
 * pointers handed out belong to the content, so they must be fetched again after a rebuild. The
 * event hook and the run mode are global, so only one fixture should be alive at a time.
 */
#pragma once

#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/ui/TextField.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch::testing {

// Lab keys honoured for the length of a scope, as in the self-check.
struct LabRun {
    // The old values are saved by the member initialisers, which run before the constructor's body
    // overwrites them.
    RunMode mode = runMode;
    bool lab = labEnabled;
    LabRun() {
        runMode = RunMode::selftest;
        labEnabled = true;
    }
    // Restoring in the destructor also covers a test that a failed ASSERT leaves early.
    ~LabRun() {
        runMode = mode;
        labEnabled = lab;
    }
};

// A surface with the capture hook: `sent` holds every outgoing object.
class ControlsFixture : public ::testing::Test {
public:
    ControlsFixture() {
        // The members are built before this body runs, so whatever the surface emits during its
        // own construction is not recorded.
        emitTap = [this](const platform::Json& object) { sent.push_back(object); };
    }
    // The hook holds this fixture's address. It is cleared before the members go, and `sent` is
    // destroyed ahead of the surface, so an event during teardown cannot reach a dead vector.
    ~ControlsFixture() override { emitTap = nullptr; }

    void send(const std::string& line) { surface.handle(platform::Json::parse(line)); }

    void view(const std::string& state, const std::string& payload = "{}", int epoch = 1, const std::string& turn = "a") {
        // The counter is raised before use, so the first line has sequence 1 and each later one is
        // higher. The arguments are spliced in without escaping: the payload must be valid JSON,
        // and the state and turn need no quotes inside.
        send(R"({"t":"view","epoch":)" + std::to_string(epoch) + R"(,"turnId":")" + turn + R"(","seq":)" + std::to_string(++seq) +
             R"(,"state":")" + state + R"(","payload":)" + payload + "}");
    }

    void config(const std::string& tokens, const std::string& strings = "{}") {
        send(R"({"t":"config","tokens":)" + tokens + R"(,"strings":)" + strings + "}");
    }

    // Stands the surface in a state with a payload and hand-placed controls, and rebuilds.
    void stand(SurfaceState state, const platform::Json& payload, const Surface::Controls& controls,
               std::optional<CompanionDrawn> companion = std::nullopt) {
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.state = state;
        snapshot.payload = payload;
        snapshot.layout.controls = controls;
        // Leaving the companion out clears the shape set by an earlier call.
        snapshot.layout.companion = companion;
        surface.rebuildControls();
    }

    const std::vector<std::shared_ptr<platform::View>>& views() const { return surface.content().subviews(); }

    // The control keys whose rectangles the content's views stand at, in stacking order.
    std::vector<std::string> keyedViews() const {
        std::vector<std::string> keys;
        for (const auto& v : views()) {
            for (const auto& [key, rect] : surface.snapshot().layout.controls) {
                // Frames must match exactly. A view that was inset or enlarged is left out, and if
                // two keys share a rectangle the first one found names the view.
                if (v->frame() == rect) {
                    keys.push_back(key);
                    break;
                }
            }
        }
        return keys;
    }

    template <typename T>
    std::vector<T*> viewsOf() const {
        std::vector<T*> out;
        for (const auto& v : views()) {
            if (auto* t = dynamic_cast<T*>(v.get())) out.push_back(t);
        }
        return out;
    }

    // The view at a control key's rectangle, of a kind.
    template <typename T>
    T* at(const std::string& key) const {
        auto rect = surface.snapshot().layout.controls.find(key);
        // Null has two meanings: the key is not placed, or no view of the type stands exactly at
        // its rectangle.
        if (rect == surface.snapshot().layout.controls.end()) return nullptr;
        for (const auto& v : views()) {
            if (auto* t = dynamic_cast<T*>(v.get()); t && v->frame() == rect->second) return t;
        }
        return nullptr;
    }

    std::vector<platform::Json> clicks() const {
        std::vector<platform::Json> out;
        for (const auto& object : sent) {
            if (object.value("t", "") == "click") out.push_back(object);
        }
        return out;
    }

    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (const auto& object : sent) {
            if (object.value("t", "") == "log") out.push_back(object.value("msg", ""));
        }
        return out;
    }

    SurfaceRig rig;
    // The reference is bound to the rig's surface, so the rig has to stay declared above it.
    Surface& surface = rig.surface;
    std::vector<platform::Json> sent;
    int seq = 0;
};

} // namespace notch::testing
