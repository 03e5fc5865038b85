#pragma once

#include "hands-executor/scripts/ScriptFailure.h"
#include "platform/desktop/AppleEvent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::desktop {
class Desktop;
class ScriptInstance;
} // namespace platform::desktop

// The gate every Apple event of the built-in scripts passes: it refuses events that end
// apps, log out, restart, shut down or run shell commands, and events it cannot read;
// it stops a cancelled or late run, bounds each reply wait and records what went out.
namespace hands::HandsScripts {

using Code = std::uint32_t;

// The longest wait for the reply to one event, in seconds.
inline constexpr double eventReplyLimit = 10;

// The results the gate gives the scripting component.
inline constexpr std::int32_t gateNotPermitted = -1743;
inline constexpr std::int32_t gateCancelled = -128;
inline constexpr std::int32_t gateTimedOut = -1712;

// Which application an event addresses.
struct Target {
    enum class Kind { app, unresolved, helper };
    Kind kind = Kind::unresolved;
    std::string text; // the bundle id, or the word for what could not be resolved

    static Target app(std::string bundleId) { return {Kind::app, std::move(bundleId)}; }
    static Target unresolved(std::string word) { return {Kind::unresolved, std::move(word)}; }
    static Target helper() { return {Kind::helper, ""}; }
    std::string label() const;
    bool operator==(const Target&) const = default;
};

struct Attempt {
    std::optional<Code> eventClass;
    std::optional<Code> eventID;
    Target target;
};

struct Refusal {
    std::optional<Code> eventClass;
    std::optional<Code> eventID;
    Target target;
    std::string code; // "force_quit_refused", "shell_refused" or "unreadable_event"
};

struct Record {
    std::vector<Attempt> attempted;
    std::vector<std::pair<Code, Code>> sent;
    std::vector<Refusal> refusals;
};

struct Denial {
    Code eventClass;
    Code eventID;
    std::string code;
    Denial(std::string_view eventClass, std::string_view eventID, std::string code);
};

// A text of exactly four bytes as its code, first byte most significant.
Code fourCharCode(std::string_view text);
// The four bytes as text when all are printable ASCII, else "0x%08x".
std::string fourCharText(Code code);
// The events the gate never lets through, in the order they are searched.
const std::vector<Denial>& deniedEvents();
// The failure a run reports for a refused event.
Failure gateFailure(const Refusal& refusal);

class Gate {
public:
    explicit Gate(platform::desktop::Desktop& desktop);
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // Installs the gate as the instance's send and active procedures; throws
    // "unsupported_operation" when the component refuses either.
    void install(platform::desktop::ScriptInstance& instance);

    // Opens a run ending at `deadline` (uptime seconds) and cancelled once `isCancelled`
    // answers true; the record starts empty.
    void begin(double deadline, std::function<bool()> isCancelled);
    // Closes the run and gives its record; the gate is idle again.
    Record end();

    std::int32_t send(const platform::desktop::AppleEvent* event, platform::desktop::AppleReply* reply, std::int32_t sendMode);
    std::int32_t active();

    static std::optional<Code> code(const platform::desktop::AppleEvent& event, std::string_view key);
    Target target(const platform::desktop::AppleEvent& event) const;

    bool runOpen() const { return runOpen_; }
    const Record& record() const { return record_; }

    static std::int32_t sendProc(const platform::desktop::AppleEvent* event, platform::desktop::AppleReply* reply,
                                 std::int32_t sendMode, std::int16_t priority, std::int32_t timeoutTicks, void* idle,
                                 void* filter, void* refcon);
    static std::int32_t activeProc(void* refcon);

private:
    platform::desktop::Desktop& desktop_;
    double deadline_ = 0;
    std::function<bool()> isCancelled_;
    bool runOpen_ = false;
    Record record_;
};

} // namespace hands::HandsScripts
