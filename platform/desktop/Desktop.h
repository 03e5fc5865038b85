#pragma once

#include "platform/desktop/DesktopModel.h"
#include "platform/desktop/DesktopTime.h"
#include "platform/desktop/DesktopWaits.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace platform::desktop {

class Accessibility;
class WindowServer;
class Workspace;
class SyntheticInput;
class ScreenCapture;
class Privacy;
class MediaControl;
struct DesktopLoad;

// The simulated machine the programs run on: one model of screens, applications,
// windows, accessibility trees, permissions and the data of the scriptable
// applications, guarded by one lock and served through small interfaces. Safe to use
// from several threads. Changes are written back to the state file when there is one.
class Desktop {
public:
    explicit Desktop(DesktopModel model = {}, DesktopTime time = DesktopTime::real(),
                     std::optional<std::string> statePath = std::nullopt);

    // The desktop that VESK_DESKTOP describes, writing back to VESK_DESKTOP_STATE. With
    // no description the desktop is empty and grants nothing; a description that
    // cannot be loaded gives an empty desktop and the error.
    static DesktopLoad fromEnvironment(DesktopTime time = DesktopTime::real());

    const DesktopTime& time() const { return time_; }

    Accessibility accessibility();
    WindowServer windowServer();
    Workspace workspace();
    SyntheticInput input();
    ScreenCapture capture();
    Privacy privacy();
    MediaControl media();

    // A copy of the whole model, for reading plain data.
    DesktopModel snapshot() const;
    // Reads under the lock without copying.
    template <class F>
    auto read(F&& reader) const {
        std::lock_guard lock(mutex_);
        return reader(static_cast<const DesktopModel&>(model_));
    }
    // Changes the model under the lock, then writes the state file.
    template <class F>
    auto change(F&& changer) {
        std::unique_lock lock(mutex_);
        if constexpr (std::is_void_v<decltype(changer(model_))>) {
            changer(model_);
            model_.forgetIndexes();
            writeStateLocked();
        } else {
            auto result = changer(model_);
            model_.forgetIndexes();
            writeStateLocked();
            return result;
        }
    }

    // Like `change`, for changes that add, remove or renumber no record of the model's
    // vectors (a window moved, raised or hidden): the look-up indexes stay valid, so a
    // change made every frame costs no rebuilding of them.
    template <class F>
    auto changeInPlace(F&& changer) {
        std::unique_lock lock(mutex_);
        if constexpr (std::is_void_v<decltype(changer(model_))>) {
            changer(model_);
            writeStateLocked();
        } else {
            auto result = changer(model_);
            writeStateLocked();
            return result;
        }
    }

    // Changes bookkeeping the state file does not hold (logs, counters), without
    // writing the file.
    template <class F>
    auto note(F&& changer) {
        std::lock_guard lock(mutex_);
        return changer(model_);
    }

    // The messaging time-out an element was given, or the system-wide one, or the
    // system's default of 6 seconds.
    float messagingTimeout(Element element) const;
    void setMessagingTimeout(Element element, float seconds);

    // The last error of writing the state file, if any; the model is kept either way.
    std::optional<std::string> stateError() const;

    // Where slow permission reads, unanswered questions and open requests wait; closed
    // when the desktop ends, so a thread still waiting never touches it afterwards.
    std::shared_ptr<DesktopWaits> waits() const { return waits_; }
    ~Desktop();

private:
    void writeStateLocked();

    mutable std::mutex mutex_;
    DesktopModel model_;
    DesktopTime time_;
    std::optional<std::string> statePath_;
    std::optional<std::string> stateError_;
    std::unordered_map<Element, float, ElementHash> timeouts_;
    std::shared_ptr<DesktopWaits> waits_;
};

struct DesktopLoad {
    std::unique_ptr<Desktop> desktop;
    std::optional<std::string> error; // "<file>:<line>: <fault>"
};

} // namespace platform::desktop

#include "platform/desktop/Accessibility.h"
#include "platform/desktop/MediaControl.h"
#include "platform/desktop/Privacy.h"
#include "platform/desktop/ScreenCapture.h"
#include "platform/desktop/SyntheticInput.h"
#include "platform/desktop/WindowServer.h"
#include "platform/desktop/Workspace.h"
