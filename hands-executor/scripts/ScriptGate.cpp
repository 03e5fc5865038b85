/*
 * Stands between the scripting component and the Apple events its scripts send, and decides
 * whether each one goes out. install hands the component two static procedures, which find the
 * gate again through their refcon and lead to send and active. begin sets the deadline and the
 * cancel test that both consult, send fills the record, and end hands that record over. A run
 * therefore goes install, begin, script, end.
 */
#include "hands-executor/scripts/ScriptGate.h"

#include "platform/core/Process.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/ScriptLanguage.h"
#include "platform/desktop/ScriptedApplications.h"

#include <cassert>
#include <cmath>
#include <cstdio>

namespace hands::HandsScripts {

using platform::desktop::AppleEvent;
using platform::desktop::AppleReply;
using platform::desktop::Desktop;
using platform::desktop::DesktopModel;
namespace addressType = platform::desktop::addressType;

namespace {

// The cancel test of an idle gate: an event that arrives outside begin and end is stopped instead
// of sent.
bool alwaysCancelled() { return true; }

std::string codesText(const std::optional<Code>& eventClass, const std::optional<Code>& eventID) {
    return (eventClass ? fourCharText(*eventClass) : "?") + "/" + (eventID ? fourCharText(*eventID) : "?");
}

} // namespace

std::string Target::label() const {
    switch (kind) {
    case Kind::app: return text;
    case Kind::unresolved: return "unresolved:" + text;
    case Kind::helper: return "helper";
    }
    return text;
}

// The first byte ends up highest: "quit" becomes 0x71756974. The cast to unsigned char keeps a
// byte above 0x7F from spreading its sign over the bytes before it. Callers make sure of the four
// bytes first.
Code fourCharCode(std::string_view text) {
    assert(text.size() == 4);
    Code code = 0;
    for (char c : text.substr(0, 4)) code = (code << 8) | static_cast<unsigned char>(c);
    return code;
}

std::string fourCharText(Code code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char byte = static_cast<unsigned char>((code >> shift) & 0xFF);
        // One unprintable byte turns the whole code into hex, dropping the characters gathered so
        // far, so that no control character reaches a message.
        if (byte < 0x20 || byte > 0x7E) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(code));
            return hex;
        }
        text += static_cast<char>(byte);
    }
    return text;
}

Denial::Denial(std::string_view eventClass_, std::string_view eventID_, std::string code_)
    : eventClass(fourCharCode(eventClass_)), eventID(fourCharCode(eventID_)), code(std::move(code_)) {}

// Class and ID are matched as a pair, so an ID such as "rest" needs one row under "aevt" and
// another under "fndr".
const std::vector<Denial>& deniedEvents() {
    static const std::vector<Denial> table = {
        {"aevt", "quit", "force_quit_refused"}, {"aevt", "rest", "force_quit_refused"}, {"aevt", "shut", "force_quit_refused"},
        {"aevt", "logo", "force_quit_refused"}, {"aevt", "rlgo", "force_quit_refused"}, {"aevt", "rrst", "force_quit_refused"},
        {"aevt", "rsdn", "force_quit_refused"}, {"fndr", "rest", "force_quit_refused"}, {"fndr", "shut", "force_quit_refused"},
        {"fndr", "logo", "force_quit_refused"}, {"syso", "exec", "shell_refused"},      {"core", "dosc", "shell_refused"},
        {"misc", "dosc", "shell_refused"},
    };
    return table;
}

Failure gateFailure(const Refusal& refusal) {
    std::string codes = codesText(refusal.eventClass, refusal.eventID);
    if (refusal.code == "force_quit_refused")
        return {"force_quit_refused",
                "The script gate refused an event that ends an app or every app (" + codes +
                    "); Vesk never force-quits apps or kills processes",
                std::nullopt};
    if (refusal.code == "shell_refused")
        return {"shell_refused",
                "The script gate refused an event that runs a shell command (" + codes +
                    "); Vesk never force-quits apps or kills processes",
                std::nullopt};
    return {"action_failed", "The script gate could not read an Apple event's codes and refused it", std::nullopt};
}

Gate::Gate(Desktop& desktop) : desktop_(desktop), isCancelled_(alwaysCancelled) {}

// The component keeps a plain pointer to this gate as the refcon, so the gate must stay alive as
// long as the instance may call it. When the send procedure is refused, the active one is not
// tried and the first status goes into the message.
void Gate::install(platform::desktop::ScriptInstance& instance) {
    std::int32_t status = instance.setSendProcedure(&Gate::sendProc, this);
    if (status == 0) status = instance.setActiveProcedure(&Gate::activeProc, this);
    if (status != 0)
        throw Failure{"unsupported_operation", "The script gate could not be installed (" + std::to_string(status) + ")",
                      std::nullopt};
}

void Gate::begin(double deadline, std::function<bool()> isCancelled) {
    deadline_ = deadline;
    // A missing cancel test counts as cancelled, not as "cannot be cancelled": calling an empty
    // std::function would throw in the middle of the component's call.
    isCancelled_ = isCancelled ? std::move(isCancelled) : std::function<bool()>(alwaysCancelled);
    runOpen_ = true;
    record_ = {};
}

