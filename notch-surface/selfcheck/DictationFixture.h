#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "platform/core/Json.h"

#include <memory>
#include <string>
#include <vector>

namespace notch {
class Surface;
}

// The dictation checks' surfaces, the messages they are fed, and the events
// they emit. None records a check.
namespace notch::selfcheck {

// The reply the dictation checks dictate into: a spoken line, a short answer,
// the compose row and its microphone.
platform::Json micPayload();

// The captured objects whose "t" is `type`, in the order they were emitted.
std::vector<platform::Json> emitsOf(const std::vector<platform::Json>& captured, const std::string& type);
// The "op" of every captured "composeMic" in order; one without a string "op" is skipped.
std::vector<std::string> micOps(const std::vector<platform::Json>& captured);
// `message` with "epoch" 1 and, unless it names one, the surface's current capture id.
platform::Json stampedForCapture(platform::Json message, const std::string& captureId);

// A section's dictation fixture: everything any surface emits while it lives
// lands in its capture list (the writer's capture hook is installed for its
// lifetime), and its one counter numbers every view it sends.
class DictationFixture {
public:
    explicit DictationFixture(Frame& frame);
    ~DictationFixture();
    DictationFixture(const DictationFixture&) = delete;
    DictationFixture& operator=(const DictationFixture&) = delete;

    // A fresh surface on the run's machine: the fixture geometry, reduced
    // motion, and a reply of turn "d1" showing `payload`.
    std::unique_ptr<Surface> dictSurface(const platform::Json& payload);
    // A reply view of the next number for turn `turn`.
    void feed(Surface& surface, const platform::Json& payload, const std::string& turn);
    // A host message for the current capture.
    static void say(Surface& surface, platform::Json message);
    // The mic pressed, then the host's "opening" and "listening" of that capture.
    static void startListening(Surface& surface);

    std::vector<platform::Json> emitsOf(const std::string& type) const { return selfcheck::emitsOf(*captured_, type); }
    std::vector<std::string> micOps() const { return selfcheck::micOps(*captured_); }
    void clear() { captured_->clear(); }

private:
    Frame& frame_;
    std::shared_ptr<std::vector<platform::Json>> captured_ = std::make_shared<std::vector<platform::Json>>();
    int seq_ = 0;
};

} // namespace notch::selfcheck
