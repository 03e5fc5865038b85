/*
 * Sets up the shared desktop model from the environment, hands out the interfaces that work on it,
 * and saves it after changes. One mutex guards the model, the time-outs and the last save error.
 * That mutex is not recursive, so a callback running under it must not call another method that
 * locks it.
 */
#include "platform/desktop/Desktop.h"

#include "platform/desktop/DescriptionLoader.h"
#include "platform/desktop/DescriptionWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace platform::desktop {

namespace {

constexpr float defaultMessagingTimeout = 6.0f;

// An empty variable counts as unset.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// Writes beside the target and renames over it, so a reader never sees half a file.
std::optional<std::string> writeWhole(const std::string& path, const std::string& text) {
    // The process id keeps two processes from sharing a temporary file, and staying in the
    // target's directory lets the rename work within one file system.
    std::string temporary = path + ".tmp-" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing first brings out errors of buffered writes, so the check below covers opening,
        // writing and flushing.
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return path + ": cannot be written";
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The message is built before the clean-up, which may overwrite errno.
        std::string error = path + ": cannot be replaced (" + std::strerror(errno) + ")";
        std::remove(temporary.c_str());
        return error;
    }
    return std::nullopt;
}

} // namespace

// waits_ is built from the member time_, not the moved-from parameter, so time_ must stay declared
// before waits_.
Desktop::Desktop(DesktopModel model, DesktopTime time, std::optional<std::string> statePath)
    : model_(std::move(model)), time_(std::move(time)), statePath_(std::move(statePath)),
      waits_(std::make_shared<DesktopWaits>(time_)) {}

Desktop::~Desktop() { waits_->close(); }

DesktopLoad Desktop::fromEnvironment(DesktopTime time) {
    auto statePath = environment("VESK_DESKTOP_STATE");
    auto path = environment("VESK_DESKTOP");
    if (!path) return {std::make_unique<Desktop>(DesktopModel{}, time, statePath), std::nullopt};
    auto loaded = loadDescriptionFile(*path);
    // A failed load drops the state path, so later changes to the empty model do not overwrite the
    // state file.
    if (auto* error = std::get_if<DescriptionError>(&loaded))
        return {std::make_unique<Desktop>(DesktopModel{}, time, std::nullopt), error->message()};
    return {std::make_unique<Desktop>(std::move(std::get<DesktopModel>(loaded)), time, statePath), std::nullopt};
}

Accessibility Desktop::accessibility() { return Accessibility(*this); }
WindowServer Desktop::windowServer() { return WindowServer(*this); }
Workspace Desktop::workspace() { return Workspace(*this); }
SyntheticInput Desktop::input() { return SyntheticInput(*this); }
ScreenCapture Desktop::capture() { return ScreenCapture(*this); }
Privacy Desktop::privacy() { return Privacy(*this); }
MediaControl Desktop::media() { return MediaControl(*this); }

DesktopModel Desktop::snapshot() const {
    std::lock_guard lock(mutex_);
    return model_;
}

float Desktop::messagingTimeout(Element element) const {
    std::lock_guard lock(mutex_);
    // The element's own entry is tried first, then the system-wide one; entries of zero or less
    // are passed over. An element set to 0 with 2 system-wide gets 2, and with neither it gets 6.
    for (Element key : {element, Element::systemWide()}) {
        auto found = timeouts_.find(key);
        if (found != timeouts_.end() && found->second > 0) return found->second;
    }
    return defaultMessagingTimeout;
}

void Desktop::setMessagingTimeout(Element element, float seconds) {
    std::lock_guard lock(mutex_);
    timeouts_[element] = seconds;
}

std::optional<std::string> Desktop::stateError() const {
    std::lock_guard lock(mutex_);
    return stateError_;
}

// The caller must already hold mutex_, as change() and changeInPlace() do.
void Desktop::writeStateLocked() {
    if (!statePath_) return;
    auto text = writeJson(describeModel(model_));
    if (!text) {
        stateError_ = *statePath_ + ": the state cannot be written as JSON";
        return;
    }
    // A successful write returns no error, which clears an earlier one.
    stateError_ = writeWhole(*statePath_, *text + "\n");
}

} // namespace platform::desktop