Record Gate::end() {
    isCancelled_ = alwaysCancelled;
    runOpen_ = false;
    Record record = std::move(record_);
    // A moved-from record is valid but not sure to be empty, so it is reset explicitly.
    record_ = {};
    return record;
}

std::optional<Code> Gate::code(const AppleEvent& event, std::string_view key) {
    const platform::desktop::Descriptor* value = event.attribute(key);
    const std::string* code = value ? value->typeCodeValue() : nullptr;
    if (!code || code->size() != 4) return std::nullopt;
    return fourCharCode(*code);
}

// Only describes the address for the record; send does not decide by it, so an unresolved target
// does not hold an event back.
Target Gate::target(const AppleEvent& event) const {
    const platform::desktop::Descriptor* address = event.attribute(platform::desktop::eventAttribute::address);
    if (!address) return Target::unresolved("none");
    std::string type(address->type());
    if (type == addressType::bundleId) {
        const std::string* text = address->data();
        return text && !text->empty() ? Target::app(*text) : Target::unresolved("bundle");
    }
    if (type == addressType::applicationURL) {
        auto bundle = desktop_.read([&](const DesktopModel& m) { return platform::desktop::addressedBundle(m, *address); });
        return bundle ? Target::app(*bundle) : Target::unresolved("url");
    }
    if (type == addressType::processId || type == addressType::processSerial) {
        auto pid = platform::desktop::addressedPid(*address);
        if (!pid) return Target::unresolved("process");
        if (*pid == platform::ownPid()) return Target::helper();
        auto app = desktop_.workspace().application(*pid);
        // A process that has ended or has no bundle id cannot be named and falls through to
        // "process".
        if (app && !app->terminated && app->bundleId) return Target::app(*app->bundleId);
        return Target::unresolved("process");
    }
    if (type.size() == 4) return Target::unresolved(fourCharText(fourCharCode(type)));
    return Target::unresolved(type);
}

// The attempt is recorded before any check, and refusals are decided before cancellation and the
// deadline. A denied event thus shows up as a refusal even in a run that is already cancelled or
// late.
std::int32_t Gate::send(const AppleEvent* event, AppleReply* reply, std::int32_t) {
    if (!event) {
        record_.refusals.push_back({std::nullopt, std::nullopt, Target::unresolved("event"), "unreadable_event"});
        return gateNotPermitted;
    }
    auto eventClass = code(*event, platform::desktop::eventAttribute::eventClass);
    auto eventID = code(*event, platform::desktop::eventAttribute::eventID);
    Target to = target(*event);
    record_.attempted.push_back({eventClass, eventID, to});
    if (!eventClass || !eventID) {
        record_.refusals.push_back({eventClass, eventID, to, "unreadable_event"});
        return gateNotPermitted;
    }
    for (const Denial& denial : deniedEvents())
        if (denial.eventClass == *eventClass && denial.eventID == *eventID) {
            record_.refusals.push_back({eventClass, eventID, to, denial.code});
            return gateNotPermitted;
        }
    if (isCancelled_()) return gateCancelled;
    double remaining = deadline_ - desktop_.time().uptime();
    // Written as a negation so that a NaN remainder also stops the event.
    if (!(remaining > 0)) return gateTimedOut;
    // Noted before the call, because an event whose reply fails or comes too late may still have
    // had its effect.
    record_.sent.emplace_back(*eventClass, *eventID);
    // A tick is a sixtieth of a second: 3.21 seconds left give 192.6, rounded up to 193, and 25
    // seconds are cut to 10, or 600 ticks. Rounding up keeps a tiny remainder from becoming a wait
    // of zero.
    auto ticks = static_cast<std::int64_t>(std::ceil(std::min(remaining, eventReplyLimit) * 60));
    AppleReply ignored;
    return platform::desktop::sendAppleEvent(desktop_, *event, reply ? *reply : ignored, ticks);
}

// With no run open this answers 0, unlike send, so the component may go on working between runs as
// long as it sends nothing.
std::int32_t Gate::active() {
    if (!runOpen_) return 0;
    if (isCancelled_()) return gateCancelled;
    if (desktop_.time().uptime() >= deadline_) return gateTimedOut;
    return 0;
}

// The component's own priority, timeout, idle and filter values are dropped; the wait comes from
// the run's deadline. Without a refcon there is no gate to ask, so the event is refused.
std::int32_t Gate::sendProc(const AppleEvent* event, AppleReply* reply, std::int32_t sendMode, std::int16_t, std::int32_t, void*,
                            void*, void* refcon) {
    if (!refcon) return gateNotPermitted;
    return static_cast<Gate*>(refcon)->send(event, reply, sendMode);
}

std::int32_t Gate::activeProc(void* refcon) {
    if (!refcon) return gateCancelled;
    return static_cast<Gate*>(refcon)->active();
}

} // namespace hands::HandsScripts
